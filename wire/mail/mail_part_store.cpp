/*
 * Keeps the parts of a message as files in a folder. Store first writes the received lines to a
 * fresh temporary file, then lets a handler see and change the target name. It then either renames
 * the temporary file to a free numbered name or decodes it into a newly created file. Each file
 * here is created exclusively, so no existing file is opened or replaced.
 */
#include "mail/mail_part_store.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "rtl/exception.h"
#include "rtl/stream.h"
#include "socket/uu_processor.h"

namespace cvwire {
namespace {

// Shared by every component of the program; atomic, not locked, because an
// event handler may start another retrieval on the same thread.
std::atomic<unsigned> temporaryCounter{0};

constexpr int kMaxTemporaryAttempts = 100000;

}  // namespace

TMailPartStore::~TMailPartStore() = default;

TMailPartFolder::TMailPartFolder(std::string folder, TStatus status)
    : folder_(std::move(folder)), status_(std::move(status)) {}

std::string TMailPartFolder::WriteTemporary(const std::string& text) {
    for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
        // The counter only grows, so every attempt tries a new name; names already taken, for
        // instance by another process, are skipped.
        const std::string path = folder_ + "Temp" + std::to_string(++temporaryCounter) + ".mme";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        // The empty file is created exclusively first and then reopened through TFileStream to
        // write the text.
        if (fd < 0) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
        ::close(fd);
        TFileStream file(path, fmOpenWrite);
        file.WriteBuffer(text.data(), text.size());
        return path;
    }
    throw EFCreateError("Cannot create file \"" + folder_ + "Temp.mme\". " + std::strerror(EEXIST));
}

std::string TMailPartFolder::Store(const std::string& text, const std::string& name, const std::string& encoding,
                                   const TVarFileNameEvent& beforeWrite) {
    const std::string temporary = WriteTemporary(text);
    std::string wanted = name;
    // Offer the handler the name the file will get, as far as can be told now.
    for (int i = 0;; ++i) {
        const std::string candidate = NumberedFileName(name, i);
        if (::access((folder_ + candidate).c_str(), F_OK) != 0) {
            wanted = candidate;
            break;
        }
    }
    // The handler may change wanted, and the changed name is what gets written or numbered
    // further.
    if (beforeWrite) beforeWrite(wanted);
    const bool uuencoded = encoding.find("X-UUENCODE") != std::string::npos;
    // "X-UUENCODE" must match exactly while "base64" matches in any case; any other encoding
    // leaves the text as received, and the temporary file itself becomes the part.
    if (!uuencoded && !ContainsText(encoding, "base64")) return RenameUnique(temporary, folder_, wanted);
    if (status_) status_("Decodieren der Datei");
    // The target is created empty first, so the decoder writes only into a file this call made.
    const std::string written = CreateUniqueFile(folder_, wanted);
    TFileStream in(temporary, fmOpenRead);
    TFileStream out(folder_ + written, fmOpenWrite);
    TCVUUProcessor processor;
    // uuCode for uuencoded text, uuMime otherwise, which here means Base64.
    processor.Method = uuencoded ? UUMethods::uuCode : UUMethods::uuMime;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.Decode();
    return written;
}

}  // namespace cvwire
