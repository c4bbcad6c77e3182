#include "net/socket_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace tempest::net {
namespace {

TEST(SocketError, MapsErrnoAndResolverResultsToWindowsSocketsNumbers) {
    struct Case {
        int number;
        int expected;
        const char* text;
    };
    const Case cases[] = {
        {SocketErrorFromErrno(ECONNREFUSED), 10061, "Connection refused."},
        {SocketErrorFromErrno(ETIMEDOUT), 10060, "Connection timed out."},
        {SocketErrorFromErrno(ECONNRESET), 10054, "Connection reset by peer."},
        {SocketErrorFromErrno(EPIPE), 10054, "Connection reset by peer."},
        {SocketErrorFromErrno(EHOSTUNREACH), 10065, "No route to host."},
        {SocketErrorFromErrno(ENETUNREACH), 10051, "Network is unreachable."},
        {SocketErrorFromErrno(EIO), 10053, "Software caused connection abort."},
        {SocketErrorFromResolver(EAI_NONAME, 0), 11001, "Host not found."},
        {SocketErrorFromResolver(EAI_AGAIN, 0), 11002, "Non-authoritative response: Host not found."},
        {SocketErrorFromResolver(EAI_FAIL, 0), 11003, "Non-recoverable error."},
        {SocketErrorFromResolver(EAI_SYSTEM, ECONNREFUSED), 10061, "Connection refused."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expected);
        EXPECT_EQ(test.number, test.expected);
        EXPECT_EQ(SocketError(test.number).what(), "Socket Error # " + std::to_string(test.expected) + "\r\n" + test.text);
    }
    EXPECT_EQ(SocketErrorText(12345), "Unknown socket error.");
}

}  // namespace
}  // namespace tempest::net
