/*
 * Translates system error codes into the socket layer's error numbers. Errno values go through a
 * table searched in order, and getaddrinfo results go through a switch.
 */
#include "rtl/winsock_errors.h"

#include <cerrno>
#include <netdb.h>

namespace cvwire::winsock {

namespace {

struct ErrnoRow {
    int errnoValue;
    int wsaError;
};

// Several errno values share one socket-layer error, for example EPERM and EACCES, ENFILE and
// EMFILE, ENOMEM and ENOBUFS.
constexpr ErrnoRow kErrnoRows[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EAGAIN, WSAEWOULDBLOCK},
    // A non-blocking connect under way is reported as "would block" here.
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    // Writing to a connection the peer has dropped.
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
    {ENOTEMPTY, WSAENOTEMPTY},
    {EUSERS, WSAEUSERS},
    {EDQUOT, WSAEDQUOT},
    {ESTALE, WSAESTALE},
    {EREMOTE, WSAEREMOTE},
};

}  // namespace

// A linear search in which the first matching row wins. Duplicate values, such as EWOULDBLOCK and
// EAGAIN where they are equal, do no harm. Any errno absent from the table becomes WSAEOPNOTSUPP.
int ErrorFromErrno(int errnoValue) {
    for (const ErrnoRow& row : kErrnoRows)
        if (row.errnoValue == errnoValue) return row.wsaError;
    return WSAEOPNOTSUPP;
}

// Maps a getaddrinfo result code to a socket-layer error number.
int ErrorFromResolver(int resolverResult, int errnoValue) {
    switch (resolverResult) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_SYSTEM:
        // EAI_SYSTEM carries its real cause in errno, which the caller passes in and which goes
        // through the errno table.
        return ErrorFromErrno(errnoValue);
    default:
        // Every unlisted getaddrinfo code becomes WSANO_RECOVERY.
        return WSANO_RECOVERY;
    }
}

}  // namespace cvwire::winsock
