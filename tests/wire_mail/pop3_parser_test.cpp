/*
 * Checks the POP3 MIME parser and the folder that stores its parts. Most tests feed a whole
 * message to TMimeMessageParser through ParseText, with a RecordingStore that keeps every part it
 * is handed, then compare the message's Body, Attachments and RawBody with the stored parts. The
 * header tests instead call Reset, HeaderLine and EndTopHeader by hand. The TMailPartFolder tests
 * write into a TempFolder and check the chosen file name, the decoded content and that an existing
 * file keeps its content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mail/mail_file_names.h"
#include "mail/pop3_mime_parser.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

// Keeps the parts in memory, as they were handed over.
class RecordingStore : public TMailPartStore {
public:
    // One record per Store call; name is the name after the beforeWrite callback ran, so a rename
    // made by a handler shows here.
    struct Part {
        std::string text, name, encoding;
    };
    // Hands a copy of the name to beforeWrite when one is set, then records and returns the
    // result; the tests expect the parser to show that returned name in Body and Attachments.
    std::string Store(const std::string& text, const std::string& name, const std::string& encoding,
                      const TVarFileNameEvent& beforeWrite) override {
        std::string written = name;
        if (beforeWrite) beforeWrite(written);
        parts.push_back({text, written, encoding});
        return written;
    }
    std::vector<Part> parts;
};

// The Content-Type header is folded, with the boundary on a tab-indented continuation line. Inside
// the boundaries there are three parts: a text part with a stuffed "..", a named base64 part, and
// an unnamed 7bit part whose line starts with "..". A preamble and an epilogue lie outside the
// boundaries.
const std::string kMultipart =
    "From: sender@example.com\r\n"
    "Subject: Files\r\n"
    "Content-Type: multipart/mixed;\r\n"
    "\tboundary=\"sep\"\r\n"
    "\r\n"
    "preamble\r\n"
    "--sep\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "Hello\r\n"
    "..stuffed text stays\r\n"
    "--sep\r\n"
    "Content-Type: application/octet-stream; name=\"a.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "YWJj\r\n"
    "--sep\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "..one dot goes\r\n"
    "--sep--\r\n"
    "epilogue\r\n";

}  // namespace

// Header names are matched ignoring case. Subject keeps the space after its colon while From,
// Content-Type and Message-ID lose it, and every line, the unknown X-Note included, goes into
// Header.
TEST(Pop3Header, FieldsFromTheirPositionsWordsIgnoringCase) {
    TMailMessage message;
    RecordingStore store;
    TMimeMessageParser parser(message, store);
    // Puts the parser in its start state before header lines are fed one at a time.
    parser.Reset();
    for (const char* line : {"subject: Hello there", "FROM: a@x", "Content-Type: text/plain; charset=utf-8",
                             "Message-ID: <id@x>", "Content-Transfer-Encoding: quoted-printable", "X-Note: none"})
        parser.HeaderLine(line);
    // Ends the top header; a text/plain type then leaves the parser in kTextPart rather than in a
    // multipart state.
    parser.EndTopHeader();
    EXPECT_EQ(message.Subject, " Hello there");
    EXPECT_EQ(message.From, "a@x");
    EXPECT_EQ(message.ContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(message.MessageId, "<id@x>");
    EXPECT_EQ(parser.TransferEncoding(), "quoted-printable");
    EXPECT_EQ(message.Header.Count(), 6);
    EXPECT_EQ(parser.PartState(), TMimeMessageParser::kTextPart);
}

// A quoted value may hold spaces and semicolons, and an unquoted one ends at ";". The parameter
// name matches in any case and may start a tab continuation line. An unclosed quote takes the rest
// of the line, and an empty value gives "".
TEST(Pop3Header, BoundaryQuotedOrNot) {
    const struct {
        const char* line;
        const char* boundary;
    } cases[] = {
        {"Content-Type: multipart/mixed; boundary=\"abc\"", "abc"},
        {"Content-Type: multipart/mixed; boundary=abc", "abc"},
        {"Content-Type: multipart/mixed; BOUNDARY=abc; charset=x", "abc"},
        {"\tboundary=\"a b;c\"; x=y", "a b;c"},
        {"boundary=\"unclosed", "unclosed"},
        {"boundary=", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BoundaryParameter(c.line), c.boundary) << c.line;
}

// The text part's lines go to Body. Each file part adds an extraction line there instead of its
// content and reaches the store still encoded, leaving decoding to the store.
TEST(Pop3Parts, TextPartThenFilesWithExtractionLines) {
    TMailMessage message;
    RecordingStore store;
    TMimeMessageParser parser(message, store);
    int copied = 0;
    // Ends at 4, the same as the four Body entries in this message.
    parser.OnLineCopied = [&] { ++copied; };
    parser.ParseText(kMultipart);
    EXPECT_EQ(message.Boundary, "sep");
    ASSERT_EQ(message.Body.Count(), 4);
    EXPECT_EQ(message.Body[0], "Hello");
    EXPECT_EQ(message.Body[1], ".stuffed text stays") << "one dot of the pair goes";
    EXPECT_EQ(message.Body[2], "\r\nDatei \"a.bin\" extrahiert");
    EXPECT_EQ(message.Body[3], "\r\nDatei \"a.bin\" extrahiert") << "a part without a name reuses the last one";
    ASSERT_EQ(store.parts.size(), 2u);
    EXPECT_EQ(store.parts[0].text, "YWJj\r\n");
    EXPECT_EQ(store.parts[0].encoding, "base64");
    // The store sees the part after unstuffing: the leading ".." of the third part arrives as one
    // dot.
    EXPECT_EQ(store.parts[1].text, ".one dot goes\r\n");
    EXPECT_EQ(store.parts[1].encoding, "7bit");
    EXPECT_EQ(message.Attachments.Count(), 2);
    EXPECT_EQ(copied, 4);
    // 18 is every line after the blank line that ends the header: preamble, boundaries, part
    // headers, contents and epilogue.
    EXPECT_EQ(message.RawBody.Count(), 18) << "the raw lines stay as received";
}

// The inner multipart part has no name of its own, so it is stored under "text.tmp" with its inner
// boundaries kept verbatim, and the inner text is not split any further.
TEST(Pop3Parts, NestedMultipartIsSavedAsOnePart) {
    TMailMessage message;
    RecordingStore store;
    TMimeMessageParser parser(message, store);
    parser.ParseText("Content-Type: multipart/mixed; boundary=outer\r\n\r\n"
                     "--outer\r\n\r\ntext\r\n"
                     "--outer\r\nContent-Type: multipart/alternative; boundary=inner\r\n\r\n"
                     "--inner\r\n\r\nplain\r\n--inner\r\n\r\n<b>html</b>\r\n--inner--\r\n"
                     "--outer--\r\n");
    EXPECT_EQ(message.Boundary, "outer");
    ASSERT_EQ(store.parts.size(), 1u);
    EXPECT_EQ(store.parts[0].name, "text.tmp");
    EXPECT_EQ(store.parts[0].text, "--inner\r\n\r\nplain\r\n--inner\r\n\r\n<b>html</b>\r\n--inner--\r\n");
}

// With no boundary line, all lines count as preamble, so neither Body nor the store receives
// anything.
TEST(Pop3Parts, BoundaryThatNeverOccursReadsNothingOutside) {
    TMailMessage message;
    RecordingStore store;
    TMimeMessageParser parser(message, store);
    parser.ParseText("Content-Type: multipart/mixed; boundary=\"zz\"\r\n\r\nline 1\r\nline 2\r\n");
    EXPECT_EQ(message.Body.Count(), 0);
    EXPECT_TRUE(store.parts.empty());
}

// Only "--" directly after the full boundary ends the message, so boundaries that hold or end with
// dashes must not close early. Every case has a text part and two more parts, and both of those
// must be stored.
TEST(Pop3Parts, OnlyDashesRightAfterTheBoundaryClose) {
    for (const char* boundary : {"b", "ab", "x--y", "tail-"}) {
        TMailMessage message;
        RecordingStore store;
        TMimeMessageParser parser(message, store);
        const std::string b = boundary;
        parser.ParseText("Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n--" + b + "\r\n\r\ntext\r\n--" + b +
                             "\r\n\r\none\r\n--" + b + "\r\n\r\ntwo\r\n--" + b + "--\r\n");
        EXPECT_EQ(store.parts.size(), 2u) << boundary;
    }
}

// A rename in OnDecodeStart is expected both in Attachments and in the extraction line of Body.
TEST(Pop3Parts, HandlerRenameIsWhatTheBodyAndListShow) {
    TMailMessage message;
    RecordingStore store;
    TMimeMessageParser parser(message, store);
    parser.OnDecodeStart = [](std::string& name) { name = "renamed-" + name; };
    parser.ParseText(kMultipart);
    EXPECT_EQ(message.Attachments[0], "renamed-a.bin");
    EXPECT_EQ(message.Body[2], "\r\nDatei \"renamed-a.bin\" extrahiert");
}

// Part names from a message, each written inside the folder under the name shown.
TEST(Pop3PartFiles, HostileNamesLandInsideTheFolder) {
    // 300 x's plus ".pdf" are expected to shrink to 196 x's plus ".pdf", which is 200 characters
    // with the extension kept.
    const std::string longStem(300, 'x');
    const struct {
        std::string name;
        std::string written;
    } cases[] = {
        {"../../evil", "evil"},
        {"/etc/x", "x"},
        {"a\\b", "b"},
        {".hidden", "hidden"},
        {"..", "text.tmp"},
        {"line\nbre\rak\x01.txt", "linebreak.txt"},
        {"=?utf-8?B?Li4vLi4vZXZpbA==?=", "=?utf-8?B?Li4vLi4vZXZpbA==?="},
        {longStem + ".pdf", std::string(196, 'x') + ".pdf"},
    };
    // Expected names keep only the last path component. Leading dots are dropped, control
    // characters are removed, a bare ".." falls back to "text.tmp", and an encoded-word name stays
    // as written without decoding. The loop then checks that each entry found in the folder sits
    // directly in it, so no subfolder was made.
    for (const auto& c : cases) {
        TempFolder folder;
        TMailMessage message;
        // The tests build file paths as dir + name, so the string from AttachFolder is used as a
        // prefix as it is.
        TMailPartFolder files(AttachFolder(folder.Path()), nullptr);
        TMimeMessageParser parser(message, files);
        parser.ParseText("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\ntext\r\n--b\r\n"
                         "Content-Disposition: attachment; filename=\"" + c.name + "\"\r\n\r\ndata\r\n--b--\r\n");
        ASSERT_EQ(message.Attachments.Count(), 1) << c.name;
        EXPECT_EQ(message.Attachments[0], c.written) << c.name;
        // Without a transfer encoding the part is written as received, with its CRLF.
        EXPECT_EQ(TempFolder::Read(folder.File(c.written)), "data\r\n") << c.name;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            EXPECT_EQ(entry.path().parent_path(), folder.Path()) << c.name;
    }
    // A line break inside the quotes never reaches the parser as one line; the
    // header line ends there and the name is what the first line quotes.
}

// "base64" matches in any case, but only "X-UUENCODE" in upper case is decoded; "x-uuencode" and
// "7bit" are written verbatim. Because f.txt already exists, every case is offered and writes
// "f_1.txt", and f.txt keeps "older".
TEST(Pop3PartFiles, DecodingFollowsTheEncodingAndNothingIsReplaced) {
    const struct {
        const char* encoding;
        const char* text;
        const char* content;
    } cases[] = {
        {"base64", "YWJj\r\n", "abc"},
        {"BASE64", "YWJj\r\n", "abc"},
        {"X-UUENCODE", "#86)C\r\n`\r\n", "abc"},
        {"x-uuencode", "#86)C\r\n`\r\n", "#86)C\r\n`\r\n"},
        {"7bit", "plain\r\n", "plain\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string dir = AttachFolder(folder.Path());
        TempFolder::Write(dir + "f.txt", "older");
        TMailPartFolder files(dir, nullptr);
        std::string offered;
        // The callback sees the free name, not the requested one.
        const std::string written = files.Store(c.text, "f.txt", c.encoding, [&](std::string& n) { offered = n; });
        EXPECT_EQ(offered, "f_1.txt") << c.encoding;
        EXPECT_EQ(written, "f_1.txt") << c.encoding;
        EXPECT_EQ(TempFolder::Read(dir + written), c.content) << c.encoding;
        EXPECT_EQ(TempFolder::Read(dir + "f.txt"), "older") << c.encoding;
    }
}

// A name set by the callback is checked again, so "taken.bin" becomes "taken_1.bin" and the
// existing file is left alone.
TEST(Pop3PartFiles, ARenameOntoATakenNameMovesOn) {
    TempFolder folder;
    const std::string dir = AttachFolder(folder.Path());
    TempFolder::Write(dir + "taken.bin", "older");
    TMailPartFolder files(dir, nullptr);
    const std::string written =
        files.Store("YWJj\r\n", "new.bin", "base64", [](std::string& n) { n = "taken.bin"; });
    EXPECT_EQ(written, "taken_1.bin");
    EXPECT_EQ(TempFolder::Read(dir + "taken.bin"), "older");
    EXPECT_EQ(TempFolder::Read(dir + written), "abc");
}
