#pragma once

#include <string>

#include "common/error.h"

namespace tempest::net {

// A failure at the socket level, numbered as Windows Sockets numbers it; the
// text is "Socket Error # <number>", CR LF and the English description.
class SocketError : public Error {
public:
    explicit SocketError(int number);
    int Number() const { return number_; }

private:
    int number_;
};

inline constexpr int kConnectionRefused = 10061;
inline constexpr int kConnectionTimedOut = 10060;
inline constexpr int kHostNotFound = 11001;

// The Windows Sockets number for an errno value; an errno outside the table
// gives 10053 ("Software caused connection abort.").
int SocketErrorFromErrno(int errnoValue);
// The number for a getaddrinfo result (EAI_SYSTEM consults errnoValue).
int SocketErrorFromResolver(int resolverResult, int errnoValue);
// The English sentence for a number; "Unknown socket error." outside the table.
std::string SocketErrorText(int number);

}  // namespace tempest::net
