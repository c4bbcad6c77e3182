/*
 * Keeps the run history as a text file with one record per line. AppendHistoryLine opens the file
 * for appending, adds a newline first when the file does not end in one, and writes the whole
 * record in one write call. ReadHistory reads the file back line by line through ParseHistoryLine.
 * A write failure throws Error, but a read failure only adds German warnings, so a damaged file
 * never stops a reader.
 */
#include "history/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/error.h"

namespace tempest::history {

namespace {

// Closes the descriptor when it leaves scope, so every Fail path after a successful open still
// releases it; copying is deleted so only one object ever closes it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) {
    throw Error("nach " + file.string() + " kann nicht geschrieben werden: " + reason);
}

bool EndsInNewline(int fd) {
    struct stat status {};
    // A failed stat or an empty file counts as ending in a newline, so no separator is added in
    // those cases.
    if (::fstat(fd, &status) != 0 || status.st_size == 0) return true;
    char last = '\n';
    // pread reads at an explicit offset, so O_APPEND and the file position do not matter; a failed
    // read also answers true.
    return ::pread(fd, &last, 1, status.st_size - 1) != 1 || last == '\n';
}

}  // namespace

void AppendHistoryLine(const std::filesystem::path& file, std::string_view line) {
    const Descriptor fd(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd.Get() < 0) Fail(file, std::strerror(errno));
    // Example: a file ending in "...}" from a cut-short append gets "\n" before the new record, so
    // the damaged tail stays on its own line.
    std::string record = EndsInNewline(fd.Get()) ? "" : "\n";
    record.append(line);
    record += '\n';
    ssize_t written = 0;
    do {
        written = ::write(fd.Get(), record.data(), record.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) Fail(file, std::strerror(errno));
    // A part of a line is damage the reader skips; the next append starts afresh.
    if (std::size_t(written) != record.size()) Fail(file, "die Zeile wurde nur zum Teil geschrieben");
}

HistoryRead ReadHistory(const std::filesystem::path& file) {
    HistoryRead read;
    std::error_code missing;
    // The error_code overload does not throw; an error here is treated like a missing file.
    if (!std::filesystem::exists(file, missing)) return read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        read.warnings.push_back("Warnung: Der Verlauf " + file.string() + " ist nicht lesbar");
        return read;
    }
    std::string line;
    // number counts every physical line, blank ones included, so a warning names the line as an
    // editor shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        if (std::optional<HistoryEntry> entry = ParseHistoryLine(line)) {
            read.entries.push_back(std::move(*entry));
        } else {
            read.warnings.push_back("Warnung: " + file.string() + ", Zeile " + std::to_string(number) +
                                    ": beschädigt, übersprungen");
        }
    }
    return read;
}

}  // namespace tempest::history
