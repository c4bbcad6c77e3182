/*
 * Backs TFileStream with a POSIX descriptor. The constructor opens or creates the file and throws
 * a stream exception naming the file and the system's reason. Open, read and write retry calls
 * that a signal interrupted. Read and Write loop until the whole count has moved, and Read stops
 * early only at end of file. The destructor closes the descriptor when it is open.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/exception.h"
#include "rtl/stream.h"

namespace cvwire {
namespace {

constexpr unsigned kAccessMask = 0x0003;

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

std::string Reason(int error) { return std::strerror(error); }

int OpenFlags(unsigned mode) {
    // fmCreate is matched exactly and always truncates. Other modes count only through their
    // access bits, and an unknown access value opens read-only.
    if (mode == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
    switch (mode & kAccessMask) {
        case fmOpenWrite: return O_WRONLY;
        case fmOpenReadWrite: return O_RDWR;
        default: return O_RDONLY;
    }
}

int Whence(int origin) {
    switch (origin) {
        case soFromBeginning: return SEEK_SET;
        case soFromCurrent: return SEEK_CUR;
        case soFromEnd: return SEEK_END;
        default: throw EStreamError("Invalid seek origin = " + std::to_string(origin));
    }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fileName_(fileName) {
    const bool creating = mode == fmCreate;
    do {
        fd_ = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    // errno is captured now, before fstat or close can overwrite it.
    int error = fd_ < 0 ? errno : 0;
    // A directory opens for reading on this platform; a file stream on it is no use.
    struct stat info {};
    if (error == 0 && ::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        error = EISDIR;
    }
    if (error == 0) return;
    // The exception type depends only on whether the mode was fmCreate, so failing to open an
    // existing file for writing raises EFOpenError.
    if (creating) throw EFCreateError("Cannot create file " + Quoted(fileName) + ". " + Reason(error));
    throw EFOpenError("Cannot open file " + Quoted(fileName) + ". " + Reason(error));
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes + done, count - done);
        // End of file: the caller gets fewer bytes than it asked for, possibly zero.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EReadError("Cannot read file " + Quoted(fileName_) + ". " + Reason(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EWriteError("Cannot write file " + Quoted(fileName_) + ". " + Reason(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
    // Whence throws for an unknown origin before the descriptor is touched.
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), Whence(origin));
    if (at < 0) throw EStreamError("Seek error in file " + Quoted(fileName_) + ". " + Reason(errno));
    return static_cast<std::int64_t>(at);
}

std::int64_t TFileStream::Size() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        throw EStreamError("Cannot query file " + Quoted(fileName_) + ". " + Reason(errno));
    return static_cast<std::int64_t>(info.st_size);
}

void TFileStream::SetSize(std::int64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw EStreamError("Cannot resize file " + Quoted(fileName_) + ". " + Reason(errno));
}

}  // namespace cvwire
