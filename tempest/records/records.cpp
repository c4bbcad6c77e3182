#include "records/records.h"

#include <cmath>

#include "records/profile_file.h"

namespace tempest {

std::int32_t EncodeRecord(std::int32_t score) {
    return std::int32_t(std::uint32_t(score) * 4u + 2048u);
}

std::int32_t DecodeRecord(std::int32_t stored) {
    return std::int32_t(std::trunc((double(stored) - 2048.0) / 4.0));
}

std::int32_t ReadRecord(const std::filesystem::path& file, const char* key) {
    return DecodeRecord(ProfileFile(file).ReadInteger(kResultsSection, key, 0));
}

namespace {

bool StoreIfNewRecord(const std::filesystem::path& file, const char* key, std::int32_t score) {
    if (score <= ReadRecord(file, key)) return false;
    ProfileFile(file).WriteInteger(kResultsSection, key, EncodeRecord(score));
    return true;
}

}  // namespace

bool StoreIfNewCpuRecord(const std::filesystem::path& file, std::int32_t score) {
    return StoreIfNewRecord(file, kCpuRecordKey, score);
}

bool StoreIfNewSystemRecord(const std::filesystem::path& file, std::int32_t score) {
    if (!StoreIfNewRecord(file, kSystemRecordKey, score)) return false;
    ProfileFile(file).WriteInteger(kResultsSection, kSystemRecordCheckKey, score);
    return true;
}

bool SystemRecordConsistent(const std::filesystem::path& file) {
    const ProfileFile profile(file);
    return DecodeRecord(profile.ReadInteger(kResultsSection, kSystemRecordKey, 0)) ==
           profile.ReadInteger(kResultsSection, kSystemRecordCheckKey, 0);
}

std::filesystem::path RecordsFilePath() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : executable.parent_path()) / "te3.ini";
}

}  // namespace tempest
