/*
 * Checks TCVUUProcessor::ReadLnFromStream, which reads one line from the stream's current position
 * into a string. The expected results show that the line end is dropped, the stream is left just
 * past it, and the string's earlier content is replaced.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec_helpers.h"

namespace cvwire {
namespace {

// `after` is the stream position expected after the call. For "abc\r\ndef" it is 5, just past CR
// LF. For an LF alone it is 4, and the last character before the LF is kept.
TEST(ReadLnFromStream, ReturnsTheLineWithoutItsEndAndStopsAfterIt) {
    struct Case {
        std::string name;
        std::string text;
        std::int64_t start;
        std::string line;
        std::int64_t after;
    };
    const std::string longLine(300, 'x');
    const Case cases[] = {
        {"crlf", "abc\r\ndef", 0, "abc", 5},
        {"lf alone keeps the last character", "abc\ndef", 0, "abc", 4},
        {"from the middle", "abc\r\ndef\r\n", 5, "def", 10},
        {"longer than 200 bytes", longLine + "\r\nnext", 0, longLine, 302},
        {"no line end", "abc", 0, "abc", 3},
        {"empty line", "\r\nx", 0, "", 2},
        {"at the end", "abc", 3, "", 3},
        {"only one CR is dropped", "a\r\r\n", 0, "a\r", 4},
        {"lone CR is no line end", "a\rb\n", 0, "a\rb", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        testing::Fill(stream, c.text);
        stream.SetPosition(c.start);
        // "stale" shows that the string is replaced even when the line read is empty.
        std::string line = "stale";
        TCVUUProcessor::ReadLnFromStream(stream, line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(stream.Position(), c.after);
    }
}

// Once the stream is exhausted, each further call gives an empty line, so the fifth read yields
// "[]".
TEST(ReadLnFromStream, ReadsConsecutiveLinesOfAUnixText) {
    TMemoryStream stream;
    testing::Fill(stream, "one\ntwo\n\nfour");
    std::string lines;
    for (int i = 0; i < 5; ++i) {
        std::string line;
        TCVUUProcessor::ReadLnFromStream(stream, line);
        lines += "[" + line + "]";
    }
    EXPECT_EQ(lines, "[one][two][][four][]");
}

}  // namespace
}  // namespace cvwire
