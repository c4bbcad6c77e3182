/*
 * Tests the small mail helpers group by group: reading SMTP reply numbers and POP3 +OK replies,
 * trimming one line end, dot stuffing and unstuffing, refusing line breaks in header values, and
 * choosing attachment names that never overwrite a file. MessageOf yields the raised message, or
 * "(nothing raised)" when the call returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "mail/mail_reply.h"
#include "message_of.h"
#include "rtl/exception.h"
#include "temp_folder.h"

using namespace cvwire;

TEST(ReplyNumber, EmptyAndNumberlessRepliesNeverPass) {
    const struct {
        const char* reply;
        int number;  // -1: raises
        // Expected message: the reply without its line end, except for an empty reply, which
        // raises the not-connected text.
        const char* raised;
    } cases[] = {
        {"250 OK\r\n", 250, ""},
        {"354 go ahead\r\n", 354, ""},
        {"250-first line\r\n", 250, ""},
        {"", -1, "Nicht verbunden"},
        {"OK fine\r\n", -1, "OK fine"},
        {"\r\n", -1, ""},
        {"99999999999 huge\r\n", -1, "99999999999 huge"},
    };
    // An overflowing number such as 99999999999 is refused with the reply's own text, just like a
    // reply with no number at all.
    for (const auto& c : cases) {
        if (c.number >= 0)
            EXPECT_EQ(RequireReplyNumber(c.reply), c.number) << c.reply;
        else
            EXPECT_EQ(MessageOf([&] { RequireReplyNumber(c.reply); }), c.raised) << c.reply;
    }
}

TEST(PositiveReply, FirstWordDecides) {
    const struct {
        const char* reply;
        bool positive;
    } cases[] = {
        {"+OK 2 320\r\n", true},
        {"+OK\r\n", true},
        {"-ERR no such message\r\n", false},
        {"OK +OK\r\n", false},
        {"", false},
    };
    // Only a reply whose first word is "+OK" counts as positive, so "OK +OK" and an empty reply do
    // not.
    for (const auto& c : cases) EXPECT_EQ(IsPositiveReply(c.reply), c.positive) << c.reply;
    // An empty reply raises the not-connected text; a refusal raises its own line without the line
    // end.
    EXPECT_EQ(MessageOf([] { RequirePositiveReply(""); }), "Nicht verbunden");
    EXPECT_EQ(MessageOf([] { RequirePositiveReply("-ERR locked\r\n"); }), "-ERR locked");
}

TEST(LineEnd, OnlyOneLineEndIsRemoved) {
    EXPECT_EQ(WithoutLineEnd("abc\r\n"), "abc");
    EXPECT_EQ(WithoutLineEnd("abc\n"), "abc");
    // Only the final CRLF goes; the extra carriage return before it stays.
    EXPECT_EQ(WithoutLineEnd("abc\r\r\n"), "abc\r");
    EXPECT_EQ(WithoutLineEnd("abc"), "abc");
}

TEST(DotTransparency, StuffingDoublesLeadingDotsOfEveryLine) {
    const struct {
        const char* text;
        const char* sent;
    } cases[] = {
        {".\r\n", "..\r\n"},
        {"a\r\n.b\r\n..c\r\n", "a\r\n..b\r\n...c\r\n"},
        {"x.y\r\n", "x.y\r\n"},
        {".", ".."},
        {"", ""},
    };
    // Each line that begins with a dot gains one more, including a last line with no line end;
    // dots elsewhere in a line stay as they are.
    for (const auto& c : cases) EXPECT_EQ(DotStuffLine(c.text), c.sent) << c.text;
}

TEST(DotTransparency, UnstuffingTakesOneDotOfAPairAndFindsTheTerminator) {
    EXPECT_EQ(DotUnstuffLine("..line"), ".line");
    EXPECT_EQ(DotUnstuffLine("...x"), "..x");
    EXPECT_EQ(DotUnstuffLine(".x"), ".x");
    EXPECT_TRUE(IsTerminatorLine(".\r\n"));
    EXPECT_TRUE(IsTerminatorLine("."));
    // The terminator is a lone dot, with or without CRLF; a stuffed pair and a dot followed by a
    // space are not terminators.
    EXPECT_FALSE(IsTerminatorLine("..\r\n"));
    EXPECT_FALSE(IsTerminatorLine(". \r\n"));
}

TEST(HeaderValues, LineBreaksAreRefusedAndBodyLinesSplit) {
    // A value with a line break would end its header line and start a line of its own, so any CR
    // or LF is refused.
    EXPECT_EQ(MessageOf([] { RefuseHeaderLineBreaks("a\r\nRCPT TO:<x>"); }), "Ungültiges Zeichen im Header");
    EXPECT_EQ(MessageOf([] { RefuseHeaderLineBreaks("a\nb"); }), "Ungültiges Zeichen im Header");
    EXPECT_EQ(MessageOf([] { RefuseHeaderLineBreaks("plain value"); }), "(nothing raised)");
    TStringList body;
    body.Add("one\r\n.\r\ntwo");
    body.Add("three");
    // The first entry splits at its two CRLFs into "one", "." and "two"; with "three" that makes
    // four lines.
    const TStringList split = SplitEmbeddedLineBreaks(body);
    ASSERT_EQ(split.Count(), 4);
    EXPECT_EQ(split[1], ".");
    EXPECT_EQ(split[3], "three");
}

TEST(FileNames, FolderAndNamePartFollowLinuxPaths) {
    EXPECT_EQ(AttachFolder(""), "");
    EXPECT_EQ(AttachFolder("/tmp/x"), "/tmp/x/");
    EXPECT_EQ(AttachFolder("/tmp/x/"), "/tmp/x/");
    EXPECT_EQ(NamePart("/home/u/report.pdf"), "report.pdf");
    EXPECT_EQ(NamePart("report.pdf"), "report.pdf");
    EXPECT_EQ(NamePart("dir/"), "");
}

TEST(FileNames, CutKeepsUtf8SequencesWhole) {
    std::string name;
    for (int i = 0; i < 150; ++i) name += "\xC3\xA4";  // 300 bytes of "ä"
    const std::string safe = SafeFileName(name, "x");
    // The 300 bytes are cut to 200, exactly 100 whole two-byte characters. With a leading "a",
    // byte 200 would be the first half of a character, so the cut falls at 199.
    EXPECT_EQ(safe.size(), 200u);
    const std::string odd = SafeFileName("a" + name, "x");
    EXPECT_EQ(odd.size(), 199u) << "a sequence cut in half is dropped";
}

TEST(FileNames, NumberedNamesGoBeforeTheExtension) {
    EXPECT_EQ(NumberedFileName("report.pdf", 0), "report.pdf");
    EXPECT_EQ(NumberedFileName("report.pdf", 1), "report_1.pdf");
    // The number goes before the last dot only, or at the end when the name has no dot.
    EXPECT_EQ(NumberedFileName("archive.tar.gz", 2), "archive.tar_2.gz");
    EXPECT_EQ(NumberedFileName("README", 3), "README_3");
}

TEST(FileNames, NothingIsEverReplaced) {
    TempFolder folder;
    const std::string dir = AttachFolder(folder.Path());
    std::ofstream(dir + "a.txt") << "keep";
    std::ofstream(dir + "a_1.txt") << "keep too";
    // a.txt and a_1.txt exist, so the first free name is a_2.txt. The next call gets a_3.txt
    // because the first call created its file, and the rename continues at a_4.txt.
    EXPECT_EQ(CreateUniqueFile(dir, "a.txt"), "a_2.txt");
    EXPECT_EQ(CreateUniqueFile(dir, "a.txt"), "a_3.txt");
    std::ofstream(dir + "source") << "moved";
    EXPECT_EQ(RenameUnique(dir + "source", dir, "a.txt"), "a_4.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "source"));
    EXPECT_EQ(TempFolder::Read(dir + "a.txt"), "keep");
    EXPECT_EQ(TempFolder::Read(dir + "a_1.txt"), "keep too");
    EXPECT_EQ(TempFolder::Read(dir + "a_4.txt"), "moved");
    // A dangling link is not followed into creating its target.
    std::filesystem::create_symlink(dir + "target", dir + "link");
    // The dangling link counts as a taken name, so link_1 is used and the link's target is never
    // created.
    EXPECT_EQ(CreateUniqueFile(dir, "link"), "link_1");
    EXPECT_FALSE(std::filesystem::exists(dir + "target"));
}
