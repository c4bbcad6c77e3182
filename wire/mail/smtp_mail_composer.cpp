/*
 * Builds the text pieces of an SMTP message from a TPostMessage: the header lines, the dot-stuffed
 * body, the MIME part header of each attachment, and a random multipart boundary. ComposeHeader
 * copies values as given, so CR or LF in them must be refused by CheckMessageValues first.
 * ComposeHeader chooses multipart/mixed when it gets a non-empty boundary and a text subtype
 * otherwise. The free functions keep no state; TBoundaryGenerator holds the only random engine,
 * seeded once when it is built.
 */
#include "mail/smtp_mail_composer.h"

#include "mail/dot_transparency.h"
#include "mail/mail_header_values.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

// Joins with a comma and no space: "a@x" and "b@y" give "a@x,b@y", and an empty list gives "".
std::string JoinedLines(const TStringList& lines) {
    std::string joined;
    for (int i = 0; i < lines.Count(); ++i) joined += (i > 0 ? "," : "") + lines[i];
    return joined;
}

// mtPlain, and any value not listed, falls through to text/plain. The caller appends the charset
// directly after "=", unquoted.
const char* ContentTypePrefix(TSubType subType) {
    switch (subType) {
        case TSubType::mtEnriched: return "Content-Type: text/enriched; charset=";
        case TSubType::mtSgml: return "Content-Type: text/sgml; charset=";
        case TSubType::mtTabSeperated: return "Content-Type: text/tab-separated-values; charset=";
        case TSubType::mtHtml: return "Content-Type: text/html; charset=";
        case TSubType::mtPlain: break;
    }
    return "Content-Type: text/plain; charset=";
}

// A quoted-string parameter value (RFC 2045 5.1, RFC 5322 3.2.4).
std::string QuotedParameter(std::string_view value) {
    std::string quoted = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL may not stand in a quoted-string, so each becomes '_'. Bytes of
        // 0x80 and above pass through unchanged.
        if (byte < 0x20 || byte == 0x7F) {
            quoted += '_';
            continue;
        }
        // A quote or backslash gets a backslash before it, so a"b becomes "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string ExtractAddress(std::string_view line) {
    const std::size_t open = line.find('<');
    if (open != std::string_view::npos) {
        // Without a closing '>' everything after '<' is taken: "Ann <a@x>" and "Ann <a@x" both
        // give "a@x".
        const std::size_t close = line.find('>', open + 1);
        return std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    }
    // A line with a ':' gives its second ':'-separated field, so "To:a@x" gives "a@x".
    if (line.find(':') == std::string_view::npos) return std::string(line);
    return NthWord(line, ':', 2);
}

void CheckMessageValues(const TPostMessage& message, std::string_view charset) {
    // Body and Attachments are not checked here. Body lines are split by ComposeBodyLines, and
    // file names are quoted by AttachmentPartHeader.
    for (const std::string* value : {&message.FromAddress, &message.FromName, &message.Subject, &message.ReplyTo,
                                     &message.Date, &message.LocalProgram})
        RefuseHeaderLineBreaks(*value);
    RefuseHeaderLineBreaks(charset);
    RefuseHeaderLineBreaks(message.ToAddress);
    RefuseHeaderLineBreaks(message.ToCarbonCopy);
    RefuseHeaderLineBreaks(message.ToBlindCarbonCopy);
}

void ComposeHeader(const TPostMessage& message, const std::string& boundary, TSubType subType,
                   const std::string& charset, TExStringList& header) {
    // The list is emptied first so that a second message does not keep the previous header lines.
    header.Clear();
    header.Add("From: " + message.FromName + "<" + message.FromAddress + ">");
    // To and CC are left out when their lists are empty. The Bcc list never appears in the header.
    if (message.ToAddress.Count() > 0) header.Add("To: " + JoinedLines(message.ToAddress));
    if (message.ToCarbonCopy.Count() > 0) header.Add("CC: " + JoinedLines(message.ToCarbonCopy));
    header.SetValue("Subject", message.Subject);
    header.SetValue("X-Mailer", message.LocalProgram);
    header.SetValue("Reply-To", message.ReplyTo);
    header.SetValue("Date", message.Date);
    header.Add("Mime-Version: 1.0");
    // A non-empty boundary marks a message with attachments. subType and charset are then ignored
    // here.
    if (!boundary.empty())
        header.Add("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
    else
        header.Add(ContentTypePrefix(subType) + charset);
}

std::string ComposeBodyLines(const TStringList& body) {
    // Lines are split first so that an embedded break cannot hide a line from AppendDotStuffed.
    // Each resulting line then gets CR LF and is stuffed on its own.
    const TStringList lines = SplitEmbeddedLineBreaks(body);
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) AppendDotStuffed(text, lines[i] + "\r\n");
    return text;
}

std::string AttachmentPartHeader(const std::string& boundary, std::string_view fileName, UUMethods method) {
    const std::string name = QuotedParameter(fileName);
    // Every method other than uuCode is labelled base64.
    const char* encoding = method == UUMethods::uuCode ? "X-UUENCODE" : "base64";
    // The closing empty line separates the part header from the encoded data that follows it.
    return "--" + boundary + "\r\n" +
           "Content-Type: application/octet-stream; name=" + name + "\r\n" +
           "Content-Transfer-Encoding: " + encoding + "\r\n" +
           "Content-Disposition: attachment; filename=" + name + "\r\n" +
           "\r\n";
}

// The generator is seeded once, so each component draws its own sequence.
TBoundaryGenerator::TBoundaryGenerator() : random_(std::random_device{}()) {}

std::string TBoundaryGenerator::Next() {
    // The range 'a' to 'y' holds 25 letters, so six of them give 25^6 = 244140625 possible
    // boundaries.
    std::uniform_int_distribution<int> letter('a', 'y');
    std::string boundary = "====================54535";
    for (int i = 0; i < 6; ++i) boundary += static_cast<char>(letter(random_));
    return boundary + "====";
}

}  // namespace cvwire
