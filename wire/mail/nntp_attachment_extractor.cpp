/*
 * Takes attachments out of a news article body held as lines and puts a note naming the stored
 * file in each one's place. ExtractEmbedded finds uuencoded blocks in plain text, either framed by
 * begin and end lines or as runs of full uuencoded lines. ExtractMultipart walks MIME parts by
 * their boundary, keeping text parts and storing the others. Both stop at the "." line and gather
 * each block's lines unstuffed with CR LF appended. They then pass the block to Save, which stores
 * it through the TMailPartStore and records the written name in attachments.
 */
#include "mail/nntp_attachment_extractor.h"

#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "rtl/compare_text.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

// The length character "M" ('M' - ' ' = 45 bytes) plus the 60 characters that encode 45 bytes.
constexpr int kFullUuLineChars = 61;
constexpr const char* kEmbeddedDefaultName = "extract.dat";
constexpr const char* kMultipartDefaultName = "Extract.dat";
constexpr const char* kUuEncoding = "X-UUENCODE";

// The uuencoding alphabet, ' ' + 1 through ' ' + 64; the backquote stands for zero, since 64 &
// 0x3F is 0.
bool IsUuChar(char c) { return c >= '!' && c <= '`'; }

// The name of a "begin" line: "begin" and a blank, then three octal digits,
// anywhere in the line; false when the line is none.
bool IsBeginLine(std::string_view line, std::string& name) {
    // Each "begin " in turn is tried: in "x begin 644 a.bin" the mode 644 is octal, and the third
    // word counted from "begin" gives the name a.bin.
    for (std::size_t at = line.find("begin "); at != std::string_view::npos; at = line.find("begin ", at + 1)) {
        const std::string_view mode = line.substr(at + 6, 3);
        if (mode.size() == 3 && mode.find_first_not_of("01234567") == std::string_view::npos) {
            name = NthWord(line.substr(at), ' ', 3);
            return true;
        }
    }
    return false;
}

bool IsEndLine(std::string_view line) { return TrimBlanks(line) == "end"; }

// The text of a part's quoted name: filename="..." first, then name="...".
std::string QuotedName(const TStringList& header) {
    std::string all;
    // Header lines are joined with blanks, so a name on a folded line is still found; filename="
    // is looked for before name=".
    for (int i = 0; i < header.Count(); ++i) all += header[i] + " ";
    for (const char* key : {"filename=\"", "name=\""}) {
        const std::size_t at = all.find(key);
        if (at == std::string::npos) continue;
        const std::size_t start = at + std::string_view(key).size();
        const std::size_t end = all.find('"', start);
        if (end != std::string::npos) return all.substr(start, end - start);
    }
    return {};
}

}  // namespace

bool IsFullUuLine(std::string_view line) {
    if (line.size() != kFullUuLineChars || line[0] != 'M') return false;
    for (const char c : line)
        if (!IsUuChar(c)) return false;
    return true;
}

bool IsWellFormedUuLine(std::string_view line) {
    if (line.empty() || !IsUuChar(line[0])) return false;
    // The first character gives the byte count. For 45 bytes the length must be exactly 61; for 1
    // byte ("!") it may run from 3 to 5, with or without padding, and a blank counts as padding.
    const std::size_t bytes = static_cast<std::size_t>((line[0] - ' ') & 0x3F);
    // Encoders differ in writing the padding of the last group.
    if (line.size() < 1 + (bytes * 4 + 2) / 3 || line.size() > 1 + (bytes + 2) / 3 * 4) return false;
    for (const char c : line)
        if (!IsUuChar(c) && c != ' ') return false;
    return true;
}

// Names compare ignoring case and surrounding blanks, and only the first matching header counts;
// lines after it that start with a blank or tab are joined on with one blank. No match gives "".
std::string UnfoldedHeaderValue(const TStringList& header, std::string_view name) {
    for (int i = 0; i < header.Count(); ++i) {
        const std::string& line = header[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || !SameText(TrimBlanks(std::string_view(line).substr(0, colon)), name))
            continue;
        std::string value = TrimBlanks(std::string_view(line).substr(colon + 1));
        for (int k = i + 1; k < header.Count() && !header[k].empty() && (header[k][0] == ' ' || header[k][0] == '\t');
             ++k)
            value += " " + TrimBlanks(header[k]);
        return value;
    }
    return {};
}

TNewsAttachmentExtractor::TNewsAttachmentExtractor(TMailPartStore& store, std::string folder)
    : store_(store), folder_(std::move(folder)) {}

void TNewsAttachmentExtractor::Save(const std::string& data, std::string_view name, std::string_view defaultName,
                                    const std::string& encoding, TStringList& newBody, TStringList& attachments) {
    // The store may change the name through OnDecodeStart and by numbering, so the note uses the
    // name it returns.
    const std::string written = store_.Store(data, SafeFileName(name, defaultName), encoding, OnDecodeStart);
    if (OnDecodeEnd) OnDecodeEnd();
    attachments.Add(written);
    // The block's lines leave the body; a blank line and the note take their place.
    newBody.Add("");
    newBody.Add("Datei \"" + folder_ + written + "\" extrahiert");
}

