/*
 * Turns names found in messages into names that stay in one folder, and creates or moves files
 * under them without replacing anything. SafeFileName cleans a name and NumberedFileName builds
 * its numbered alternatives. FirstFree walks those alternatives with an attempt that must itself
 * fail on a taken name, so checking a name and taking it are one step. CreateUniqueFile and
 * RenameUnique differ only in that attempt.
 */
#include "mail/mail_file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "rtl/exception.h"

namespace cvwire {
namespace {

// A clash this many times in a row means something else is wrong.
constexpr int kMaxNumberedAttempts = 100000;

// An extension this long is part of the name, not a type to keep.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Cuts text to at most bytes, not inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// Tries NumberedFileName(name, 0), 1, ... with attempt until it succeeds; an
// attempt returns 0, EEXIST for a taken name, or another errno.
std::string FirstFree(std::string_view name, const std::string& what,
                      const std::function<int(const std::string&)>& attempt) {
    for (int i = 0; i < kMaxNumberedAttempts; ++i) {
        const std::string candidate = NumberedFileName(name, i);
        const int error = attempt(candidate);
        if (error == 0) return candidate;
        // Any error but EEXIST ends the search at once, naming the candidate that failed.
        if (error != EEXIST) throw EFCreateError("Cannot create file \"" + what + candidate + "\". " + std::strerror(error));
    }
    // After kMaxNumberedAttempts clashes in a row the error names the unnumbered name.
    throw EFCreateError("Cannot create file \"" + what + std::string(name) + "\". " + std::strerror(EEXIST));
}

}  // namespace

std::string AttachFolder(std::string_view path) {
    std::string folder(path);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string NamePart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string SafeFileName(std::string_view name, std::string_view defaultName) {
    // Both separators count, so "dir\x.txt" also comes down to "x.txt".
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) name = name.substr(separator + 1);
    std::string clean;
    for (const char c : name)
        if (!IsControl(static_cast<unsigned char>(c))) clean += c;
    // Dots are stripped after control characters are dropped, so "." and ".." end up empty and
    // give defaultName, and no name that is returned starts with a dot.
    const std::size_t firstKept = clean.find_first_not_of('.');
    clean.erase(0, firstKept == std::string::npos ? clean.size() : firstKept);
    if (clean.empty()) return std::string(defaultName);
    if (clean.size() <= kMaxSafeFileNameBytes) return clean;
    // Example: a 250-byte name ending in ".pdf" keeps its 4-byte extension and cuts the stem to
    // 196 bytes, 200 in all; an extension longer than 32 bytes counts as stem and is cut with it.
    const std::size_t dot = clean.rfind('.');
    const std::string_view extension =
        dot != std::string::npos && clean.size() - dot <= kMaxKeptExtensionBytes ? std::string_view(clean).substr(dot)
                                                                                 : std::string_view();
    const std::string_view stem = std::string_view(clean).substr(0, clean.size() - extension.size());
    return std::string(CutUtf8(stem, kMaxSafeFileNameBytes - extension.size())) + std::string(extension);
}

std::string NumberedFileName(std::string_view name, int i) {
    if (i == 0) return std::string(name);
    // Splits at the last dot: "a.tar.gz" with i = 2 gives "a.tar_2.gz".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name) + "_" + std::to_string(i);
    return std::string(name.substr(0, dot)) + "_" + std::to_string(i) + std::string(name.substr(dot));
}

std::string CreateUniqueFile(const std::string& folder, std::string_view name) {
    return FirstFree(name, folder, [&folder](const std::string& candidate) {
        // O_CREAT with O_EXCL fails with EEXIST on a taken name instead of opening it; O_NOFOLLOW
        // refuses a symbolic link as the last component.
        const int fd = ::open((folder + candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    });
}

std::string RenameUnique(const std::string& source, const std::string& folder, std::string_view name) {
    // The source name is unlinked only after the link succeeded, so on failure the file stays
    // where it was.
    return FirstFree(name, folder, [&source, &folder](const std::string& candidate) {
        // A hard link fails on an existing name instead of replacing it.
        if (::link(source.c_str(), (folder + candidate).c_str()) != 0) return errno;
        ::unlink(source.c_str());
        return 0;
    });
}

}  // namespace cvwire
