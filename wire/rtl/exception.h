#pragma once

#include <exception>
#include <string>

#include "rtl/export.h"

namespace cvwire {

// Base of every exception the library raises; carries the text shown to the user.
class CVWIRE_API Exception : public std::exception {
public:
    explicit Exception(std::string message);
    ~Exception() override;

    const char* what() const noexcept override;
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// Stream failures: short reads and writes, files that cannot be created or opened.
class CVWIRE_API EStreamError : public Exception {
public:
    using Exception::Exception;
    ~EStreamError() override;
};

class CVWIRE_API EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
    ~EReadError() override;
};

class CVWIRE_API EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
    ~EWriteError() override;
};

class CVWIRE_API EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
    ~EFCreateError() override;
};

class CVWIRE_API EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
    ~EFOpenError() override;
};

// Misuse of a string list: bad index, insert into a sorted list, refused duplicate.
class CVWIRE_API EStringListError : public Exception {
public:
    using Exception::Exception;
    ~EStringListError() override;
};

}  // namespace cvwire
