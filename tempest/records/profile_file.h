#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tempest {

// One key and its value for ProfileFile::WriteStrings.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

// An INI file read and written key by key with private-profile semantics:
// every call opens the file, does its work and closes it again. Sections and
// keys match without regard to case.
class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }

    // The value with surrounding blanks and one pair of enclosing quotes
    // removed, cut to 2047 characters; the default only for a missing key.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Whether the key is there, with any value.
    bool HasKey(const std::string& section, const std::string& key) const;
    // Decimal, "0x…" (longer than two characters) or "$…" hexadecimal; the
    // default for a missing key, an empty value or text that does not convert.
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t fallback) const;

    // Creates file, section and key as needed and replaces an existing value
    // in place, leaving every other line as it was. The file is replaced as a
    // whole, so a failed write leaves the old file intact; a linked file is
    // replaced where the link points. In a folder that cannot take a new file
    // an existing writable file is rewritten in place instead. Throws Error
    // with "nach <path> kann nicht geschrieben werden", also for a section,
    // key or value holding a CR or LF.
    void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    // Several keys in one replace of the file: values that are only valid
    // together are written all or none.
    void WriteStrings(const std::vector<ProfileEntry>& entries) const;
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const;

private:
    std::filesystem::path path_;
};

inline constexpr std::size_t kProfileValueLimit = 2047;

// Integer conversion of a profile value as ReadInteger applies it.
std::optional<std::int32_t> ParseProfileInteger(const std::string& text);

}  // namespace tempest
