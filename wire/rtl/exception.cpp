#include "rtl/exception.h"

#include <utility>

namespace cvwire {

Exception::Exception(std::string message) : message_(std::move(message)) {}

// Out-of-line destructors anchor each class's type information in the library,
// so a host catching by type sees one identity across the shared-object boundary.
Exception::~Exception() = default;
EStreamError::~EStreamError() = default;
EReadError::~EReadError() = default;
EWriteError::~EWriteError() = default;
EFCreateError::~EFCreateError() = default;
EFOpenError::~EFOpenError() = default;
EStringListError::~EStringListError() = default;

const char* Exception::what() const noexcept { return message_.c_str(); }

}  // namespace cvwire
