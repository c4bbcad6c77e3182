#pragma once

#include <functional>
#include <string>

#include "rtl/export.h"

namespace cvwire {

// Called with the name a part is about to be written under; may change it.
using TVarFileNameEvent = std::function<void(std::string& fileName)>;

// Where the parts taken out of a message go.
class CVWIRE_API TMailPartStore {
public:
    virtual ~TMailPartStore();
    // Stores one part, text being its lines as received (each ending in CR LF)
    // and encoding its transfer encoding. name is a safe base name; the store
    // offers it to beforeWrite and returns the name it actually wrote.
    virtual std::string Store(const std::string& text, const std::string& name, const std::string& encoding,
                              const TVarFileNameEvent& beforeWrite) = 0;
};

// Stores parts as files in one folder: the lines go into a temporary file
// "Temp" + k + ".mme", which is decoded (Base64; uuencode for "X-UUENCODE")
// into the named file or, for any other encoding, renamed to it. No file is
// ever replaced: every file is created exclusively, a taken name moves on to
// name_1.ext, name_2.ext, ...
class CVWIRE_API TMailPartFolder : public TMailPartStore {
public:
    using TStatus = std::function<void(const std::string& text)>;

    // folder is "" (the current folder) or ends with "/".
    TMailPartFolder(std::string folder, TStatus status);
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    std::string Store(const std::string& text, const std::string& name, const std::string& encoding,
                      const TVarFileNameEvent& beforeWrite) override;

private:
    std::string WriteTemporary(const std::string& text);

    std::string folder_;
    TStatus status_;
};

}  // namespace cvwire
