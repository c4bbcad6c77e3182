/*
 * Tests NthWord and NthPos, which both count from 1, and StreamLn, which writes a line and CRLF at
 * a stream's position.
 */
#include <gtest/gtest.h>

#include <string>

#include "rtl/stream.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

TEST(NthWord, PicksFieldsKeepingEmptyOnesBetweenSeparators) {
    struct Case {
        std::string s;
        char c;
        int n;
        std::string word;
    };
    // Fields are split at every separator, so "a b  c" yields "a", "b", "" and "c"; a count below
    // 1 or past the last field gives an empty word.
    const Case cases[] = {
        {"a b  c", ' ', 1, "a"},
        {"a b  c", ' ', 2, "b"},
        {"a b  c", ' ', 3, ""},
        {"a b  c", ' ', 4, "c"},
        {"a b  c", ' ', 5, ""},
        {"a b  c", ' ', 0, ""},
        {"a b  c", ' ', -1, ""},
        {"", ' ', 1, ""},
        {"http://host.example:8080/path/x", '/', 3, "host.example:8080"},
        {"HTTP/1.0 404 Not Found", ' ', 2, "404"},
        {" lead", ' ', 1, ""},
        {"trail ", ' ', 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " #" + std::to_string(c.n));
        EXPECT_EQ(NthWord(c.s, c.c, c.n), c.word);
    }
}

TEST(NthPos, FindsTheNthOccurrenceOrLengthPlusOne) {
    struct Case {
        std::string s;
        char c;
        int n;
        int pos;
    };
    const Case cases[] = {
        {"http://host/", '/', 3, 12},
        {"http://host/", '/', 1, 6},
        {"http://host/", '/', 4, 13},
        {"http://host", '/', 3, 12},
        {"", '/', 1, 1},
        {"a/b", '/', 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " #" + std::to_string(c.n));
        EXPECT_EQ(NthPos(c.s, c.c, c.n), c.pos);
    }
}

TEST(StreamLn, AppendsCrLfAtTheCurrentPosition) {
    TMemoryStream stream;
    stream.WriteBuffer("0123456789", 10);
    stream.SetPosition(2);
    // "ab\r\n" overwrites "2345", then "\r\n" overwrites "67": the position becomes 2 + 4 + 2 = 8
    // and the size stays 10.
    StreamLn(stream, "ab");
    StreamLn(stream, "");
    EXPECT_EQ(stream.Position(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 10), "01ab\r\n\r\n89");
}

}  // namespace
}  // namespace cvwire
