#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tempest {

// The text of a file up to its first CR or LF; empty for an empty file.
std::string ReadFirstLine(const std::filesystem::path& file);

// The world record text of a rankings line: between its fourth and fifth
// ";", empty when the line has fewer than five.
std::string WorldRecordField(const std::string& line);

// Characters 2 to 4 of a version line (fewer when the line is shorter).
std::string VersionField(const std::string& line);

// A decimal 32-bit integer with an optional sign; throws Error
// "'<text>' ist kein gültiger Integerwert" otherwise.
std::int32_t ConvertInteger(const std::string& text);

}  // namespace tempest
