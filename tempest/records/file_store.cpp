#include "records/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace tempest {

namespace {

bool WriteAll(int fd, const std::string& content) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += std::size_t(written);
    }
    return true;
}

// Writes the text to a new file beside the target and renames it over the
// target, so the old file stays whole until the new one is complete.
// Nothing when the folder takes no new file.
std::optional<bool> ReplaceFile(const std::filesystem::path& path, const std::string& content) {
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return errno == EACCES ? std::nullopt : std::optional(false);
    struct stat old {};
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// The user may keep the file in a folder of theirs that they protect and
// still allow the program to update it: then only the file itself can be
// written, without the safety of a replace.
bool RewriteInPlace(const std::filesystem::path& path, const std::string& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content) && ftruncate(fd, off_t(content.size())) == 0 && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// The file a chain of links ends at, so that replacing it keeps the links.
std::filesystem::path LinkTarget(std::filesystem::path path) {
    // As many links as the kernel follows before it reports a loop.
    constexpr int kMostLinks = 40;
    std::error_code error;
    for (int i = 0; i < kMostLinks && std::filesystem::is_symlink(path, error); ++i) {
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

}  // namespace

bool StoreFile(const std::filesystem::path& path, const std::string& content) {
    const std::filesystem::path target = LinkTarget(path);
    const std::optional<bool> replaced = ReplaceFile(target, content);
    return replaced ? *replaced : RewriteInPlace(target, content);
}

}  // namespace tempest
