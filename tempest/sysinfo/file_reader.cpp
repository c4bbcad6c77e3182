/*
 * Reads a whole file through a raw descriptor into a buffer the caller keeps, re-reading from the
 * start into a larger buffer while a read fills it. ReadInto opens the file, reads until end of
 * file or the buffer's end, and closes it through FileDescriptor. ReusableFileReader::Read loops
 * on that outcome, and ReadTextFile copies one result out of a throwaway reader.
 */
#include "sysinfo/file_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace tempest::sysinfo {
namespace {

enum class ReadOutcome { Complete, BufferFull, Failed };

class FileDescriptor {
public:
    // A failed open leaves fd_ negative; get() hands that on and the destructor skips closing it.
    explicit FileDescriptor(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

ReadOutcome ReadInto(const char* path, std::string& buffer, std::size_t& length) {
    FileDescriptor file(path);
    if (file.get() < 0) return ReadOutcome::Failed;
    length = 0;
    while (length < buffer.size()) {
        const ssize_t got = ::read(file.get(), buffer.data() + length, buffer.size() - length);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadOutcome::Failed;
        }
        // Only a zero-byte read before the buffer is full counts as complete, so a file exactly as
        // large as the buffer comes back BufferFull and is read again into a buffer 4096 bytes
        // larger.
        if (got == 0) return ReadOutcome::Complete;
        length += static_cast<std::size_t>(got);
    }
    return ReadOutcome::BufferFull;
}

}  // namespace

ReusableFileReader::ReusableFileReader() : buffer_(kInitialSize, '\0') {}

std::optional<std::string_view> ReusableFileReader::Read(const char* path) {
    for (;;) {
        std::size_t length = 0;
        switch (ReadInto(path, buffer_, length)) {
            case ReadOutcome::Complete: return std::string_view(buffer_.data(), length);
            case ReadOutcome::Failed: return std::nullopt;
            case ReadOutcome::BufferFull:
                if (buffer_.size() + kGrowthStep > kMaximumSize) return std::nullopt;
                buffer_.resize(buffer_.size() + kGrowthStep);
                break;
        }
    }
}

std::optional<std::string> ReadTextFile(const char* path) {
    ReusableFileReader reader;
    const auto text = reader.Read(path);
    if (!text) return std::nullopt;
    return std::string(*text);
}

}  // namespace tempest::sysinfo
