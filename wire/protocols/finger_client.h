#pragma once

#include <cstddef>
#include <string>

#include "protocols/simple_client.h"
#include "rtl/export.h"

namespace cvwire {

// Asks a Finger server (RFC 1288) about a user; connects and disconnects
// around each request.
class CVWIRE_API TCVFinger : public TCVSimpleClient {
public:
    // A server that keeps talking is cut off here.
    static constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

    explicit TCVFinger(TComponent* owner);
    ~TCVFinger() override;

    std::string User;  // empty: the server's list of users

    // The server's whole answer, lines with their terminators, up to
    // kMaxReplyBytes. Empty at design time or while loading. Raises Connect's
    // errors, Exception "Zeilenumbruch im Text nicht erlaubt" for a User with
    // CR or LF, and EAbortError "Socket-Capture abgebrochen" on Cancel or when
    // the answer has not ended within TimeOut (0 = no limit).
    std::string GetFingerString();
};

}  // namespace cvwire
