#pragma once

#include <cstdint>
#include <filesystem>

namespace tempest {

// Keys of the [results] section of te3.ini.
inline constexpr const char* kResultsSection = "results";
inline constexpr const char* kCpuRecordKey = "cput";
inline constexpr const char* kSystemRecordKey = "precord";
inline constexpr const char* kSystemRecordCheckKey = "precordraw";
inline constexpr const char* kWorldRecordKey = "grecord";

// Personal records are stored as score × 4 + 2048 (32-bit wrap).
std::int32_t EncodeRecord(std::int32_t score);
// (stored − 2048) ÷ 4, truncated toward zero.
std::int32_t DecodeRecord(std::int32_t stored);

// The decoded record under [results] key; a missing key gives −512.
std::int32_t ReadRecord(const std::filesystem::path& file, const char* key);

// Each writes the encoded score when it is strictly greater than the stored
// record and returns whether it did; the Systemtest record is followed by its
// check value, the plain score.
bool StoreIfNewCpuRecord(const std::filesystem::path& file, std::int32_t score);
bool StoreIfNewSystemRecord(const std::filesystem::path& file, std::int32_t score);

// The Systemtest record is valid when its decoding equals the check value.
bool SystemRecordConsistent(const std::filesystem::path& file);

// te3.ini in the directory of the running executable.
std::filesystem::path RecordsFilePath();

}  // namespace tempest
