/*
 * Tests the NNTP helpers that turn overview lines into header lines, set and read post headers,
 * and pull attachments out of article bodies. The attachment cases cover uuencoded blocks with a
 * "begin" line, uuencoded runs without one, and MIME multipart parts. Helpers convert between
 * TStringList and std::vector so whole bodies compare and print in one EXPECT_EQ.
 * UuLinesAsReceived builds real encoder output with leading dots doubled, as a server sends it.
 * The Extraction fixture wires a temporary folder, a part store and an extractor, so each test
 * checks the rewritten body, the files written and the list of attachment names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/mail_part_store.h"
#include "mail/nntp_attachment_extractor.h"
#include "mail/nntp_overview.h"
#include "mail/nntp_post_record.h"
#include "rtl/convert.h"
#include "rtl/exception.h"
#include "rtl/stream.h"
#include "socket/uu_processor.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

TStringList ListOf(const std::vector<std::string>& lines) {
    TStringList list;
    for (const std::string& line : lines) list.Add(line);
    return list;
}

// The uuencoded lines of bytes as the encoder writes them, "`" last, each
// starting with "." doubled as it arrives from a news server.
std::vector<std::string> UuLinesAsReceived(const std::string& bytes) {
    // Encodes through the real uu processor rather than fixed lines, so the tests follow whatever
    // line layout and padding the encoder produces.
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), bytes.size());
    TMemoryStream out;
    TCVUUProcessor processor;
    processor.Method = UUMethods::uuCode;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.Encode();
    TStringList lines;
    lines.LoadFromStream(out);
    std::vector<std::string> received;
    // NNTP servers double a leading "." so that a lone "." is not taken as the end of the article;
    // the extractor must undo this to get the bytes back.
    for (const std::string& line : Lines(lines)) received.push_back(line.starts_with(".") ? "." + line : line);
    return received;
}

std::string BytesOfLength(std::size_t length) {
    std::string bytes;
    // Multiplying by 37, which is odd, gives a pattern that does not repeat within 256 bytes: i=0
    // gives 11, i=1 gives 48, i=2 gives 85. A dropped or garbled line therefore changes the file.
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}

// Member order matters: folder is built first because store and extractor take its path, and they
// are destroyed before it.
struct Extraction {
    TempFolder folder;
    TMailPartFolder store{folder.Path() + "/", nullptr};
    TNewsAttachmentExtractor extractor{store, folder.Path() + "/"};
    TStringList attachments;

    // The notice line the extractor leaves in the body in place of each saved attachment, with the
    // folder path and the written name.
    std::string Line(const std::string& name) const { return "Datei \"" + folder.Path() + "/" + name + "\" extrahiert"; }
    // Works on a copy of body, but attachments keeps growing across calls on the same fixture.
    std::vector<std::string> Embedded(const std::vector<std::string>& body) {
        TStringList list = ListOf(body);
        extractor.ExtractEmbedded(list, attachments);
        return Lines(list);
    }
};

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// Tab-separated fields map in order to Artid, Subject, From, Date, Message-Id, References,
// Bytecount, Lines and Optional-Header. Input ends at a CR, empty fields still give a line, a
// field is cut to 255 characters, and fields after the ninth are dropped.
TEST(NntpOverviewLine, FieldsPrefixesAndLimits) {
    const struct {
        const char* name;
        std::string line;
        std::vector<std::string> header;
    } cases[] = {
        {"three fields", "7\tSubj\tme", {"Artid: 7", "Subject: Subj", "From: me"}},
        {"cut at CR", "7\tSubj\r\tignored", {"Artid: 7", "Subject: Subj"}},
        {"empty fields kept", "7\t\tme", {"Artid: 7", "Subject: ", "From: me"}},
        {"long field cut", "7\t" + std::string(300, 's'), {"Artid: 7", "Subject: " + std::string(255, 's')}},
        {"tenth field dropped",
         "1\t2\t3\t4\t5\t6\t7\t8\t9\t10",
         {"Artid: 1", "Subject: 2", "From: 3", "Date: 4", "Message-Id: 5", "References: 6", "Bytecount: 7",
          "Lines: 8", "Optional-Header: 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList header;
        // The "stale" line is missing from every expected header, so OverviewLineToHeader must
        // replace the list, not append to it.
        header.Add("stale");
        OverviewLineToHeader(c.line, header);
        EXPECT_EQ(Lines(header), c.header);
    }
}

// Each setter adds a named line in call order. A value with CR or LF would start a new header
// line, so the setter throws instead.
TEST(NntpPostRecord, NamedLinesAndRefusedLineBreaks) {
    TExStringList header;
    TPostRecordType record(header);
    record.SetPrSubject("Hello");
    record.SetPrReplyTo("r@x");
    record.SetPrAppName("reader");
    EXPECT_EQ(Lines(header), (std::vector<std::string>{"Subject: Hello", "ReplyTo: r@x", "X-Newsreader: reader"}));
    EXPECT_THROW(record.SetPrSubject("a\r\nNewsgroups: evil"), Exception);
    EXPECT_THROW(record.SetPrFromAddress("a\nb"), Exception);
    record.SetPrSubject("");
    EXPECT_EQ(record.PrSubject(), "");
    // With no "Lines:" line in the header the count cannot be converted and EConvertError is
    // raised.
    EXPECT_THROW(record.PrLineCount(), EConvertError);
    // The record works on the header list it was given, so a line added to the list directly is
    // what PrLineCount reads.
    header.Add("Lines: 12");
    EXPECT_EQ(record.PrLineCount(), 12);
}

TEST(NntpEmbedded, BeginBlocksDecodeByteIdentical) {
    // 45 * 3 + 14 bytes: the last data line starts with "." and arrives doubled.
    const std::string data = BytesOfLength(45 * 3 + 14);
    Extraction x;
    const std::vector<std::string> body =
        Joined({{"text before", "begin 644 data.bin"}, UuLinesAsReceived(data), {"end", "text after", "."}});
    // Everything from "begin" through "end" becomes an empty line plus the notice, while the text
    // around the block and the closing "." stay as they were.
    EXPECT_EQ(x.Embedded(body), (std::vector<std::string>{"text before", "", x.Line("data.bin"), "text after", "."}));
    // A byte-identical file shows the doubled dot on the 14-byte line was undone before decoding.
    EXPECT_EQ(TempFolder::Read(x.folder.File("data.bin")), data);
    EXPECT_EQ(Lines(x.attachments), std::vector<std::string>{"data.bin"});
}

// The mode and anything before "begin" are ignored, and so is text after the name. Directory parts
// are stripped for both "/" and "\". A missing name or ".." falls back to extract.dat, and an
// existing name gets "_1" before its extension.
TEST(NntpEmbedded, NamesAreSafeAndNeverOverwrite) {
    const struct {
        const char* name;
        std::string beginLine;
        std::string written;
    } cases[] = {
        {"plain", "begin 644 a.txt", "a.txt"},
        {"other mode, later in the line", "> begin 600 b.txt trailing", "b.txt"},
        {"path", "begin 666 ../../etc/passwd", "passwd"},
        {"backslash path", "begin 666 C:\\temp\\c.txt", "c.txt"},
        {"dot dot", "begin 666 ..", "extract.dat"},
        {"no name", "begin 666", "extract.dat"},
        {"taken", "begin 644 taken.txt", "taken_1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction x;
        // taken.txt is written in every case, so the check on it shows the extractor never
        // overwrites a file that is already there.
        TempFolder::Write(x.folder.File("taken.txt"), "keep");
        const std::vector<std::string> body = Joined({{c.beginLine}, UuLinesAsReceived("hi!"), {"end", "."}});
        EXPECT_EQ(x.Embedded(body), (std::vector<std::string>{"", x.Line(c.written), "."}));
        EXPECT_EQ(TempFolder::Read(x.folder.File(c.written)), "hi!");
        EXPECT_EQ(TempFolder::Read(x.folder.File("taken.txt")), "keep");
    }
}

// 110 bytes encode to two full 45-byte lines, a 20-byte line and "`". Lines that look like
// uuencode are decoded to extract.dat even with no "begin" line, and two 61-character lines that
// are not uuencode stay in the text.
TEST(NntpEmbedded, HeaderlessRunsAndTheLinesAroundThem) {
    const std::string data = BytesOfLength(45 * 2 + 20);
    const std::vector<std::string> uu = UuLinesAsReceived(data);  // two full lines, a short one, "`"
    const std::string withBlank = "M" + std::string(30, 'A') + " " + std::string(29, 'A');
    const std::string dashes(61, '-');
    const struct {
        const char* name;
        std::vector<std::string> body;
        std::vector<std::string> rest;
        std::string file;
    } cases[] = {
        {"full run, short line, end", Joined({uu, {"end", "after", "."}}), {"", "@", "after", "."}, data},
        {"text ends the run", {uu[0], uu[1], "after", "."}, {"", "@", "after", "."}, data.substr(0, 90)},
        {"61 characters with a blank", {withBlank, "."}, {withBlank, "."}, ""},
        {"rule of dashes", {"text", dashes, "more", "."}, {"text", dashes, "more", "."}, ""},
        {"run at the end of the list", {uu[0]}, {"", "@"}, data.substr(0, 45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction x;
        std::vector<std::string> expected = c.rest;
        // "@" stands for the notice line, whose path is only known once the fixture's folder
        // exists.
        for (std::string& line : expected)
            if (line == "@") line = x.Line("extract.dat");
        EXPECT_EQ(x.Embedded(c.body), expected);
        // An empty file field means the case expects no file, and none is checked.
        if (!c.file.empty()) {
            EXPECT_EQ(TempFolder::Read(x.folder.File("extract.dat")), c.file);
        }
    }
}

// With no "end", decoding stops at the end of the list. A lone "." ends the block and is kept, and
// the line after it does not appear in the result.
TEST(NntpEmbedded, BlockWithoutEndStopsAtTheEndOfTheList) {
    Extraction x;
    const std::vector<std::string> uu = UuLinesAsReceived("hi!");
    EXPECT_EQ(x.Embedded({"begin 644 open.txt", uu[0]}), (std::vector<std::string>{"", x.Line("open.txt")}));
    EXPECT_EQ(TempFolder::Read(x.folder.File("open.txt")), "hi!");
    EXPECT_EQ(x.Embedded({"begin 644 stop.txt", uu[0], ".", "after"}),
              (std::vector<std::string>{"", x.Line("stop.txt"), "."}));
}

// The text/plain part stays inline with its dots as given, while preamble, boundaries, part
// headers and epilogue are dropped. Every other part becomes an empty line plus the notice: base64
// named by the folded name parameter, with the encoding matched in any case; image/png with no
// encoding saved raw with CRLF line ends; and the x-uuencode part decoded under the generated
// Extract name, not u.txt.
TEST(NntpMultipart, TextStaysOtherPartsAreSaved) {
    Extraction x;
    TStringList body = ListOf({"preamble", "--b1", "Content-Type: text/plain", "", "hello", "..dotted",
                               "--b1", "Content-Type: application/octet-stream;", "\tname=\"data.bin\"",
                               "Content-Transfer-Encoding: BASE64", "", "aGkh", "--b1",
                               "Content-Type: image/png", "", "raw", "--b1",
                               "Content-Type: application/x-uu", "Content-Transfer-Encoding: x-uuencode", "",
                               "begin 644 u.txt", "#:&DA", "`", "end", "--b1--", "epilogue", "."});
    x.extractor.ExtractMultipart(body, "b1", x.attachments);
    EXPECT_EQ(Lines(body), (std::vector<std::string>{"preamble", "hello", "..dotted", "", x.Line("data.bin"), "",
                                                     x.Line("Extract.dat"), "", x.Line("Extract_1.dat"), "."}));
    EXPECT_EQ(Lines(x.attachments), (std::vector<std::string>{"data.bin", "Extract.dat", "Extract_1.dat"}));
    EXPECT_EQ(TempFolder::Read(x.folder.File("data.bin")), "hi!");
    EXPECT_EQ(TempFolder::Read(x.folder.File("Extract.dat")), "raw\r\n");
    EXPECT_EQ(TempFolder::Read(x.folder.File("Extract_1.dat")), "hi!");
}

// A name matches in any case, a continuation line starting with a tab is joined with one space,
// and a missing header gives "".
TEST(NntpMultipart, HeaderValuesUnfoldIgnoringCase) {
    const TStringList header = ListOf({"content-type: multipart/mixed;", "\tboundary=\"x\"", "Subject: s"});
    EXPECT_EQ(UnfoldedHeaderValue(header, "Content-Type"), "multipart/mixed; boundary=\"x\"");
    EXPECT_EQ(UnfoldedHeaderValue(header, "Lines"), "");
}
