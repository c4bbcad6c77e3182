#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "rtl/component.h"
#include "rtl/exception.h"
#include "rtl/export.h"
#include "rtl/messages.h"
#include "rtl/notify_event.h"
#include "rtl/stream.h"
#include "rtl/winsock.h"
#include "socket/sock_events.h"

namespace cvwire {

// A failure of the UDP component; the message is the text given with it.
class CVWIRE_API UDPSockError : public Exception {
public:
    using Exception::Exception;
    ~UDPSockError() override;
};

using TOnReceive = std::function<void(TComponent* sender, int numberBytes, const std::string& fromIP, int port)>;
using TStreamInvalid = std::function<void(bool& handled, TStream& stream)>;
// The handler may point buffer at other characters and change length.
using TBuffInvalid = std::function<void(bool& handled, std::span<char>& buffer, int& length)>;

// Sends and receives single UDP datagrams of up to kMaxDatagram bytes over
// IPv4 (no broadcast), with a socket bound to LocalPort. Incoming datagrams are
// announced by OnDataReceived; ReadStream or ReadBuffer copy them out.
//
// Stored properties take effect in Loaded, which binds the socket: a TCVUDP
// made in code runs it with EndLoad() once its properties are set (or with
// SetLocalPort at any time). Everything runs on the thread that made it.
class CVWIRE_API TCVUDP : public TComponent {
public:
    static constexpr int kMaxDatagram = 2048;
    static constexpr std::size_t kMaxHostName = 127;
    static constexpr int kLookupAreaSize = 1024;
    static constexpr std::uint32_t kSocketMessage = WM_USER + 101;

    // Raises UDPSockError "Unbekannte Fehlernummer " and the code when the
    // socket layer or the socket cannot be set up (after OnError).
    explicit TCVUDP(TComponent* owner);
    ~TCVUDP() override;

    // Stored properties.
    std::string RemoteHost;   // dotted IPv4 address or host name, at most kMaxHostName characters
    int RemotePort = 0;
    std::string BindAddress;  // local address to bind; empty = any
    int ReportLevel = 1;
    TOnReceive OnDataReceived;
    TNotifyEvent OnDataSend;
    TOnStatus OnStatus;
    THandlerEvent OnInvalidHost;
    TStreamInvalid OnStreamInvalid;
    TBuffInvalid OnBufferInvalid;
    TOnErrorEvent OnError;

    // Set by the application (from a handler or a timer) to stop a host
    // lookup, which has no time-out; cleared by every send.
    std::atomic<bool> LookupAborted{false};

    // Public state.
    std::string Status;
    int LastErrorNo = 0;
    int ReceivedLength = 0;  // bytes of the last datagram; 0 after a failed receive

    int LocalPort() const { return localPort_; }
    // Closes the socket, makes a new one and binds it to port at once (while
    // loading, Loaded binds it). Raises UDPSockError when the new socket
    // cannot be made or bound (after OnError).
    void SetLocalPort(int port);
    // The port the socket is bound to (the platform's choice for LocalPort 0); 0 when unbound.
    int BoundPort() const;

    // Send the stream (from its start) or the first length characters of
    // buffer as one datagram to RemoteHost:RemotePort, then OnDataSend.
    // Empty input is offered once to OnStreamInvalid / OnBufferInvalid; then,
    // and for input over kMaxDatagram (or over the buffer), Exception
    // "Ungültiger Stream" / "Ungültiger Puffer". Raise UDPSockError "Host-Lookup
    // abgebrochen" (lookup failed or aborted), "Null Externe Adresse", or the
    // error text of a failed send.
    void SendStream(TStream& stream);
    void SendBuffer(std::span<char> buffer, int length);

    // Write the last datagram at the stream's position, then set it to 0.
    void ReadStream(TStream& stream);
    // Copies the last datagram (as much as fits); length := bytes copied.
    void ReadBuffer(std::span<char> buffer, int& length);

    void StatusMessage(std::uint8_t level, const std::string& text);
    // A non-zero code with an empty message becomes "Unbekannte Fehlernummer " and the code.
    void SocketErrorStr(std::uint16_t code, std::string& message);

protected:
    // Binds the socket to BindAddress:LocalPort and asks for read
    // notifications; a failed bind is reported through OnError.
    void Loaded() override;

private:
    static LRESULT WindowProcedure(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
    void WndProc(const TMessage& message);
    void ProcessIncomingData();
    // Clears LookupAborted, resolves RemoteHost, sets the remote port.
    void PrepareRemote();
    void ResolveRemoteHost();
    // One lookup by name; false when it failed.
    bool LookUp(const std::string& name);
    // Sends the first length bytes of the send buffer; OnDataSend on success.
    void SendDatagram(int length);
    // Checks the last socket error: unless it is "would block", reports it
    // (OnError) and, when raise is set, raises UDPSockError with its text.
    // Returns the text (empty for "would block").
    std::string ErrorManager(bool raise);
    // Starts this component's socket layer and makes a datagram socket.
    void OpenSocket(bool dontLinger);
    void CloseSocket();
    // Binds and asks for read notifications; the error text, empty on success.
    std::string BindAndListen();

    winsock::SOCKET socket_ = winsock::INVALID_SOCKET;
    HWND window_ = 0;
    bool initDone_ = false;
    bool layerStarted_ = false;
    int localPort_ = 0;
    winsock::SockAddrIn remoteAddress_;
    std::uintptr_t lookupRequest_ = 0;  // 0: no lookup waits
    bool lookupDone_ = false;
    bool lookupOK_ = false;
    std::uint32_t lookupAddress_ = 0;
    std::unique_ptr<char[]> lookupArea_;
    std::unique_ptr<char[]> receiveBuffer_;
    std::unique_ptr<char[]> sendBuffer_;
};

}  // namespace cvwire
