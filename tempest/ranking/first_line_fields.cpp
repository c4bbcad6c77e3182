/*
 * Pulls fields out of the first line of a downloaded text file and turns text into a 32-bit
 * integer, throwing a German message when that fails.
 */
#include "ranking/first_line_fields.h"

#include <charconv>
#include <fstream>

#include "common/error.h"

namespace tempest {

std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // Reads byte by byte up to a CR, an LF or the end; a file that cannot be opened also gives
    // empty.
    char c;
    while (in.get(c) && c != '\r' && c != '\n') line += c;
    return line;
}

std::string WorldRecordField(const std::string& line) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const auto semicolon = line.find(';', start);
        if (semicolon == std::string::npos) return {};
        start = semicolon + 1;
    }
    const auto end = line.find(';', start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
}

// For example "x1234" gives "123" and "ab" gives "b"; a line of one character or none gives empty.
std::string VersionField(const std::string& line) { return line.size() > 1 ? line.substr(1, 3) : std::string(); }

std::int32_t ConvertInteger(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars rejects a leading '+', so it is skipped here; "+-5" and a lone "+" keep it and so
    // fail.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(first, last, value);
    // Empty text, a value out of range and trailing characters all throw, as with "" or "12a".
    if (first == last || error != std::errc{} || stop != last) throw Error("'" + text + "' ist kein gültiger Integerwert");
    return value;
}

}  // namespace tempest