void TNewsAttachmentExtractor::ExtractEmbedded(TStringList& body, TStringList& attachments) {
    TStringList out;
    const int count = body.Count();
    // A line that can stop a block: the end of the article.
    const auto atEnd = [&](int i) { return i >= count || body[i] == "."; };
    int i = 0;
    while (!atEnd(i)) {
        const std::string& line = body[i];
        std::string name;
        std::string data;
        if (IsBeginLine(line, name)) {
            // Collects lines up to the first one containing "end" anywhere; the begin line itself
            // stays out of the data.
            for (++i; !atEnd(i) && body[i].find("end") == std::string::npos; ++i)
                data += std::string(DotUnstuffLine(body[i])) + "\r\n";
            if (!atEnd(i)) ++i;  // the "end" line
            Save(data, name, kEmbeddedDefaultName, kUuEncoding, out, attachments);
        } else if (IsFullUuLine(DotUnstuffLine(line))) {
            for (; !atEnd(i) && IsFullUuLine(DotUnstuffLine(body[i])); ++i)
                data += std::string(DotUnstuffLine(body[i])) + "\r\n";
            // The line that ends the run belongs to it only when it is uuencoded
            // too; text after a run stays in the body.
            if (!atEnd(i) && IsWellFormedUuLine(DotUnstuffLine(body[i])))
                data += std::string(DotUnstuffLine(body[i++])) + "\r\n";
            // A closing "`" line and then an "end" line go with the run; the "`" line is taken as
            // received, not unstuffed.
            if (!atEnd(i) && body[i] == "`") data += body[i++] + "\r\n";
            if (!atEnd(i) && IsEndLine(body[i])) ++i;
            Save(data, "", kEmbeddedDefaultName, kUuEncoding, out, attachments);
        } else {
            out.Add(line);
            ++i;
        }
    }
    // When the loop stopped at the "." terminator it is kept; lines after it are dropped.
    if (i < count) out.Add(".");
    body.Assign(out);
}

void TNewsAttachmentExtractor::ExtractMultipart(TStringList& body, std::string_view boundary,
                                                TStringList& attachments) {
    // Boundary "xyz" gives delimiter "--xyz" and closing "--xyz--"; body lines are compared
    // trimmed.
    const std::string delimiter = "--" + std::string(boundary);
    const std::string closing = delimiter + "--";
    const int count = body.Count();
    const auto isBoundary = [&](const std::string& line) {
        const std::string trimmed = TrimBlanks(line);
        return trimmed == delimiter || trimmed == closing;
    };
    TStringList out;
    int i = 0;
    // The preamble before the first boundary stays in the body.
    for (; i < count && body[i] != "." && !isBoundary(body[i]); ++i) out.Add(body[i]);
    // Each pass handles one part; the closing delimiter ends the loop, since it differs from
    // delimiter.
    while (i < count && body[i] != "." && TrimBlanks(body[i]) == delimiter) {
        ++i;
        TStringList header;
        // The part header ends at its first empty line, which is skipped, or at a boundary.
        for (; i < count && body[i] != "." && !isBoundary(body[i]) && !body[i].empty(); ++i) header.Add(body[i]);
        if (i < count && body[i].empty()) ++i;
        const int first = i;
        while (i < count && body[i] != "." && !isBoundary(body[i])) ++i;
        // A part whose Content-Type contains "text" keeps its lines in the body, while its header
        // lines are dropped.
        if (ContainsText(UnfoldedHeaderValue(header, "Content-Type"), "text")) {
            for (int k = first; k < i; ++k) out.Add(body[k]);
            continue;
        }
        const std::string transfer = UnfoldedHeaderValue(header, "Content-Transfer-Encoding");
        // Uuencode is recognised in the transfer encoding ignoring case; any other value goes to
        // the store unchanged, so the store decides whether to decode it.
        const bool uuencoded = ContainsText(transfer, kUuEncoding);
        std::string data;
        for (int k = first; k < i; ++k) {
            const std::string_view line = DotUnstuffLine(body[k]);
            std::string ignored;
            // The decoder reads data lines only; the frame of the block is not data.
            if (uuencoded && (IsBeginLine(line, ignored) || IsEndLine(line))) continue;
            data += std::string(line) + "\r\n";
        }
        const std::string encoding = uuencoded ? std::string(kUuEncoding) : transfer;
        // The name comes from a quoted filename or name parameter; when neither is found,
        // SafeFileName gives "Extract.dat".
        Save(data, QuotedName(header), kMultipartDefaultName, encoding, out, attachments);
    }
    while (i < count && body[i] != ".") ++i;  // the epilogue
    // Only the terminator survives after the last part: the epilogue is dropped.
    if (i < count) out.Add(".");
    body.Assign(out);
}

}  // namespace cvwire
