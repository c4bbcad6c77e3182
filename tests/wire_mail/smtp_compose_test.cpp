/*
 * Checks the mail text that TCVSMTP builds in AssembleMail, with no server involved. FinalHeader
 * is read as lines, and the body is read from the MailBody stream through BodyOf. Attachment tests
 * put real files in a TempFolder, and ExtractAddress is tested on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "mail/smtp_client.h"
#include "mail/smtp_mail_composer.h"
#include "rtl/exception.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

// Copies exactly Size bytes from the stream's memory, so every CRLF and dot in the body is
// compared as stored.
std::string BodyOf(TCVSMTP& smtp) {
    TMemoryStream& body = smtp.MailBody();
    return std::string(reinterpret_cast<const char*>(body.Memory()), static_cast<std::size_t>(body.Size()));
}

// Three To forms, one CC and one blind copy; the blind copy must never reach the header.
void Address(TPostMessage& m) {
    m.FromAddress = "me@example.com";
    m.FromName = "Me Myself";
    m.ToAddress.Add("a@example.com");
    m.ToAddress.Add("Bee <b@example.com>");
    m.ToAddress.Add("c@example.com");
    m.ToCarbonCopy.Add("cc@example.com");
    m.ToBlindCarbonCopy.Add("hidden@example.com");
}

}  // namespace

// Text in angle brackets wins, and an unclosed bracket takes the rest. Otherwise the text after
// the first colon up to the next colon is used, leading space included. Otherwise the whole line
// is used, so "" gives "".
TEST(ExtractAddress, BracketsThenColonThenTheWholeLine) {
    const struct {
        const char* line;
        const char* address;
    } cases[] = {
        {"a@example.com", "a@example.com"},
        {"Bee <b@example.com>", "b@example.com"},
        {"<only@x>", "only@x"},
        {"Team: t@example.com", " t@example.com"},
        {"Team: t@example.com: rest", " t@example.com"},
        {"Open <unclosed@x", "unclosed@x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractAddress(c.line), c.address) << c.line;
}

// The stale "Left:" line is gone, so FinalHeader starts empty. FromName is joined to "<" with no
// space, To entries are joined by "," with no space, and no line names the blind copy.
TEST(AssembleMail, HeaderLinesInOrderWithoutBlindCopies) {
    TCVSMTP smtp;
    Address(smtp.PostMessage);
    smtp.PostMessage.Subject = "Greetings";
    smtp.PostMessage.LocalProgram = "cvwire";
    smtp.PostMessage.Date = "Sat, 12 Dec 2026 10:00:00 +0000";
    smtp.FinalHeader.Add("Left: from before");
    smtp.AssembleMail();
    EXPECT_EQ(smtp.FinalHeader.Text(),
              "From: Me Myself<me@example.com>\r\n"
              "To: a@example.com,Bee <b@example.com>,c@example.com\r\n"
              "CC: cc@example.com\r\n"
              "Subject: Greetings\r\n"
              "X-Mailer: cvwire\r\n"
              "Date: Sat, 12 Dec 2026 10:00:00 +0000\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=us-ascii\r\n");
}

// With only FromAddress set, the three lines are From, Mime-Version and Content-Type. SubType
// picks the text subtype, and Charset follows it.
TEST(AssembleMail, EmptyValuesGiveNoLinesAndSubTypeNamesTheText) {
    const struct {
        TSubType subType;
        const char* contentType;
    } cases[] = {
        {TSubType::mtPlain, "Content-Type: text/plain; charset=utf-8"},
        {TSubType::mtEnriched, "Content-Type: text/enriched; charset=utf-8"},
        {TSubType::mtSgml, "Content-Type: text/sgml; charset=utf-8"},
        {TSubType::mtTabSeperated, "Content-Type: text/tab-separated-values; charset=utf-8"},
        {TSubType::mtHtml, "Content-Type: text/html; charset=utf-8"},
    };
    for (const auto& c : cases) {
        TCVSMTP smtp;
        smtp.PostMessage.FromAddress = "me@x";
        smtp.SubType = c.subType;
        smtp.Charset = "utf-8";
        smtp.AssembleMail();
        ASSERT_EQ(smtp.FinalHeader.Count(), 3);
        EXPECT_EQ(smtp.FinalHeader[0], "From: <me@x>");
        EXPECT_EQ(smtp.FinalHeader[1], "Mime-Version: 1.0");
        EXPECT_EQ(smtp.FinalHeader[2], c.contentType);
    }
}

// Embedded CRLFs are split first, then each line is stuffed: "." becomes "..", "..two" becomes
// "...two", and the lone dot inside the smuggled text becomes "..", so the DATA section cannot end
// early.
TEST(AssembleMail, BodyLinesAreDotStuffedAndEmbeddedBreaksSplitFirst) {
    TCVSMTP smtp;
    smtp.PostMessage.Body.Add("Hello");
    smtp.PostMessage.Body.Add(".");
    smtp.PostMessage.Body.Add("..two");
    smtp.PostMessage.Body.Add("smuggled\r\n.\r\nMAIL FROM:<x>");
    smtp.AssembleMail();
    EXPECT_EQ(BodyOf(smtp), "Hello\r\n..\r\n...two\r\nsmuggled\r\n..\r\nMAIL FROM:<x>\r\n");
}

// Values that would start a header line or a command of their own.
TEST(AssembleMail, LineBreaksInHeaderValuesAreRefused) {
    // Each of these fields raises the same message whether it holds CR, LF or CRLF. The refusal
    // comes from AssembleMail itself.
    const struct {
        const char* field;
        void (*set)(TCVSMTP&);
    } cases[] = {
        {"FromAddress", [](TCVSMTP& s) { s.PostMessage.FromAddress = "me@x>\r\nRCPT TO:<victim@y"; }},
        {"FromName", [](TCVSMTP& s) { s.PostMessage.FromName = "Me\nBcc: all@y"; }},
        {"ToAddress", [](TCVSMTP& s) { s.PostMessage.ToAddress.Add("a@x\r\nDATA"); }},
        {"ToCarbonCopy", [](TCVSMTP& s) { s.PostMessage.ToCarbonCopy.Add("a@x\rb"); }},
        {"ToBlindCarbonCopy", [](TCVSMTP& s) { s.PostMessage.ToBlindCarbonCopy.Add("a@x\n"); }},
        {"Subject", [](TCVSMTP& s) { s.PostMessage.Subject = "Hi\r\nContent-Type: text/html"; }},
        {"ReplyTo", [](TCVSMTP& s) { s.PostMessage.ReplyTo = "r@x\nX: y"; }},
        {"Date", [](TCVSMTP& s) { s.PostMessage.Date = "today\r\n"; }},
        {"LocalProgram", [](TCVSMTP& s) { s.PostMessage.LocalProgram = "m\r\nX: y"; }},
        {"Charset", [](TCVSMTP& s) { s.Charset = "us-ascii\r\nX: y"; }},
    };
    for (const auto& c : cases) {
        TCVSMTP smtp;
        smtp.PostMessage.FromAddress = "me@x";
        smtp.PostMessage.ToAddress.Add("to@x");
        c.set(smtp);
        try {
            smtp.AssembleMail();
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Ungültiges Zeichen im Header") << c.field;
        }
    }
}

// A boundary is 35 characters long: the fixed 25-character start, six letters from "a" to "y" at
// positions 25 to 30, and "====". In the attachment names, quotes and backslashes are escaped with
// a backslash in both name= and filename=. OnEncodeStart and OnEncodeEnd bracket each file in
// order and get its full path.
TEST(AssembleMail, AttachmentsMakeAMultipartWithABoundaryOf35Characters) {
    TempFolder folder;
    TempFolder::Write(folder.File("a.bin"), "abc");
    TempFolder::Write(folder.File("b \"q\\x\".txt"), "hello");
    TCVSMTP smtp;
    smtp.PostMessage.FromAddress = "me@x";
    smtp.PostMessage.Body.Add("See attached.");
    smtp.PostMessage.Attachments.Add(folder.File("a.bin"));
    smtp.PostMessage.Attachments.Add(folder.File("b \"q\\x\".txt"));
    std::string events;
    smtp.OnEncodeStart = [&](const std::string& f) { events += "start " + f.substr(f.rfind('/') + 1) + ";"; };
    smtp.OnEncodeEnd = [&](const std::string& f) { events += "end " + f.substr(f.rfind('/') + 1) + ";"; };
    smtp.AssembleMail();

    // When attachments are present, the multipart Content-Type is the last header line.
    const std::string contentType = smtp.FinalHeader[smtp.FinalHeader.Count() - 1];
    const std::string prefix = "Content-Type: multipart/mixed; boundary=\"";
    ASSERT_TRUE(contentType.starts_with(prefix));
    // Strips the prefix and the closing quote, leaving only the boundary.
    const std::string boundary = contentType.substr(prefix.size(), contentType.size() - prefix.size() - 1);
    ASSERT_EQ(boundary.size(), TBoundaryGenerator::kLength);
    EXPECT_TRUE(boundary.starts_with("====================54535"));
    EXPECT_TRUE(boundary.ends_with("===="));
    for (char c : boundary.substr(25, 6)) EXPECT_TRUE(c >= 'a' && c <= 'y') << boundary;
    EXPECT_EQ(BodyOf(smtp),
              "--" + boundary + "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
              "See attached.\r\n"
              "--" + boundary + "\r\n"
              "Content-Type: application/octet-stream; name=\"a.bin\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\n"
              "YWJj\r\n"
              "--" + boundary + "\r\n"
              "Content-Type: application/octet-stream; name=\"b \\\"q\\\\x\\\".txt\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"b \\\"q\\\\x\\\".txt\"\r\n\r\n"
              "aGVsbG8=\r\n"
              "--" + boundary + "--\r\n");
    EXPECT_EQ(events, "start a.bin;end a.bin;start b \"q\\x\".txt;end b \"q\\x\".txt;");
    // A second message gets a boundary of its own.
    smtp.AssembleMail();
    EXPECT_NE(smtp.FinalHeader[smtp.FinalHeader.Count() - 1], contentType);
}

// The uuencode table's value 14 is "."; a file of 45 * k + 14 bytes ends with
// a line that starts with it.
TEST(AssembleMail, UuencodedAttachmentsAreLabelledAndDotStuffed) {
    // 59 bytes give one full line of 45 bytes and a second line of 14 bytes that starts with "."
    // and goes out doubled. The "`" line must come right before the closing boundary.
    TempFolder folder;
    TempFolder::Write(folder.File("f.bin"), std::string(45 + 14, 'x'));
    TCVSMTP smtp;
    smtp.EncodeType = UUMethods::uuCode;
    smtp.PostMessage.Attachments.Add(folder.File("f.bin"));
    smtp.AssembleMail();
    const std::string body = BodyOf(smtp);
    EXPECT_NE(body.find("Content-Transfer-Encoding: X-UUENCODE\r\n"), std::string::npos);
    EXPECT_NE(body.find("\r\n..>'AX"), std::string::npos) << body;
    EXPECT_NE(body.find("\r\n`\r\n--"), std::string::npos);
}

// The handler gets the full missing path before EFOpenError leaves AssembleMail.
TEST(AssembleMail, MissingAttachmentIsReportedAndRaised) {
    TempFolder folder;
    TCVSMTP smtp;
    smtp.PostMessage.Attachments.Add(folder.File("absent.bin"));
    std::string reported;
    smtp.OnAttachmentNotFound = [&](const std::string& f) { reported = f; };
    EXPECT_THROW(smtp.AssembleMail(), EFOpenError);
    EXPECT_EQ(reported, folder.File("absent.bin"));
}
