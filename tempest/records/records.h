#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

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
// The same, or nothing when the key is missing: no record stored yet.
std::optional<std::int32_t> StoredRecord(const std::filesystem::path& file, const char* key);

// Each writes the encoded score when it is strictly greater than the stored
// record and returns whether it did; the Systemtest record is followed by its
// check value, the plain score.
bool StoreIfNewCpuRecord(const std::filesystem::path& file, std::int32_t score);
bool StoreIfNewSystemRecord(const std::filesystem::path& file, std::int32_t score);

// The start-up check of the Systemtest record. The record is valid when its
// decoding equals the check value, both read with default 0; a file that holds
// neither key has no record yet and is not damaged.
bool SystemRecordDamaged(const std::filesystem::path& file);
// The repair after the damage message: a record of 0 that passes the check.
void ResetSystemRecord(const std::filesystem::path& file);
inline constexpr const char* kDamagedRecordMessage = "te3.ini beschädigt. Lösche persönlichen Rekord.";

// te3.ini in the directory of the running executable, found through the
// given link to it; throws Error when that cannot be read.
std::filesystem::path RecordsFilePath(const std::filesystem::path& executableLink = "/proc/self/exe");

}  // namespace tempest
