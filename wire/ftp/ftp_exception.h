#pragma once

#include "rtl/exception.h"
#include "rtl/export.h"

namespace cvwire {

// A failing FTP reply; the message is the server's reply line.
class CVWIRE_API FTPException : public Exception {
public:
    using Exception::Exception;
    ~FTPException() override;
};

}  // namespace cvwire
