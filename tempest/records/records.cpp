#include "records/records.h"

#include <cmath>

#include "common/error.h"
#include "records/profile_file.h"

namespace tempest {

std::int32_t EncodeRecord(std::int32_t score) { return std::int32_t(std::uint32_t(score) * 4u + 2048u); }

std::int32_t DecodeRecord(std::int32_t stored) { return std::int32_t(std::trunc((double(stored) - 2048.0) / 4.0)); }

std::int32_t ReadRecord(const std::filesystem::path& file, const char* key) {
    return DecodeRecord(ProfileFile(file).ReadInteger(kResultsSection, key, 0));
}

std::optional<std::int32_t> StoredRecord(const std::filesystem::path& file, const char* key) {
    if (!ProfileFile(file).HasKey(kResultsSection, key)) return std::nullopt;
    return ReadRecord(file, key);
}

namespace {

// The Systemtest record and its check value are valid only together: written
// apart, a failure between them would leave a pair that reads as damage.
void WriteSystemRecord(const std::filesystem::path& file, std::int32_t score) {
    ProfileFile(file).WriteStrings({{kResultsSection, kSystemRecordKey, std::to_string(EncodeRecord(score))},
                                    {kResultsSection, kSystemRecordCheckKey, std::to_string(score)}});
}

}  // namespace

bool StoreIfNewCpuRecord(const std::filesystem::path& file, std::int32_t score) {
    if (score <= ReadRecord(file, kCpuRecordKey)) return false;
    ProfileFile(file).WriteInteger(kResultsSection, kCpuRecordKey, EncodeRecord(score));
    return true;
}

bool StoreIfNewSystemRecord(const std::filesystem::path& file, std::int32_t score) {
    if (score <= ReadRecord(file, kSystemRecordKey)) return false;
    WriteSystemRecord(file, score);
    return true;
}

bool SystemRecordDamaged(const std::filesystem::path& file) {
    const ProfileFile profile(file);
    // Not in the rule as first written, which reports a file that never
    // existed as damaged on the very first start.
    if (!profile.HasKey(kResultsSection, kSystemRecordKey) && !profile.HasKey(kResultsSection, kSystemRecordCheckKey)) {
        return false;
    }
    return DecodeRecord(profile.ReadInteger(kResultsSection, kSystemRecordKey, 0)) !=
           profile.ReadInteger(kResultsSection, kSystemRecordCheckKey, 0);
}

void ResetSystemRecord(const std::filesystem::path& file) { WriteSystemRecord(file, 0); }

std::filesystem::path RecordsFilePath(const std::filesystem::path& executableLink) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(executableLink, error);
    // The working folder is no fallback: the records would move with it.
    if (error) {
        throw Error("Der Ordner des Programms ist nicht zu ermitteln (" + executableLink.string() + ": " +
                    error.message() + ")");
    }
    return executable.parent_path() / "te3.ini";
}

}  // namespace tempest
