/*
 * Fills a TMailMessage from a retrieved message: HeaderLine takes the fields it knows from each
 * header line, and ReadHeader, ReadBody and ReadMailParts walk RawBody through one shared cursor.
 * partState_ moves from the top-level header to the text part to attachment parts, so the first
 * body segment lands in Body and every later one goes to the part store as a file. Reset has to
 * run before each message; it leaves Header, RawBody and Body as they are, so new lines add to
 * whatever the message already holds. ParseText splits stored CR LF text and runs the same steps.
 */
#include "mail/pop3_mime_parser.h"

#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "rtl/compare_text.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

constexpr std::size_t kMaxSubjectChars = 256;
constexpr const char* kDefaultPartName = "text.tmp";

// The text of line from the 1-based position on, empty when the line is shorter.
std::string From(std::string_view line, std::size_t position, std::size_t count = std::string_view::npos) {
    // A position of 0 wraps to the largest size_t and yields empty. From("Subject: Hi", 9) starts
    // right after the colon and keeps the space, giving " Hi".
    return position - 1 < line.size() ? std::string(line.substr(position - 1, count)) : std::string();
}

// The text between the first two double quotes; empty when the line has fewer than two.
std::string FirstQuoted(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) return {};
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(line.substr(open + 1, close - open - 1));
}

}  // namespace

std::string BoundaryParameter(std::string_view line) {
    constexpr std::string_view kName = "boundary=";
    std::size_t at = std::string_view::npos;
    // The name is compared with SameText at every offset, so it is found anywhere in the line,
    // e.g. in "multipart/mixed; boundary=abc".
    for (std::size_t i = 0; i + kName.size() <= line.size(); ++i)
        if (SameText(line.substr(i, kName.size()), kName)) {
            at = i + kName.size();
            break;
        }
    if (at == std::string_view::npos) return {};
    std::string_view value = line.substr(at);
    if (value.starts_with('"')) {
        value.remove_prefix(1);
        return std::string(value.substr(0, value.find('"')));
    }
    value = value.substr(0, value.find(';'));
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ') value.remove_suffix(1);
    return std::string(value);
}

TMimeMessageParser::TMimeMessageParser(TMailMessage& message, TMailPartStore& store)
    : message_(message), store_(store) {}

void TMimeMessageParser::Reset() {
    cursor_ = 0;
    partState_ = kTopHeader;
    partFileName_.clear();
    transferEncoding_.clear();
    message_.Boundary.clear();
    LinesCopied = 0;
}

void TMimeMessageParser::HeaderLine(std::string_view line) {
    // Only the top-level header goes into Header, and at most kMaxHeaderLines of it.
    if (partState_ == kTopHeader && message_.Header.Count() < kMaxHeaderLines) message_.Header.Add(std::string(line));
    // The field name must be the first blank-separated word, so "Subject:Hi" with no space after
    // the colon matches nothing.
    const std::string word = NthWord(line, ' ', 1);
    if (SameText(word, "SUBJECT:"))
        message_.Subject = From(line, 9, kMaxSubjectChars);
    else if (SameText(word, "FROM:"))
        message_.From = From(line, 7);
    else if (SameText(word, "CONTENT-TYPE:"))
        message_.ContentType = From(line, 15);
    else if (SameText(word, "MESSAGE-ID:"))
        message_.MessageId = From(line, 13);
    // A nested multipart keeps the top-level boundary: it is saved as one part.
    if (partState_ == kTopHeader && ContainsText(line, "boundary=")) message_.Boundary = BoundaryParameter(line);
    // The offset assumes the name opens the line: "Content-Transfer-Encoding: base64" is 26
    // characters up to the colon, and position 28 gives "base64".
    if (ContainsText(line, "CONTENT-TRANSFER-ENCODING")) transferEncoding_ = From(line, 28);
    // Any line containing "NAME" (a name= or filename= parameter, for example) replaces the file
    // name, with empty when it has no quoted text.
    if (ContainsText(line, "NAME")) partFileName_ = FirstQuoted(line);
}

void TMimeMessageParser::EndTopHeader() {
    // Part headers after the first leave the state alone.
    if (partState_ == kTopHeader) partState_ = kTextPart;
}

void TMimeMessageParser::ReadHeader() {
    const TStringList& raw = message_.RawBody;
    while (cursor_ < static_cast<std::size_t>(raw.Count())) {
        // The cursor also moves past the empty line, so the body starts on the line after it.
        const std::string& line = raw[static_cast<int>(cursor_++)];
        if (line.empty()) break;
        HeaderLine(line);
    }
    EndTopHeader();
}

bool TMimeMessageParser::IsBoundaryLine(std::string_view line) const {
    // An empty boundary would match every line.
    return !message_.Boundary.empty() && line.find(message_.Boundary) != std::string_view::npos;
}

bool TMimeMessageParser::ReadBody() {
    if (OnStatus) OnStatus("Extrahieren der Datei");
    const TStringList& raw = message_.RawBody;
    // Fixed on entry: the first call after the top-level header writes Body, and every later call
    // writes a file.
    const bool toFile = partState_ == kAttachmentParts;
    std::string text;
    bool closing = false;
    while (cursor_ < static_cast<std::size_t>(raw.Count())) {
        const std::string& line = raw[static_cast<int>(cursor_++)];
        if (IsBoundaryLine(line)) {
            // "--" right after the boundary closes; a short boundary or one
            // with dashes of its own must not end the walk early.
            const std::size_t after = line.find(message_.Boundary) + message_.Boundary.size();
            // With boundary "ab", the line "--ab--" has after = 4 and the rest "--", so it closes.
            closing = std::string_view(line).substr(after).starts_with("--");
            break;
        }
        if (toFile)
            text.append(DotUnstuffLine(line)).append("\r\n");
        else
            message_.Body.Add(std::string(DotUnstuffLine(line)));
        ++LinesCopied;
        if (OnLineCopied) OnLineCopied();
    }
    // A part with no lines writes no file and adds no attachment name.
    if (toFile && !text.empty()) {
        const std::string name =
            store_.Store(text, SafeFileName(partFileName_, kDefaultPartName), transferEncoding_, OnDecodeStart);
        message_.Body.Add("\r\nDatei \"" + name + "\" extrahiert");
        message_.Attachments.Add(name);
    }
    partState_ = kAttachmentParts;
    return closing;
}

void TMimeMessageParser::ReadMailParts() {
    const std::size_t count = static_cast<std::size_t>(message_.RawBody.Count());
    while (cursor_ < count && !IsBoundaryLine(message_.RawBody[static_cast<int>(cursor_)])) ++cursor_;
    if (cursor_ < count) ++cursor_;
    for (int parts = 0; parts < kMaxPartsPerMessage; ++parts) {
        ReadHeader();
        // The walk ends at the closing boundary, at the end of RawBody, or after
        // kMaxPartsPerMessage parts.
        if (ReadBody() || cursor_ >= count) return;
    }
}

void TMimeMessageParser::ParseText(std::string_view text) {
    Reset();
    bool inHeader = true;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        // A last line without CR LF is still taken, and text ending in CR LF adds no empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        if (inHeader && line.empty()) {
            EndTopHeader();
            inHeader = false;
        } else if (inHeader) {
            HeaderLine(line);
        } else {
            message_.RawBody.Add(std::string(line));
        }
    }
    // Without a multipart type or a boundary, all of RawBody becomes the text body.
    if (ContainsText(message_.ContentType, "multipart") && !message_.Boundary.empty())
        ReadMailParts();
    else
        ReadBody();
}

}  // namespace cvwire
