/*
 * Tests the free functions that read FTP reply and command text: the leading reply code, the start
 * and end of multi-line replies, the byte count in a transfer reply, the data port in a 227 reply,
 * the command type of a command line, the refusal of line breaks and NUL in commands, and local
 * file names taken from remote paths. Each test is a table of inputs with an expected value or
 * exception.
 */
#include "ftp/ftp_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "ftp/ftp_exception.h"
#include "rtl/convert.h"

using namespace cvwire;

// The digits must start the text; a value that overflows or exceeds 32767 gives 0, the same as
// text with no leading number.
TEST(FtpReplyText, LeadingNumberIsTheReplyCodeOrZero) {
    const struct {
        const char* line;
        int number;
    } cases[] = {
        {"250 ok\r\n", 250}, {"227 (1,2,3,4,5,6)", 227}, {"abc 250", 0}, {"", 0}, {"99999999999 x", 0}, {"32768 x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingReplyNumber(c.line), c.number) << c.line;
}

// Opening needs three digits and a dash at the very start. A closing line repeats the opener's
// code followed by a space or CRLF; "220" without CRLF, another code or an indented code does not
// close.
TEST(FtpReplyText, MultiLineRepliesEndAtTheSameCodeAndABlank) {
    EXPECT_TRUE(OpensMultiLineReply("220-Welcome\r\n"));
    EXPECT_FALSE(OpensMultiLineReply("220 Welcome\r\n"));
    EXPECT_FALSE(OpensMultiLineReply(" 220-x\r\n"));
    EXPECT_FALSE(OpensMultiLineReply("22-"));
    const struct {
        const char* line;
        bool closes;
    } cases[] = {
        {"220 ready\r\n", true}, {"220\r\n", true},      {"220-more\r\n", false}, {" 220 indented\r\n", false},
        {"221 other\r\n", false}, {"plain text\r\n", false}, {"220", false},       {"\r\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ClosesMultiLineReply("220-Welcome\r\n", c.line), c.closes) << c.line;
}

// Takes the number just before the word "bytes" in any case; no such word, the word first, or
// digits too large to hold all give 0.
TEST(FtpReplyText, BytesNamedInReplyTakesTheDigitsBeforeByte) {
    const struct {
        const char* reply;
        std::int64_t bytes;
    } cases[] = {
        {"150 Opening BINARY mode data connection for f (1234 bytes).\r\n", 1234},
        {"150 Here (5 BYTES)\r\n", 5},
        {"150 5368709120 bytes follow\r\n", 5368709120LL},
        {"150 Opening data connection\r\n", 0},
        {"Bytes first", 0},
        {"150 99999999999999999999999 bytes\r\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BytesNamedInReply(c.reply), c.bytes) << c.reply;
}

// The port is fifth number times 256 plus sixth: 4,1 gives 1025 and 255,255 gives 65535.
// Non-numeric fields raise EConvertError; a field outside 0..255 or a port of 0 raises
// FTPException.
TEST(FtpReplyText, PassiveReplyGivesThePortAndChecksTheNumbers) {
    EXPECT_EQ(PortOfPassiveReply("227 Entering Passive Mode (10,0,0,1,4,1)\r\n"), 1025);
    EXPECT_EQ(PortOfPassiveReply("227 Entering Passive Mode (127,0,0,1,255,255)."), 65535);
    EXPECT_EQ(PortOfPassiveReply("227 =127,0,0,1,0,21\r\n"), 21);
    for (const char* bad : {"227 Entering Passive Mode (1,2,3,4,x,1)", "227 no numbers here", "227 (1,2,3,4,5,6x)"})
        EXPECT_THROW(PortOfPassiveReply(bad), EConvertError) << bad;
    for (const char* bad : {"227 (1,2,3,4,256,1)", "227 (1,2,3,4,1,-1)", "227 (1,2,3,4,0,0)"})
        EXPECT_THROW(PortOfPassiveReply(bad), FTPException) << bad;
}

// Matching is exact on the whole first word, so lowercase, a trailing blank after PWD, or a longer
// word like CWDX all give cmdDoCommand.
TEST(FtpCommandText, TypeFollowsTheFirstWordExactly) {
    const struct {
        const char* command;
        TCmdType type;
    } cases[] = {
        {"CWD pub", cmdChangeDir}, {"cwd pub", cmdDoCommand}, {"PWD", cmdCurrentDir}, {"PWD ", cmdDoCommand},
        {"DELE f", cmdDelete},     {"MKD d", cmdMakeDir},     {"RMD d", cmdRemoveDir}, {"NOOP", cmdDoCommand},
        {"CWDX a", cmdDoCommand},
    };
    for (const auto& c : cases) EXPECT_EQ(CmdTypeOfCommand(c.command), c.type) << c.command;
}

// A CR, LF or NUL anywhere makes the text unsafe; blanks inside arguments are allowed.
TEST(FtpCommandText, LineBreaksAndNulAreUnsafe) {
    EXPECT_TRUE(IsSafeCommandText("RETR a b.txt"));
    EXPECT_FALSE(IsSafeCommandText("RETR a\r\nDELE b"));
    EXPECT_FALSE(IsSafeCommandText("RETR a\nDELE b"));
    EXPECT_FALSE(IsSafeCommandText("RETR a\r"));
    EXPECT_FALSE(IsSafeCommandText(std::string("RETR a\0b", 8)));
}

// Keeps only the part after the last / or \; an empty name, "." or "..", and a path ending in a
// separator raise FTPException instead of returning a name.
TEST(FtpLocalNames, TheRemoteNamesLastPartStaysInTheFolder) {
    EXPECT_EQ(LocalNameOfRemote("pub/dir/file.txt"), "file.txt");
    EXPECT_EQ(LocalNameOfRemote("file"), "file");
    EXPECT_EQ(LocalNameOfRemote("C:\\data\\f.bin"), "f.bin");
    for (const char* bad : {"", ".", "..", "dir/", "../..", "a/..", "a\\."})
        EXPECT_THROW(LocalNameOfRemote(bad), FTPException) << bad;
    EXPECT_EQ(NamePartOfPath("/tmp/x/y.bin"), "y.bin");
    EXPECT_EQ(NamePartOfPath("y.bin"), "y.bin");
}
