/*
 * Provides the base socket component, which owns a hidden window whose procedure routes socket and
 * lookup notifications into Wndproc, a thread timer for time-outs, a buffer, a lookup area and,
 * unless built without one, a socket registered for notifications. Operations such as
 * ResolveRemoteHost and Connect start an asynchronous request, arm the timer and pump messages
 * through WaitFor until Wndproc, TimerFired or Cancel sets a flag they test. The first component
 * to initialise starts the socket layer and the last to go shuts it down, counted under a mutex.
 * Errors go through ErrorManager, which throws, or SetWSAError, which only reports; both look up a
 * text in WinsockMessage and raise OnError.
 */
#include "socket/raraduder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "rtl/application.h"
#include "rtl/range_error.h"
#include "rtl/window.h"

namespace cvwire {

using namespace winsock;

namespace {

// The requested layer version, high byte major and low byte minor, as HighDotLow prints it.
constexpr std::uint16_t kSocketLayerVersion = 0x0101;
constexpr const char* kInitFailed = "Die Initialisierung der Windows-Sockets ist fehlgeschlagen";
constexpr const char* kLookupTimedOut = "Zeitüberschreitung bei Host-Lookup";
constexpr const char* kLookupCanceled = "Host-Lookup abgebrochen";

// Raised once by each component that passes InitWinsock outside design mode; ReleaseSocketLayer
// undoes each raise.
std::atomic<int> winsockUsers{0};
// Starting and shutting down the layer with the count, for components on several threads.
std::mutex winsockUsersMutex;

// Example: 0x0202 prints as "2.2".
std::string HighDotLow(std::uint16_t version) {
    return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

LRESULT PsockWindowProcedure(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // Messages numbered below WM_SOCKETEVENT are not the component's and get default handling.
    if (msg < WM_SOCKETEVENT) return DefWindowProc(window, msg, wParam, lParam);
    // Without window data the message is dropped and 0 returned.
    if (auto* component = static_cast<TRaraduder*>(GetWindowData(window))) {
        TMessage message{msg, wParam, lParam, 0};
        component->Wndproc(message);
    }
    return 0;
}

}  // namespace

HWND PsockAllocateHWnd(TRaraduder* component) {
    // A function-local static initialises once even with components on several threads, so the
    // class is registered only once per process.
    static const bool registered = RegisterWindowClass("PsockWindowClass", PsockWindowProcedure);
    (void)registered;
    const HWND window = CreateHiddenWindow("PsockWindowClass");
    SetWindowData(window, component);
    return window;
}

int TRaraduder::WinsockUsers() { return winsockUsers.load(); }

TRaraduder::TRaraduder(TComponent* owner) : TRaraduder(owner, true) {}

// ownerThread_ records the creating thread; Cancel compares against it to detect calls from
// elsewhere.
TRaraduder::TRaraduder(TComponent* owner, bool withSocket)
    : TComponent(owner), ownerThread_(std::this_thread::get_id()), withSocket_(withSocket) {
    StatusMessage(8, "Erzeugen");
    WindowHandle = PsockAllocateHWnd(this);
    // Every use writes before it reads: no need to clear 64 KiB per component.
    Buffer = std::make_unique_for_overwrite<char[]>(kBufferSize + 1);
    lookupArea_ = std::make_unique<char[]>(kLookupAreaSize);
    Timer = new TThreadTimer(this);
    Timer->SetEnabled(false);
    Timer->SetOnTimer([this](TComponent* sender) { TimerFired(sender); });
    try {
        // Only the window is undone before rethrowing; InitWinsock releases its own count on each
        // of its failure paths.
        InitWinsock();
    } catch (...) {
        DestroyWindow(WindowHandle);
        throw;
    }
}

TRaraduder::~TRaraduder() {
    // Called first; once the component is in the Destroying state, StatusMessage and
    // RequestCloseSocket below skip their handlers.
    Destroying();
    StatusMessage(8, "Löschen");
    try {
        TRaraduder::Abort();
        Cancel();
        delete Timer;
        Timer = nullptr;
        DestroyWindow(WindowHandle);
        // Set before closing so RequestCloseSocket does not make a replacement socket.
        Freeing = true;
        if (!InState(ComponentState::Designing)) {
            RequestCloseSocket();
        }
    } catch (...) {
        // A destructor does not throw; the socket is gone either way.
    }
    // Outside the try so the count is released even when closing throws; a design-mode component
    // never raised it.
    if (!InState(ComponentState::Designing)) ReleaseSocketLayer();
}

void TRaraduder::InitWinsock() {
    StatusMessage(8, "Winsock wird initialisiert");
    if (InState(ComponentState::Designing)) return;
    {
        std::lock_guard lock(winsockUsersMutex);
        // Only the first user starts the layer and fills WSAInfo; later ones just count.
        if (++winsockUsers == 1) {
            WSAData data;
            winsock::Startup(kSocketLayerVersion, data);
            WSAInfo.Add("Version= " + HighDotLow(data.version));
            WSAInfo.Add("Hauptversion= " + HighDotLow(data.highVersion));
            WSAInfo.Add("Beschreibung= " + data.description.substr(0, 257));
            WSAInfo.Add("System= " + data.systemStatus.substr(0, 129));
            WSAInfo.Add("Max Sockets= " + std::to_string(data.maxSockets));
            WSAInfo.Add("Max Upd Pack.-Größe= " + std::to_string(data.maxUdpDatagram));
        }
    }
    // Components built without a socket still count as users of the layer.
    if (!withSocket_) return;
    const SOCKET made = winsock::Socket();
    if (made == INVALID_SOCKET) {
        ReleaseSocketLayer();
        throw ESockError(kInitFailed);
    }
    try {
        // Handles are kept in 16 bits with kNoSocket meaning none, so CheckRange rejects anything
        // from kNoSocket up.
        Socket = static_cast<std::uint16_t>(CheckRange<int>(made, 0, kNoSocket - 1));
        // No zero linger: a close with a reset would throw away what the peer
        // has not yet taken, the tail of every upload among it.
        RegisterNotifications(Socket);
    } catch (...) {
        winsock::CloseSocket(made);
        Socket = kNoSocket;
        ReleaseSocketLayer();
        throw ESockError(kInitFailed);
    }
}

void TRaraduder::ReleaseSocketLayer() {
    std::lock_guard lock(winsockUsersMutex);
    if (--winsockUsers == 0) winsock::Cleanup();
}

void TRaraduder::RegisterNotifications(std::uint16_t socket) {
    winsock::AsyncSelect(socket, WindowHandle, WM_SOCKETEVENT, kNotificationSet);
}

std::uint16_t TRaraduder::NewSocket() { return TakeHandle(winsock::Socket()); }

std::uint16_t TRaraduder::TakeHandle(SOCKET handle) {
    // ErrorManager reports and throws for a real socket error; WSAEWOULDBLOCK or a code up to
    // 10000 returns without throwing.
    if (handle == INVALID_SOCKET) {
        std::string message;
        ErrorManager(WSAEWOULDBLOCK, message);
    }
    // The handle is nobody's yet: every way out without it closes it.
    if (handle < 0 || handle >= kNoSocket) {
        if (handle >= 0) winsock::CloseSocket(handle);
        throw ERangeError();
    }
    return static_cast<std::uint16_t>(handle);
}

void TRaraduder::ReplaceSocket() {
    // Socket is cleared before NewSocket so a throw there leaves no closed handle behind.
    if (Socket != kNoSocket) winsock::CloseSocket(Socket);
    Socket = kNoSocket;
    Socket = NewSocket();
    RegisterNotifications(Socket);
}

void TRaraduder::ProcessMessages(std::optional<std::chrono::steady_clock::time_point> deadline) {
    Application().HandleMessage(deadline);
}

void TRaraduder::ProcessPendingMessages() { Application().ProcessPendingMessages(); }

// The predicate is tested after every handled message, so a flag set by Wndproc or TimerFired, or
// the message Cancel posts, ends the wait.
void TRaraduder::WaitFor(const std::function<bool()>& done) {
    while (!done()) ProcessMessages();
}

void TRaraduder::StatusMessage(std::uint8_t level, const std::string& text) {
    // Example: with ReportLevel 4 the level-4 close request is shown and every level-8 message
    // skipped.
    if (ReportLevel < level) return;
    Status = text;
    // Status is still updated during destruction; only the handler is skipped.
    if (InState(ComponentState::Destroying) || !OnStatus) return;
    try {
        OnStatus(this, Status);
    } catch (...) {
        // A failing status display must not break the operation it reports on.
    }
}

void TRaraduder::Cancel() {
    // After ReleaseFromThread the id matches no thread, so every caller takes this path until
    // MoveToCurrentThread.
    if (!OnOwnerThread()) {
        // Another thread: the flag, and a message so that a waiting owner looks at it.
        Canceled = true;
        // Message 0 carries nothing; it only lets the owner's message wait return and see
        // Canceled.
        PostMessage(WindowHandle, 0, 0, 0);
        return;
    }
    StatusMessage(8, "Beim Abbrechen");
    // On the owner thread the loop tests the flag after the current message, so nothing is posted.
    Canceled = true;
}

void TRaraduder::MoveToCurrentThread() {
    MoveWindowToCurrentThread(WindowHandle);
    Timer->MoveToCurrentThread();
    ownerThread_ = std::this_thread::get_id();
}

void TRaraduder::ReleaseFromThread() { ownerThread_ = std::thread::id(); }

bool TRaraduder::OnOwnerThread() const { return std::this_thread::get_id() == ownerThread_.load(); }

void TRaraduder::Abort() {
    StatusMessage(8, "Abbrechen");
    Cancel();
}

void TRaraduder::AbortEnding(const char* text) {
    // Cleared so the next operation is not ended at once, then OnAbortResume runs before the
    // throw.
    Canceled = false;
    if (OnAbortResume) OnAbortResume(this);
    throw EAbortError(text);
}

void TRaraduder::TimerOn() {
    StatusMessage(8, "Zeitgeber An");
    TimedOut = false;
    Timer->SetInterval(TimeOutInterval());
    Timer->SetEnabled(true);
}

unsigned TRaraduder::TimeOutInterval() const {
    // Without a reply deadline, or with TimeOut zero or below, TimeOut is used as it stands.
    if (!replyDeadline_ || TimeOut <= 0) return static_cast<unsigned>(TimeOut);
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*replyDeadline_ - std::chrono::steady_clock::now()).count();
    // Spent: the timer still has to fire, so that the wait ends the way a time-out does.
    return static_cast<unsigned>(std::clamp<long long>(left, 1, TimeOut));
}

void TRaraduder::TimerOff() {
    StatusMessage(8, "Zeitgeber Aus");
    if (Timer != nullptr) Timer->SetEnabled(false);
}

void TRaraduder::TimerFired(TComponent*) {
    StatusMessage(8, "Zeitgeber ausgelöst");
    // Off first so each TimerOn fires once; WaitDone and, through Abort, Canceled are set as well,
    // so waits on either flag end.
    TimerOff();
    TimedOut = true;
    WaitDone = true;
    Abort();
}

void TRaraduder::ErrorManager(std::uint16_t ignore, std::string& message) {
    lastErrorNo_ = winsock::GetLastError();
    message.clear();
    // The ignored code, zero and codes up to 10000 return quietly with an empty message, though
    // lastErrorNo_ still records them.
    if (lastErrorNo_ == ignore || lastErrorNo_ <= 10000) return;
    SocketErrorStr(static_cast<std::uint16_t>(lastErrorNo_), message);
    if (OnError) OnError(this, static_cast<std::uint16_t>(lastErrorNo_), message);
    // OnError runs before the exception leaves.
    throw ESockError(message);
}

void TRaraduder::SocketErrorStr(std::uint16_t code, std::string& message) {
    StatusMessage(8, "Fehlermeldung wird gelesen" + message);
    message.clear();
    if (code == 0) return;
    // The whole table is scanned and the last matching row wins; no match leaves the
    // unknown-number text below.
    for (const TWinsockMessageRow& row : WinsockMessage)
        if (row.code == code) message = std::to_string(code) + ":" + row.text;
    if (message.empty()) message = "Unbekannte Fehlernummer " + std::to_string(code);
}

// Unlike ErrorManager this only reports and never throws; an empty message is filled from
// WinsockMessage.
void TRaraduder::SetWSAError(std::uint16_t code, std::string message) {
    StatusMessage(8, "Winsock-Fehler setzen");
    lastErrorNo_ = code;
    if (message.empty()) SocketErrorStr(code, message);
    winsock::SetLastError(code);
    if (OnError) OnError(this, code, message);
}

int TRaraduder::GetLastErrorNo() {
    StatusMessage(8, "Letzte Fehlernummer wird gelesen");
    return lastErrorNo_;
}

void TRaraduder::SetLastErrorNo(int value) {
    StatusMessage(8, "Letzte Fehlernummer setzen");
    lastErrorNo_ = value;
}

void TRaraduder::ResolveRemoteHost() {
    StatusMessage(8, "Auf Host zurückschreiben");
    // A set Proxy is resolved instead of Host.
    const std::string name = Proxy.empty() ? Host : Proxy;
    // At most kBufferSize characters are copied; the terminator fits because Buffer holds one
    // more.
    const std::size_t copied = name.copy(Buffer.get(), kBufferSize);
    Buffer[copied] = '\0';
    RemoteAddress.family = kInternetFamily;
    const std::uint32_t dotted = winsock::InetAddr(Buffer.get());
    // A dotted address needs no lookup.
    if (dotted != kAddressNone) {
        RemoteAddress.address = dotted;
        return;
    }
    // Zero marks the address unresolved; Connect loops on it.
    RemoteAddress.address = 0;
    TimerOn();
    // Cleared before the request so an earlier completion cannot end this wait.
    WaitDone = false;
    lookupHandle_ =
        winsock::AsyncGetHostByName(WindowHandle, WM_ASYNCDONE, Buffer.get(), lookupArea_.get(), kLookupAreaSize);
    const bool started = lookupHandle_ != 0;
    // A lookup that never started would never complete: fail at once.
    if (started) WaitFor([this] { return WaitDone || TimedOut || Canceled; });
    // A lookup given up on must not complete a later one's wait, nor write its result.
    if (started && (TimedOut || Canceled)) winsock::CancelAsyncRequest(lookupHandle_);
    lookupHandle_ = 0;
    TimerOff();
    // TimedOut is tested before Canceled because TimerFired sets both through Abort.
    if (TimedOut) throw ESockError(kLookupTimedOut);
    if (Canceled) throw ESockError(kLookupCanceled);
    if (!started || !LastEventOK) throw ESockError("Host-Lookup fehlgeschlagen");
    const auto* result = reinterpret_cast<const HostLookupResult*>(lookupArea_.get());
    // Only the first address is used; a result with none leaves 0, which Connect treats as an
    // invalid host.
    RemoteAddress.address = result->count > 0 ? result->addresses[0] : 0;
    if (OnHostResolved) OnHostResolved(this);
}

void TRaraduder::Connect() {
    StatusMessage(8, "Herstellen der Verbindung");
    Canceled = false;
    if (Connected) throw ESockError("Bereits verbunden");
    int retries = 0;
    do {
        try {
            ResolveRemoteHost();
        } catch (const ESockError& error) {
            // Other lookup failures are swallowed: the address stays 0 and OnInvalidHost decides
            // below.
            if (error.Message() == kLookupTimedOut || error.Message() == kLookupCanceled) throw;
        }
        if (RemoteAddress.address == 0) {
            // OnInvalidHost gets one chance: if it reports handled the lookup repeats once, and a
            // second zero address throws.
            if (retries > 0 || !OnInvalidHost) throw ESockError("Null Externe Adresse");
            bool handled = false;
            OnInvalidHost(handled);
            if (!handled) throw ESockError("Null Externe Adresse");
            ++retries;
        }
    } while (RemoteAddress.address == 0);
    RemoteAddress.family = kInternetFamily;
    const int port = Proxy.empty() ? Port : ProxyPort;
    RemoteAddress.port = winsock::Htons(static_cast<std::uint16_t>(port));
    WaitDone = false;
    LastEventOK = true;
    // WSAEWOULDBLOCK, the normal answer while the connection is being made, is ignored by
    // ErrorManager; any other error throws.
    if (winsock::Connect(Socket, RemoteAddress) != 0) {
        std::string message;
        ErrorManager(WSAEWOULDBLOCK, message);
    }
    // Wndproc honours FD_CONNECT only while this is set.
    connecting_ = true;
    TimerOn();
    WaitFor([this] { return Connected || TimedOut || Canceled || !LastEventOK; });
    connecting_ = false;
    TimerOff();
    if (!TimedOut && !Canceled && LastEventOK) return;
    // The half-made connection goes, so that it cannot complete after the exception.
    ReplaceSocket();
    if (OnConnectionFailed) OnConnectionFailed(this);
    if (TimedOut) throw ESockError("Zeitüberschreitung bei Verbindung");
    if (Canceled) throw ESockError("Verbindung abgebrochen");
    throw ESockError("Verbindung fehlgeschlagen");
}

void TRaraduder::Disconnect() {
    StatusMessage(8, "Verbindung wird abgebrochen");
    RequestCloseSocket();
}

void TRaraduder::CertifyConnect() {
    StatusMessage(8, "Überprüfung der Verbindung");
    int offered = 0;
    while (!Connected) {
        // As in Connect, OnConnectionRequired gets one chance; still unconnected afterwards
        // throws.
        if (offered > 0 || !OnConnectionRequired) throw Exception("Nicht verbunden");
        bool handled = false;
        OnConnectionRequired(handled);
        if (!handled) throw Exception("Nicht verbunden");
        ++offered;
    }
}

void TRaraduder::RequestCloseSocket() {
    StatusMessage(4, "Schließen des Socket anfordern");
    // Cleared even when there is no socket to close.
    Connected = false;
    if (Socket == kNoSocket) return;
    // When the close fails and ErrorManager does not throw, Socket keeps its handle.
    if (winsock::CloseSocket(Socket) != 0) {
        std::string message;
        ErrorManager(WSAEWOULDBLOCK, message);
        return;
    }
    Socket = kNoSocket;
    if (!InState(ComponentState::Destroying) && OnDisconnect) OnDisconnect(this);
    // A freeing component ends without a socket; any other gets a fresh registered one so it can
    // connect again.
    if (Freeing) return;
    Socket = NewSocket();
    RegisterNotifications(Socket);
}

void TRaraduder::Close(int handle) {
    StatusMessage(8, "Schließen des Socket");
    // Unlike InitWinsock, kNoSocket itself passes the range check here.
    winsock::CloseSocket(CheckRange<int>(handle, 0, kNoSocket));
}

void TRaraduder::Wndproc(TMessage& message) {
    try {
        const unsigned event = SelectEvent(message.LParam);
        const bool ofOurSocket = message.WParam == Socket;
        if (message.Msg == WM_SOCKETEVENT) {
            // Notifications of a handle given away (an accepted one) are not ours.
            if (!ofOurSocket) return;
            // Recorded for every notification of our socket, so waits see a failed event.
            LastEventOK = SelectError(message.LParam) == 0;
            if (event == FD_READ) {
                try {
                    if (OnDataReady) OnDataReady(this);
                } catch (...) {
                }
            } else if (event == FD_ACCEPT) {
                Connected = true;
                if (OnAcceptReady) OnAcceptReady(this);
            } else if (event == FD_CONNECT) {
                // Only while Connect waits: a late one after its time-out is stale.
                if (LastEventOK && connecting_) {
                    Connected = true;
                    if (OnConnect) OnConnect(this);
                }
            } else if (event == FD_CLOSE) {
                // While DataAvailable reports unread data the close is put off.
                if (!DataAvailable()) RequestCloseSocket();
            }
        } else if (message.Msg == WM_ASYNCDONE) {
            if (event == FD_ACCEPT) {
                if (!ofOurSocket) return;
                LastEventOK = SelectError(message.LParam) == 0;
                WaitDone = true;
                Connected = true;
                if (!InState(ComponentState::Destroying) && OnDisconnect) OnDisconnect(this);
            } else if (lookupHandle_ != 0 && message.WParam == lookupHandle_) {
                LastEventOK = SelectError(message.LParam) == 0;
                WaitDone = true;
            }
        }
    } catch (...) {
        // A notification has no caller to report to.
    }
}

std::string TRaraduder::GetRemoteIP() {
    StatusMessage(8, "Externe IP wird gelesen");
    return winsock::InetNtoa(RemoteAddress.address);
}

std::string TRaraduder::GetLocalIP() {
    StatusMessage(8, "Lokale IP wird gelesen");
    std::string name;
    std::vector<std::uint32_t> addresses;
    if (winsock::GetHostName(name) != 0) return "";
    if (winsock::GetHostByName(name.substr(0, 200), addresses) != 0 || addresses.empty()) return "";
    // The address's bytes in memory order are printed as a dotted quad.
    const auto* b = reinterpret_cast<const unsigned char*>(&addresses.front());
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

std::string TRaraduder::GetLocalAddress() {
    SockAddrIn local;
    winsock::GetSockName(Socket, local);
    std::string text = winsock::InetNtoa(local.address);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

std::string TRaraduder::GetPortString() {
    SockAddrIn local;
    winsock::GetSockName(Socket, local);
    const int port = winsock::Ntohs(local.port);
    char text[16];
    // Example: port 6711 gives ",26,55", since 26 * 256 + 55 = 6711.
    std::snprintf(text, sizeof text, ",%d,%d", port / 256, port % 256);
    return text;
}

}  // namespace cvwire
