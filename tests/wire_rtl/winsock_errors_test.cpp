/*
 * Checks the two tables that turn system error numbers into the socket layer's numbers:
 * ErrorFromErrno for errno values and ErrorFromResolver for getaddrinfo results.
 */
#include "rtl/winsock_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

using namespace cvwire::winsock;

TEST(WinsockErrors, ErrnoValuesMapToSocketLayerNumbers) {
    const struct {
        int errnoValue;
        int expected;
    } cases[] = {
        {EWOULDBLOCK, WSAEWOULDBLOCK}, {EINPROGRESS, WSAEWOULDBLOCK}, {ENOTCONN, WSAENOTCONN},
        {ECONNREFUSED, WSAECONNREFUSED}, {ECONNRESET, WSAECONNRESET},   {EPIPE, WSAECONNRESET},
        {EADDRINUSE, WSAEADDRINUSE},     {ETIMEDOUT, WSAETIMEDOUT},     {EMFILE, WSAEMFILE},
        {ENOTSOCK, WSAENOTSOCK},         {EBADF, WSAEBADF},             {0, WSAEOPNOTSUPP},
    };
    // Several errno values share a number: EINPROGRESS maps like EWOULDBLOCK and EPIPE like
    // ECONNRESET. 0 has no entry of its own and gives WSAEOPNOTSUPP.
    for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.errnoValue), c.expected) << c.errnoValue;
}

TEST(WinsockErrors, ResolverResultsMapToHostErrors) {
    const struct {
        int result;
        int expected;
    } cases[] = {
        {0, 0}, {EAI_NONAME, WSAHOST_NOT_FOUND}, {EAI_AGAIN, WSATRY_AGAIN},
        {EAI_FAIL, WSANO_RECOVERY}, {EAI_NODATA, WSANO_DATA}, {EAI_MEMORY, WSAENOBUFS},
    };
    // These cases all pass 0 as the second argument. For EAI_SYSTEM below, that second argument,
    // an errno value, decides the result through the errno mapping.
    for (const auto& c : cases) EXPECT_EQ(ErrorFromResolver(c.result, 0), c.expected) << c.result;
    EXPECT_EQ(ErrorFromResolver(EAI_SYSTEM, ECONNREFUSED), WSAECONNREFUSED);
}
