/*
 * Wraps one datagram socket in a component whose notifications arrive through a hidden window. The
 * constructor starts the socket layer, Loaded or SetLocalPort binds and asks for read events, and
 * WndProc either receives a datagram or completes a host lookup. Sends copy their input into
 * sendBuffer_, resolve RemoteHost as a dotted address or else by a message-pumping lookup, and
 * send one datagram. Errors pass through ErrorManager, which reports to OnError and raises only
 * when asked.
 */
#include "protocols/udp_component.h"

#include <algorithm>
#include <cstring>

#include "rtl/application.h"
#include "rtl/window.h"

namespace cvwire {

using namespace winsock;

namespace {

constexpr std::uint16_t kSocketLayerVersion = 0x0101;
constexpr const char* kWindowClass = "UdpWindowClass";
constexpr const char* kMsgWinsock = "Winsock wird initialisiert";
constexpr const char* kMsgLookup = "Host-Lookup abgebrochen";
constexpr const char* kMsgData = "Daten werden gesendet";
constexpr const char* kMsgInvalidStream = "Ungültiger Stream";
constexpr const char* kMsgErrorCheck = "Überprüfung eines Fehlers im Fehler-Manager";
constexpr const char* kMsgUnknownError = "Unbekannte Fehlernummer ";
constexpr const char* kMsgReadingError = "Fehlermeldung wird gelesen";
constexpr const char* kErrAddress = "Null Externe Adresse";
constexpr const char* kErrBuffer = "Ungültiger Puffer";

}  // namespace

UDPSockError::~UDPSockError() = default;

LRESULT TCVUDP::WindowProcedure(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // The window's data is set just after creation, and initDone_ is true only from the end of the
    // constructor to the start of the destructor, so messages outside that span go to the default
    // procedure.
    auto* component = static_cast<TCVUDP*>(GetWindowData(window));
    if (component == nullptr || !component->initDone_ || msg != kSocketMessage)
        return DefWindowProc(window, msg, wParam, lParam);
    try {
        component->WndProc(TMessage{msg, wParam, lParam, 0});
    } catch (...) {
        // A notification has no caller: what a handler raised goes to the application.
        Application().HandleException(component);
    }
    return 0;
}

TCVUDP::TCVUDP(TComponent* owner)
    : TComponent(owner),
      lookupArea_(std::make_unique<char[]>(kLookupAreaSize)),
      receiveBuffer_(std::make_unique<char[]>(kMaxDatagram)),
      sendBuffer_(std::make_unique<char[]>(kMaxDatagram)) {
    // The function-local static registers the window class once per process, however many
    // components are made.
    static const bool registered = RegisterWindowClass(kWindowClass, WindowProcedure);
    (void)registered;
    window_ = CreateHiddenWindow(kWindowClass);
    SetWindowData(window_, this);
    StatusMessage(8, kMsgWinsock);
    try {
        // A constructor that throws runs no destructor, so the window is destroyed here before
        // rethrowing.
        OpenSocket(true);
    } catch (...) {
        DestroyWindow(window_);
        throw;
    }
    initDone_ = true;
}

TCVUDP::~TCVUDP() {
    Destroying();
    initDone_ = false;
    DestroyWindow(window_);
    CloseSocket();
}

void TCVUDP::OpenSocket(bool dontLinger) {
    WSAData data;
    // A failed start raises through ErrorManager(true), so layerStarted_ is set only once the
    // layer is up, and CloseSocket calls Cleanup only then.
    if (const int error = Startup(kSocketLayerVersion, data); error != 0) {
        SetLastError(error);
        ErrorManager(true);
    }
    layerStarted_ = true;
    socket_ = Socket(SocketType::Datagram);
    if (socket_ == INVALID_SOCKET) {
        const int error = GetLastError();
        // The error code is read before Cleanup and set again after it, so ErrorManager reports
        // the socket failure rather than anything Cleanup leaves behind.
        Cleanup();
        layerStarted_ = false;
        SetLastError(error);
        ErrorManager(true);
    }
    // Meaningless for datagrams, but asked for on the first socket all the same.
    if (dontLinger) SetLinger(socket_, false, 0);
}

void TCVUDP::CloseSocket() {
    if (socket_ != INVALID_SOCKET) winsock::CloseSocket(socket_);
    socket_ = INVALID_SOCKET;
    if (layerStarted_) Cleanup();
    layerStarted_ = false;
}

std::string TCVUDP::BindAndListen() {
    SockAddrIn local;
    local.port = Htons(static_cast<std::uint16_t>(localPort_));
    local.address = BindAddress.empty() ? 0 : InetAddr(BindAddress);
    std::string error;
    if (Bind(socket_, local) != 0) error = ErrorManager(false);
    AsyncSelect(socket_, window_, kSocketMessage, FD_READ);
    return error;
}

void TCVUDP::Loaded() {
    TComponent::Loaded();
    if (InState(ComponentState::Designing)) return;
    // SetLocalPort bound it already: binding twice would only fail.
    if (BoundPort() != 0) return;
    // A failed bind was reported through OnError; there is no caller to raise to.
    BindAndListen();
}

void TCVUDP::SetLocalPort(int port) {
    // A new port needs a new socket, because a socket that is already bound cannot be bound again;
    // OpenSocket(false) skips the linger setting.
    CloseSocket();
    OpenSocket(false);
    localPort_ = port;
    // While loading, Loaded binds once all stored properties are set.
    if (InState(ComponentState::Designing) || InState(ComponentState::Loading)) return;
    if (const std::string error = BindAndListen(); !error.empty()) throw UDPSockError(error);
}

int TCVUDP::BoundPort() const {
    SockAddrIn local;
    if (socket_ == INVALID_SOCKET || GetSockName(socket_, local) != 0) return 0;
    return Ntohs(local.port);
}

void TCVUDP::StatusMessage(std::uint8_t level, const std::string& text) {
    // Only levels up to ReportLevel are shown. With the default of 1, the levels 2, 8 and 16 used
    // in this file are all dropped.
    if (ReportLevel < level) return;
    Status = text;
    if (!OnStatus) return;
    try {
        OnStatus(this, Status);
    } catch (...) {
        // A failing status display must not break the operation it reports on.
    }
}

void TCVUDP::SocketErrorStr(std::uint16_t code, std::string& message) {
    if (code != 0 && message.empty()) message = kMsgUnknownError + std::to_string(code);
    StatusMessage(8, kMsgReadingError + message);
}

std::string TCVUDP::ErrorManager(bool raise) {
    StatusMessage(16, kMsgErrorCheck);
    LastErrorNo = GetLastError();
    if (LastErrorNo == WSAEWOULDBLOCK) return "";
    std::string message;
    SocketErrorStr(static_cast<std::uint16_t>(LastErrorNo), message);
    if (OnError) OnError(this, static_cast<std::uint16_t>(LastErrorNo), message);
    if (raise) throw UDPSockError(message);
    return message;
}

void TCVUDP::WndProc(const TMessage& message) {
    // Read events and lookup completions share one message number. Any event other than FD_READ is
    // taken as a lookup completion and matched against the waiting request's handle.
    if (SelectEvent(message.LParam) == FD_READ) {
        ProcessIncomingData();
        return;
    }
    // A lookup completion; one of an earlier, abandoned lookup is stale.
    if (lookupRequest_ == 0 || message.WParam != lookupRequest_) return;
    lookupDone_ = true;
    lookupOK_ = SelectError(message.LParam) == 0;
    // Taken now: a stale completion dispatched later rewrites the area.
    const auto* result = reinterpret_cast<const HostLookupResult*>(lookupArea_.get());
    lookupAddress_ = lookupOK_ && result->count > 0 ? result->addresses[0] : 0;
}

void TCVUDP::ProcessIncomingData() {
    SockAddrIn from;
    const int got = RecvFrom(socket_, receiveBuffer_.get(), kMaxDatagram, &from);
    if (got < 0) {
        // Runs inside a notification: report, raise nothing, announce nothing.
        ReceivedLength = 0;
        ErrorManager(false);
        return;
    }
    ReceivedLength = got;
    // receiveBuffer_ and ReceivedLength keep this datagram until the next read event, so
    // OnDataReceived handlers copy it out with ReadStream or ReadBuffer.
    if (OnDataReceived) OnDataReceived(this, got, InetNtoa(from.address), Ntohs(from.port));
}

bool TCVUDP::LookUp(const std::string& name) {
    lookupDone_ = false;
    lookupOK_ = false;
    // The completion arrives as a window message, so the loop below pumps messages until WndProc
    // sets lookupDone_ or the application sets LookupAborted. A zero handle means the lookup never
    // started.
    lookupRequest_ = AsyncGetHostByName(window_, kSocketMessage, name, lookupArea_.get(), kLookupAreaSize);
    if (lookupRequest_ == 0) return false;
    while (!lookupDone_ && !LookupAborted) Application().ProcessMessages();
    // Given up on: its result must not land in the area later.
    if (!lookupDone_) CancelAsyncRequest(lookupRequest_);
    lookupRequest_ = 0;
    if (LookupAborted) throw UDPSockError(kMsgLookup);
    if (!lookupOK_ || lookupAddress_ == 0) return false;
    remoteAddress_.address = lookupAddress_;
    return true;
}

void TCVUDP::ResolveRemoteHost() {
    remoteAddress_.address = 0;
    for (int failures = 0;; ++failures) {
        // A longer name would be cut short and name another host.
        const bool fits = RemoteHost.size() <= kMaxHostName;
        if (fits) {
            // A dotted address is used as it is; only a text that InetAddr rejects goes to the
            // lookup.
            const std::uint32_t dotted = InetAddr(RemoteHost);
            if (dotted != kAddressNone) {
                remoteAddress_.address = dotted;
                return;
            }
            if (LookUp(RemoteHost)) return;
        }
        // OnInvalidHost gets one chance. If it sets handled, resolving runs once more with
        // whatever RemoteHost holds then, and a second failure raises.
        if (failures > 0 || !OnInvalidHost) throw UDPSockError(kMsgLookup);
        bool handled = false;
        OnInvalidHost(handled);
        if (!handled) throw UDPSockError(kMsgLookup);
    }
}

void TCVUDP::PrepareRemote() {
    LookupAborted = false;
    ResolveRemoteHost();
    if (remoteAddress_.address == 0) throw UDPSockError(kErrAddress);
    StatusMessage(2, kMsgData);
    remoteAddress_.family = kInternetFamily;
    remoteAddress_.port = Htons(static_cast<std::uint16_t>(RemotePort));
}

void TCVUDP::SendDatagram(int length) {
    if (SendTo(socket_, sendBuffer_.get(), length, remoteAddress_) < 0) {
        ErrorManager(true);
        return;  // would block: the datagram was dropped
    }
    if (OnDataSend) OnDataSend(this);
}

void TCVUDP::SendStream(TStream& stream) {
    // An empty stream is offered to OnStreamInvalid once. If the handler fills it and sets
    // handled, the loop ends and the send goes on; otherwise the next pass raises.
    for (int pass = 0; stream.Size() == 0; ++pass) {
        if (pass > 0 || !OnStreamInvalid) throw Exception(kMsgInvalidStream);
        bool handled = false;
        OnStreamInvalid(handled, stream);
        if (!handled) throw Exception(kMsgInvalidStream);
    }
    // One datagram of the send buffer's size; a larger one is not cut.
    if (stream.Size() > kMaxDatagram) throw Exception(kMsgInvalidStream);
    PrepareRemote();
    stream.SetPosition(0);
    // Example: a 100-byte stream passes the 2048 check, is read from position 0, and goes out as
    // one 100-byte datagram.
    const auto got = stream.Read(sendBuffer_.get(), static_cast<std::size_t>(kMaxDatagram));
    SendDatagram(static_cast<int>(got));
}

void TCVUDP::SendBuffer(std::span<char> buffer, int length) {
    for (int pass = 0; std::max(length, 0) == 0; ++pass) {
        if (pass > 0 || !OnBufferInvalid) throw Exception(kErrBuffer);
        bool handled = false;
        OnBufferInvalid(handled, buffer, length);
        if (!handled) throw Exception(kErrBuffer);
    }
    // The handler may have replaced buffer and length, so the length is checked against both the
    // datagram limit and the buffer before memcpy reads from it.
    if (length > kMaxDatagram || static_cast<std::size_t>(length) > buffer.size()) throw Exception(kErrBuffer);
    PrepareRemote();
    std::memcpy(sendBuffer_.get(), buffer.data(), static_cast<std::size_t>(length));
    SendDatagram(length);
}

void TCVUDP::ReadStream(TStream& stream) {
    // The datagram is written at the stream's current position, then the position is rewound so
    // the caller reads from the start.
    stream.WriteBuffer(receiveBuffer_.get(), static_cast<std::size_t>(ReceivedLength));
    stream.SetPosition(0);
}

void TCVUDP::ReadBuffer(std::span<char> buffer, int& length) {
    const auto copied = std::min(static_cast<std::size_t>(ReceivedLength), buffer.size());
    std::memcpy(buffer.data(), receiveBuffer_.get(), copied);
    length = static_cast<int>(copied);
}

}  // namespace cvwire
