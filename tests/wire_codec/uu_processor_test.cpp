/*
 * Tests TCVUUProcessor in its MIME base64 and uuencode methods. It checks known encoder output and
 * the 45-byte line length, where each stream is left and which events are raised, and the
 * decoder's skipping and stopping rules. It also covers LF-only text, lines of any length,
 * single-byte decoding, and round trips of random data at many sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec_helpers.h"
#include "rtl/exception.h"

namespace cvwire {
namespace {

using testing::Contents;
using testing::Decoded;
using testing::Encoded;
using testing::Fill;
using testing::RandomBytes;

constexpr auto kMime = UUMethods::uuMime;
constexpr auto kUu = UUMethods::uuCode;

// Removes every CR, turning CR LF line ends into LF alone.
std::string Unix(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

struct EncodeCase {
    UUMethods method;
    std::string in;
    std::string out;
};

// Worked case: "abc" is 0x61 0x62 0x63, which splits into the six-bit groups 24, 22, 9 and 35.
// MIME maps these to "YWJj". The uu method adds 32 to each group, giving "86)C", after the length
// character '#' (32 + 3). Zero groups appear as a grave accent, and uu output always ends with a
// "`" line, even for empty input.
TEST(UUProcessorEncode, ProducesTheKnownLines) {
    const EncodeCase cases[] = {
        {kMime, "abc", "YWJj\r\n"},
        {kMime, "ab", "YWI=\r\n"},
        {kMime, "a", "YQ==\r\n"},
        {kMime, "", ""},
        {kMime, std::string("\0\0\0", 3), "AAAA\r\n"},
        {kMime, "\xFF\xFF\xFF", "////\r\n"},
        {kUu, "abc", "#86)C\r\n`\r\n"},
        {kUu, "ab", "\"86(\r\n`\r\n"},
        {kUu, "a", "!80\r\n`\r\n"},
        {kUu, "", "`\r\n"},
        {kUu, std::string("\0\0\0", 3), "#````\r\n`\r\n"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.in + (c.method == kMime ? " mime" : " uu"));
        EXPECT_EQ(Encoded(c.in, c.method), c.out);
    }
}

// 45 bytes fill one line: 60 characters plus CR LF make 62. A 46th byte starts a new line. In uu
// the length character 'M' is 32 + 45.
TEST(UUProcessorEncode, BreaksLinesAfterFortyFiveBytes) {
    const std::string mime45 = Encoded(std::string(45, 'x'), kMime);
    ASSERT_EQ(mime45.size(), 62u);
    EXPECT_EQ(mime45.substr(60), "\r\n");
    const std::string mime46 = Encoded(std::string(46, 'x'), kMime);
    EXPECT_EQ(mime46.substr(0, 62), mime45);
    EXPECT_EQ(mime46.substr(62), "eA==\r\n");
    const std::string uu46 = Encoded(std::string(46, 'x'), kUu);
    EXPECT_EQ(uu46.substr(0, 1), "M");
    EXPECT_EQ(uu46.substr(61), "\r\n!>`\r\n`\r\n");
}

// The output "YWJj" is all of "abc", so encoding takes the input from its start, not from position
// 2. The encoded text is appended after ">>", and the output stream is back at 0 before
// OnEndEncode runs.
TEST(UUProcessorEncode, AppendsAtTheOutputPositionThenRewindsAndRaisesEvents) {
    TMemoryStream in, out;
    Fill(in, "abc");
    in.SetPosition(2);
    out.WriteBuffer(">>", 2);
    std::vector<std::string> events;
    TCVUUProcessor processor;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.OnBeginEncode = [&](TComponent* sender) { events.push_back(sender == &processor ? "begin" : "?"); };
    processor.OnEndEncode = [&](TComponent*) { events.push_back("end at " + std::to_string(out.Position())); };
    processor.Encode();
    EXPECT_EQ(Contents(out), ">>YWJj\r\n");
    EXPECT_EQ(out.Position(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end at 0"}));
}

// With no output stream Encode raises, yet OnEndEncode still fires.
TEST(UUProcessorEncode, MissingOutputStillEndsTheEncoding) {
    TMemoryStream in;
    TCVUUProcessor processor;
    processor.InputStream = &in;
    bool ended = false;
    processor.OnEndEncode = [&](TComponent*) { ended = true; };
    EXPECT_THROW(processor.Encode(), Exception);
    EXPECT_TRUE(ended);
}

struct DecodeCase {
    std::string name;
    UUMethods method;
    std::string in;
    std::string out;
};

// MIME rules shown: lines shorter than four characters and "====" lines are skipped. The first
// padding ends decoding, even mid-line. Characters between groups are passed over, but a blank
// inside a group is taken into it. A line whose first group character is '=' ends decoding, while
// a line of nothing but junk is skipped. In uu, blanks decode as zero, a short line is skipped,
// and a "begin" line is decoded as data.
TEST(UUProcessorDecode, FollowsTheSkippingAndStoppingRules) {
    const DecodeCase cases[] = {
        {"one line", kMime, "YWJj\r\n", "abc"},
        {"no final line end", kMime, "YWJj", "abc"},
        {"padding one", kMime, "YWI=\r\n", "ab"},
        {"padding two", kMime, "YQ==\r\n", "a"},
        {"==== line skipped", kMime, "====\r\nYWJj\r\n", "abc"},
        {"short lines skipped", kMime, "YW\r\n\r\nYWJj\r\n", "abc"},
        {"stops at first padding", kMime, "YQ==\r\nYWJj\r\n", "a"},
        {"padding mid line", kMime, "YQ==YWJj\r\n", "a"},
        {"characters between groups skipped", kMime, " YWJj\t-YWJj!!\r\n", "abcabc"},
        {"characters inside a group count", kMime, "YW J\r\n", "a\x7F\xC9"},
        {"leading = ends decoding", kMime, "YWJj\r\n=YWJj\r\nYWJj\r\n", "abc"},
        {"leading junk then = ends", kMime, "YWJj\r\n--=YWJj\r\n", "abc"},
        {"leading junk to the end skips", kMime, "YWJj\r\n---x\r\nYWJj\r\n", "abcabc"},
        {"empty input", kMime, "", ""},
        {"uu one line", kUu, "#86)C\r\n`\r\n", "abc"},
        {"uu line after zero line dropped", kUu, "#86)C\r\n`  \r\nXYZ\r\n!80\r\n", "abca"},
        {"uu bare grave accent is short, end is data", kUu, "!80\r\n`\r\nend\r\n", std::string("a8@\0\0\0", 6)},
        {"uu blanks for zero", kUu, "#    \r\n", std::string(3, '\0')},
        {"uu stripped trailing blanks", kUu, "#86\r\n", std::string("a`\0", 3)},
        {"uu short lines skipped", kUu, "\r\nab\r\n!80\r\n", "a"},
        {"uu begin line is data", kUu, "begin 644 x\r\n", "\x14r"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decoded(c.in, c.method), c.out);
    }
}

TEST(UUProcessorDecode, UnixLineEndsDecodeLikeCrLf) {
    const std::string data = RandomBytes(1000, 7);
    for (UUMethods method : {kMime, kUu}) {
        SCOPED_TRACE(method == kMime ? "mime" : "uu");
        // Text with LF-only line ends must decode to the same bytes as its CR LF original.
        EXPECT_EQ(Decoded(Unix(Encoded(data, method)), method), data);
    }
}

TEST(UUProcessorDecode, LinesLongerThanAnyWindowDecodeWhole) {
    // One line of 4000 characters, as "base64 -w0" writes it.
    const std::string data = RandomBytes(3000, 11);
    // 3000 bytes encode to 4000 characters. Stripping the CRs and then the LFs joins the 45-byte
    // lines into one.
    std::string oneLine = Unix(Encoded(data, kMime));
    oneLine.erase(std::remove(oneLine.begin(), oneLine.end(), '\n'), oneLine.end());
    ASSERT_EQ(oneLine.size(), 4000u);
    EXPECT_EQ(Decoded(oneLine + "\n", kMime), data);
    EXPECT_EQ(Decoded(oneLine, kMime), data);
}

// Decoding starts at position 6, past "skip\r\n", and stops at the padding of "YQ==". The input is
// left at 12, just after that line. Unlike Encode, the output is not rewound: it stays at 2, after
// "<a".
TEST(UUProcessorDecode, StartsAtTheInputPositionAndLeavesItWhereDecodingStopped) {
    TMemoryStream in, out;
    Fill(in, "skip\r\nYQ==\r\nrest\r\n");
    in.SetPosition(6);
    out.WriteBuffer("<", 1);
    TCVUUProcessor processor;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    int events = 0;
    processor.OnBeginDecode = [&](TComponent*) { ++events; };
    processor.OnEndDecode = [&](TComponent*) { ++events; };
    processor.Decode();
    EXPECT_EQ(Contents(out), "<a");
    EXPECT_EQ(out.Position(), 2);
    EXPECT_EQ(in.Position(), 12);
    EXPECT_EQ(events, 2);
}

TEST(UUProcessor, RoundTripsRandomDataOfManySizes) {
    // The sizes sit on both sides of three-byte group and 45-byte line boundaries, plus several
    // larger sizes.
    const std::size_t sizes[] = {0, 1, 2, 3, 44, 45, 46, 89, 90, 91, 1000, 65537, (1u << 20) + 1, (3u << 20) + 2};
    for (std::size_t size : sizes) {
        const std::string data = RandomBytes(size, static_cast<unsigned>(size));
        for (UUMethods method : {kMime, kUu}) {
            SCOPED_TRACE(std::to_string(size) + (method == kMime ? " mime" : " uu"));
            // EXPECT_TRUE on == keeps a failure from printing megabytes of data.
            EXPECT_TRUE(Decoded(Encoded(data, method), method) == data);
        }
    }
}

// The expected values match subtracting 32 and keeping the low six bits. '`' gives 64 & 63 = 0,
// 'M' gives 45, '_' gives 63, and '\0' gives −32 & 63 = 32.
TEST(UUProcessor, UuDecMasksToSixBits) {
    EXPECT_EQ(TCVUUProcessor::UuDEC('`'), 0);
    EXPECT_EQ(TCVUUProcessor::UuDEC(' '), 0);
    EXPECT_EQ(TCVUUProcessor::UuDEC('M'), 45);
    EXPECT_EQ(TCVUUProcessor::UuDEC('_'), 63);
    EXPECT_EQ(TCVUUProcessor::UuDEC('\0'), 32);
}

}  // namespace
}  // namespace cvwire
