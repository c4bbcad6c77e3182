#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/export.h"
#include "rtl/messages.h"
#include "rtl/winsock_errors.h"

namespace cvwire::winsock {

// The socket layer of the framework: TCP over IPv4 with errors reported as the
// numbers of winsock_errors.h through GetLastError, and notifications posted
// to hidden windows instead of blocking calls.

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;
inline constexpr std::uint32_t kAddressNone = 0xFFFFFFFFu;
inline constexpr std::uint16_t kInternetFamily = 2;

// Notification events; AsyncSelect takes a mask of them.
inline constexpr long FD_READ = 1;
inline constexpr long FD_WRITE = 2;
inline constexpr long FD_OOB = 4;
inline constexpr long FD_ACCEPT = 8;
inline constexpr long FD_CONNECT = 16;
inline constexpr long FD_CLOSE = 32;

// An IPv4 socket address; port and address in network byte order.
struct SockAddrIn {
    std::uint16_t family = kInternetFamily;
    std::uint16_t port = 0;
    std::uint32_t address = 0;
};

struct WSAData {
    std::uint16_t version = 0;      // high byte minor, low byte major
    std::uint16_t highVersion = 0;
    std::string description;
    std::string systemStatus;
    std::uint16_t maxSockets = 0;
    std::uint16_t maxUdpDatagram = 0;
};

// What AsyncGetHostByName writes into the caller's area: the addresses of the
// name, in network byte order.
struct HostLookupResult {
    static constexpr int kMaxAddresses = 32;
    std::uint32_t count = 0;
    std::uint32_t addresses[kMaxAddresses] = {};
};

// Start-up is counted: the layer runs from the first Startup to the matching
// last Cleanup. Every other call fails with WSANOTINITIALISED while it is down.
CVWIRE_API int Startup(std::uint16_t versionRequested, WSAData& data);
CVWIRE_API int Cleanup();

CVWIRE_API int GetLastError();
CVWIRE_API void SetLastError(int error);

enum class SocketType { Stream, Datagram };

// A TCP socket, or a UDP one. A datagram socket with FD_READ selected is
// announced every datagram that arrives, bound or not, connected or not.
CVWIRE_API SOCKET Socket(SocketType type = SocketType::Stream);
CVWIRE_API int CloseSocket(SOCKET s);
// A socket that has notifications connects without blocking: the result is
// SOCKET_ERROR with WSAEWOULDBLOCK and FD_CONNECT reports the outcome.
CVWIRE_API int Connect(SOCKET s, const SockAddrIn& address);
CVWIRE_API int Bind(SOCKET s, const SockAddrIn& address);
CVWIRE_API int Listen(SOCKET s, int backlog);
CVWIRE_API SOCKET Accept(SOCKET s, SockAddrIn* peer);
CVWIRE_API int Send(SOCKET s, const void* data, int length);
// Receives (or with peek, copies without consuming) pending bytes; 0 means the
// peer closed. Re-enables FD_READ.
CVWIRE_API int Recv(SOCKET s, void* buffer, int length, bool peek = false);
// Sends one datagram to the address; returns the bytes sent.
CVWIRE_API int SendTo(SOCKET s, const void* data, int length, const SockAddrIn& to);
// Receives one datagram and its sender; returns its length and re-enables
// FD_READ. A datagram longer than length leaves its first length bytes in the
// buffer and fails with WSAEMSGSIZE; datagramLength, when given, gets its full
// length either way, so a caller can refuse it instead of cutting it.
CVWIRE_API int RecvFrom(SOCKET s, void* buffer, int length, SockAddrIn* from, int* datagramLength = nullptr);
CVWIRE_API int SetLinger(SOCKET s, bool on, std::uint16_t seconds);
// FD_READ (and readiness) only once at least bytes are pending; 1 restores the
// usual behaviour. A peer close is reported regardless.
CVWIRE_API int SetReceiveLowWater(SOCKET s, int bytes);
// True when the peer has closed its side (or the connection failed), so no
// more data will arrive beyond what is pending.
CVWIRE_API bool PeerClosed(SOCKET s);
CVWIRE_API int GetSockName(SOCKET s, SockAddrIn& address);
CVWIRE_API int GetHostName(std::string& name);
// Blocking lookup of a name's IPv4 addresses (network order).
CVWIRE_API int GetHostByName(const std::string& name, std::vector<std::uint32_t>& addresses);
// Address reuse for a socket about to listen, so a restarted server can bind
// while old connections of its port linger.
CVWIRE_API int SetReuseAddress(SOCKET s, bool on);

CVWIRE_API std::uint32_t InetAddr(const std::string& text);
CVWIRE_API std::string InetNtoa(std::uint32_t address);
CVWIRE_API std::uint16_t Htons(std::uint16_t value);
CVWIRE_API std::uint16_t Ntohs(std::uint16_t value);

// Posts msg to the window when an event of the mask occurs, with the socket as
// WParam and MakeSelectLParam(event, error) as LParam. Each event is posted
// once and re-enabled by the call that consumes it (Recv for FD_READ, Accept
// for FD_ACCEPT, Connect for FD_CONNECT); an accept that fails for want of
// descriptors re-enables FD_ACCEPT only once a socket closes or after a short
// back-off; FD_CLOSE comes once, after the
// peer's close, when nothing is left to read (at once after a reset). A mask of 0
// stops the notifications. Makes the socket non-blocking.
CVWIRE_API int AsyncSelect(SOCKET s, HWND window, std::uint32_t msg, long mask);

// Looks the name up on a worker thread and posts msg to the window with the
// request handle as WParam and MakeSelectLParam(0, error) as LParam; the
// HostLookupResult is in buffer when the message arrives. Returns the request
// handle, or 0 with the error set.
CVWIRE_API std::uintptr_t AsyncGetHostByName(HWND window, std::uint32_t msg, const std::string& name,
                                             void* buffer, int bufferLength);
// Withdraws a lookup: its result is not written into the caller's area, and
// its completion is not posted (one already posted still arrives and is to be
// ignored by its handle). Fails with WSAEINVAL for a request that already
// delivered or is unknown.
CVWIRE_API int CancelAsyncRequest(std::uintptr_t handle);

// Where every lookup of names goes: the resolver fills the IPv4 addresses of a
// name (network order) and returns 0 or a socket-layer error number (such as
// WSAHOST_NOT_FOUND). It runs on lookup threads, possibly several at once.
// An empty resolver (the default) asks the system's. Tests install a table so
// that no lookup leaves the machine. Returns the resolver installed before.
using THostResolver = std::function<int(const std::string& name, std::vector<std::uint32_t>& addresses)>;
CVWIRE_API THostResolver SetHostResolver(THostResolver resolver);

}  // namespace cvwire::winsock
