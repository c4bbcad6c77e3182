/*
 * Reads and writes an INI file as a list of lines. Every public call loads the whole file with
 * Load, finds the section with FindSection and the key inside it with FindKey, then either
 * extracts the value or edits the lines with SetValue. A write joins the lines again with the line
 * end the file already used and passes the text to StoreFile as one replace. Nothing is cached, so
 * each call sees the file as it is on disk at that moment.
 */
#include "records/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/error.h"
#include "records/file_store.h"

namespace tempest {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The file as lines without their line ends, and the line end it uses.
struct ProfileText {
    std::vector<std::string> lines;
    std::string lineEnd = "\n";
};

// Nothing when the file cannot be opened. One trailing CR is stripped from each line, but only the
// first line decides the line end, so a file whose first line ends in CR LF is written back with
// CR LF throughout. A trailing newline adds no empty last line, because the loop stops at the end
// of the text.
std::optional<ProfileText> Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ProfileText result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (result.lines.empty()) result.lineEnd = "\r\n";
        }
        result.lines.push_back(std::move(line));
        start = end + 1;
    }
    return result;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionName(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const std::size_t close = trimmed.find(']');
    // Without ']' the rest of the line is the name; text after ']' is ignored, so "[reg] x" names
    // reg.
    return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The key of a "key=value" line.
std::optional<std::string> KeyName(const std::string& line) {
    // A line without '=' has no key, so FindKey passes over it.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return Trim(line.substr(0, equals));
}

// Where a section's lines are: its header and the line after its last one.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

// The first header with a matching name wins, and a later header of the same name is never
// searched. The span ends at the next header or at the end of the file.
std::optional<SectionSpan> FindSection(const ProfileText& text, const std::string& section) {
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        auto name = SectionName(text.lines[i]);
        if (!name || !EqualNoCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < text.lines.size() && !SectionName(text.lines[end])) ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const ProfileText& text, const SectionSpan& span, const std::string& key) {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        auto name = KeyName(text.lines[i]);
        if (name && EqualNoCase(*name, key)) return i;
    }
    return std::nullopt;
}

std::string StripQuotes(const std::string& value) {
    // A pair is removed only when the first and last characters are the same quote, so 'abc' gives
    // abc while 'abc" stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The line is written as key=value with no blanks, replacing any spacing or quotes the old line
// had.
void SetValue(ProfileText& text, const ProfileEntry& entry) {
    const std::string line = entry.key + "=" + entry.value;
    if (const auto span = FindSection(text, entry.section)) {
        if (const auto found = FindKey(text, *span, entry.key)) {
            text.lines[*found] = line;
        } else {
            std::size_t insertAt = span->end;
            while (insertAt > span->header + 1 && Trim(text.lines[insertAt - 1]).empty()) --insertAt;
            text.lines.insert(text.lines.begin() + std::ptrdiff_t(insertAt), line);
        }
    } else {
        text.lines.push_back("[" + entry.section + "]");
        text.lines.push_back(line);
    }
}

}  // namespace

// Hex text is read as an unsigned 32-bit number and reinterpreted, so 0xFFFFFFFF gives −1. Decimal
// text must fit int32, may start with one '+', and must convert completely. "0x" alone falls to
// decimal and fails on the 'x'.
std::optional<std::int32_t> ParseProfileInteger(const std::string& text) {
    int base = 10;
    std::size_t start = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (!text.empty() && text[0] == '$') {
        base = 16;
        start = 1;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (base == 16) {
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(first, last, value, 16);
        if (error != std::errc() || end != last || first == last) return std::nullopt;
        return std::int32_t(value);
    }
    if (first != last && *first == '+') ++first;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

bool ProfileFile::HasKey(const std::string& section, const std::string& key) const {
    const auto text = Load(path_);
    if (!text) return false;
    const auto span = FindSection(*text, section);
    return span && FindKey(*text, *span, key);
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
    const auto text = Load(path_);
    if (!text) return fallback;
    const auto span = FindSection(*text, section);
    if (!span) return fallback;
    const auto line = FindKey(*text, *span, key);
    if (!line) return fallback;
    const std::string& raw = text->lines[*line];
    // The value is everything after the first '=', so later '=' signs belong to it; blanks are
    // trimmed before the quotes are removed.
    std::string value = StripQuotes(Trim(raw.substr(raw.find('=') + 1)));
    if (value.size() > kProfileValueLimit) value.resize(kProfileValueLimit);
    return value;
}

std::int32_t ProfileFile::ReadInteger(const std::string& section, const std::string& key, std::int32_t fallback) const {
    return ParseProfileInteger(ReadString(section, key, "")).value_or(fallback);
}

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
    WriteStrings({{section, key, value}});
}

void ProfileFile::WriteStrings(const std::vector<ProfileEntry>& entries) const {
    const Error failure("nach " + path_.string() + " kann nicht geschrieben werden");
    // A line break would end the value and start a line of its own.
    const auto breaksLine = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    // Every entry is checked before the file is loaded, so one bad entry means none are written.
    for (const ProfileEntry& entry : entries) {
        if (breaksLine(entry.section) || breaksLine(entry.key) || breaksLine(entry.value)) throw failure;
    }
    std::error_code ignored;
    auto loaded = Load(path_);
    // A file that exists but cannot be read must not be replaced by a few keys.
    if (!loaded && std::filesystem::exists(path_, ignored)) throw failure;
    // A missing file starts with no lines, so the first write creates it with the default LF line
    // end.
    ProfileText text = loaded.value_or(ProfileText{});
    for (const ProfileEntry& entry : entries) SetValue(text, entry);
    std::string content;
    for (const std::string& line : text.lines) content += line + text.lineEnd;
    if (!StoreFile(path_, content)) throw failure;
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const {
    WriteString(section, key, std::to_string(value));
}

}  // namespace tempest
