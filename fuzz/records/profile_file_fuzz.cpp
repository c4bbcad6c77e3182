// Feeds arbitrary text to the te3.ini reader and writer. Whatever the file
// held, a value written must read back unchanged and the other keys' values
// must survive the write.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "records/profile_file.h"

namespace {

const std::string& FilePath() {
    // In memory: every write ends with an fsync.
    static const std::string path = "/dev/shm/profile_fuzz_" + std::to_string(getpid()) + ".ini";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << text;
    const tempest::ProfileFile file(FilePath());

    const std::string nickBefore = file.ReadString("reg", "nick", "<none>");
    file.ReadInteger("results", "precord", 0);
    file.WriteInteger("results", "precord", 40048);
    fuzz::Check(file.ReadInteger("results", "precord", 0) == 40048);
    fuzz::Check(file.ReadString("reg", "nick", "<none>") == nickBefore);
    return 0;
}
