#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "rtl/component.h"
#include "rtl/export.h"
#include "rtl/messages.h"
#include "rtl/stream.h"
#include "rtl/string_list.h"
#include "rtl/winsock.h"
#include "socket/sock_errors.h"
#include "socket/sock_events.h"
#include "socket/thread_timer.h"

namespace cvwire {

inline constexpr std::uint32_t WM_SOCKETEVENT = WM_USER + 101;
inline constexpr std::uint32_t WM_ASYNCDONE = WM_USER + 102;

// The TCP socket component every protocol component builds on. Operations
// block the caller but keep pumping the thread's messages while they wait, so
// notifications, the time-out and Cancel reach the component meanwhile. A
// wait sleeps in the kernel until one of those arrives: an idle connection
// costs no processor time.
//
// Threads: a component belongs to one thread, the one that made it or the last
// one that called MoveToCurrentThread. That thread runs its operations, its
// notification dispatch and every event (OnConnect, OnDisconnect, OnStatus,
// OnDataReady, ...), and destroys it; its waits need no other thread to pump.
// No other thread touches it, except Cancel (and so a server's Abort), which
// from another thread only sets Canceled and wakes the owner.
// To serve a connection on a worker thread, make the component there, or make
// it on the accepting thread, hand it the accepted socket, and call
// MoveToCurrentThread first thing on the worker; from then on the accepting
// thread leaves it alone.
//
// Destructors: the base destructor runs when the descendant's part is gone, so
// it reaches only TRaraduder::Abort. A descendant whose Abort stops more (a
// data connection, a busy flag) calls its own Abort first in its destructor,
// before freeing anything an operation could still use; no destructor throws.
class CVWIRE_API TRaraduder : public TComponent {
public:
    using THook = std::function<void(TComponent* sender)>;

    static constexpr std::uint16_t kNoSocket = 65535;
    static constexpr int kBufferSize = 65536;
    static constexpr int kLookupAreaSize = 1024;
    // Read, out-of-band, accept, connect and close: 61.
    static constexpr long kNotificationSet =
        winsock::FD_READ | winsock::FD_OOB | winsock::FD_ACCEPT | winsock::FD_CONNECT | winsock::FD_CLOSE;

    // Raises ESockError "Die Initialisierung der Windows-Sockets ist fehlgeschlagen".
    explicit TRaraduder(TComponent* owner);
    ~TRaraduder() override;

    // Properties stored with the form.
    std::string Host;
    int Port = 0;
    int TimeOut = 0;  // milliseconds; 0 = none
    int ReportLevel = 1;
    // Local address Listen binds to: a dotted IPv4 address, empty = any.
    std::string BindAddress;
    TNotifyEvent OnConnect;
    TNotifyEvent OnDisconnect;
    THandlerEvent OnInvalidHost;
    TOnHostResolved OnHostResolved;
    TOnStatus OnStatus;
    TNotifyEvent OnConnectionFailed;

    // Members descendants expose where they need them.
    std::string Proxy;
    int ProxyPort = 0;
    std::int64_t BytesTotal = 0;
    std::int64_t BytesRecvd = 0;
    TNotifyEvent OnPacketRecvd;
    TNotifyEvent OnPacketSent;
    TOnErrorEvent OnError;
    THandlerEvent OnConnectionRequired;

    // Public state.
    bool Connected = false;
    std::atomic<bool> Canceled{false};  // a server may cancel from another thread
    bool TimedOut = false;
    bool WaitDone = false;
    bool LastEventOK = true;
    std::string Status;
    std::string TransactionReply;
    std::int16_t ReplyNumber = 0;
    std::int64_t BytesSent = 0;
    // A data connection: ReadLn returns a last line without line end at the
    // close, instead of "" (a cut reply must never read as a shorter one).
    bool PartialLastLine = false;
    TStringList WSAInfo;

    // Hooks for descendants, unset by default.
    THook OnDataReady;    // every read notification
    THook OnAcceptReady;  // every accept notification of WM_SOCKETEVENT
    THook OnAbortResume;  // an operation ends by abort

    // The socket (kNoSocket = none), its notification window and the peer.
    std::uint16_t Socket = kNoSocket;
    HWND WindowHandle = 0;
    winsock::SockAddrIn RemoteAddress;

    // Live components that started the socket layer in this process.
    static int WinsockUsers();

    // Resolves, connects and waits. Raises ESockError ("Bereits verbunden",
    // "Null Externe Adresse", the lookup texts, "Zeitüberschreitung bei
    // Verbindung", "Verbindung abgebrochen", "Verbindung fehlgeschlagen", or a
    // socket error text).
    virtual void Connect();
    virtual void Disconnect();
    // Returns the accepted handle. Raises ESockError "Annahme abgebrochen",
    // "Fehler beim Herstellen der Datenverbindung", or EAbortError.
    virtual std::uint16_t Accept();
    // Sends the command line and returns the reply line (with its terminator).
    virtual std::string Transaction(const std::string& command);
    virtual void Abort();

    // Raises Exception "Nicht verbunden" unless connected (after one
    // OnConnectionRequired chance).
    void CertifyConnect();
    // Safe from any thread (see above).
    void Cancel();
    // Makes the calling thread the component's owner: its notification window,
    // its time-out timer and its socket's notifications move here.
    void MoveToCurrentThread();
    // The component belongs to no thread until one calls MoveToCurrentThread:
    // meanwhile Cancel from any thread only sets the flag and wakes the window.
    void ReleaseFromThread();

    // The send operations raise EAbortError "Socket-send abgebrochen" when
    // cancelled or timed out, and ESockError on socket errors.
    void SendBuffer(const char* text, std::uint16_t length);
    void Write(const std::string& text);
    void Writeln(const std::string& text);
    void SendFile(const std::string& fileName);
    void SendStream(TStream& stream);

    // The receive operations return what arrived; a peer close ends them
    // normally. Aborts raise EAbortError.
    std::string Read(std::uint16_t count);
    std::string ReadLn();
    void AppendFile(const std::string& fileName);
    void CaptureFile(const std::string& fileName);
    void CaptureStream(TStream& stream, int limit);
    void CaptureString(std::string& text, int limit);
    void FilterHeader(TStream& stream);

    void Listen(bool alternate);
    bool DataAvailable();
    void ClearInput();
    // Raises ESockError for lookup failures and time-outs.
    void ResolveRemoteHost();
    void RequestCloseSocket();
    void Close(int handle);

    void ErrorManager(std::uint16_t ignore, std::string& message);
    void SocketErrorStr(std::uint16_t code, std::string& message);
    void SetWSAError(std::uint16_t code, std::string message);
    void StatusMessage(std::uint8_t level, const std::string& text);

    void TimerOn();
    void TimerOff();
    void TimerFired(TComponent* sender);

    virtual void Wndproc(TMessage& message);

    std::string GetRemoteIP();
    std::string GetLocalIP();
    std::string GetLocalAddress();
    std::string GetPortString();
    int GetLastErrorNo();
    void SetLastErrorNo(int value);

protected:
    // Without a socket of its own: for a component that is handed an accepted
    // one right after construction.
    TRaraduder(TComponent* owner, bool withSocket);

    void InitWinsock();
    // Counts this component out of the socket layer, shutting it down after the last.
    void ReleaseSocketLayer();
    // One pump step that waits until something happens for this thread (a
    // socket event, data or room on a socket it found empty or full, a timer,
    // a posted message, a wake-up) or the deadline passes.
    void ProcessMessages(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    // One pump step that does not wait, for loops that still have work.
    void ProcessPendingMessages();
    // Clears Canceled, calls OnAbortResume and raises EAbortError with text.
    [[noreturn]] void AbortEnding(const char* text);
    // True on the thread that owns the component.
    bool OnOwnerThread() const;

    // The queue of connections Listen asks for.
    int ListenBacklog = 1;

    std::unique_ptr<char[]> Buffer;
    TThreadTimer* Timer = nullptr;
    bool Freeing = false;

private:
    // Sends one chunk as SendFile and SendStream do; false when a send moved nothing.
    bool SendChunk(const char* data, int length);
    // Handlers run by a pump may use Buffer: before pumping with bytes of it
    // still unsent, they move to store. Returns where the unsent bytes are now.
    const char* KeepOutOfBuffer(const char* unsent, std::size_t length, std::string& store);
    // The receive loop shared by CaptureFile, CaptureStream and CaptureString.
    void CaptureLoop(const std::function<void(const char*, int)>& sink, const std::function<bool()>& full,
                     bool onePass);
    void RegisterNotifications(std::uint16_t socket);
    std::uint16_t NewSocket();
    // Takes a handle the layer just made or accepted: its failure goes to the
    // error manager, and a handle out of range is closed before ERangeError.
    std::uint16_t TakeHandle(winsock::SOCKET handle);
    // Closes the socket without events and makes a fresh one: what a failed
    // connect leaves must not come back as a late connect notification.
    void ReplaceSocket();
    void WaitFor(const std::function<bool()>& done);
    // The time-out's interval for the next wait: TimeOut, or what is left of
    // the reply deadline.
    unsigned TimeOutInterval() const;

    int lastErrorNo_ = 0;
    std::unique_ptr<char[]> lookupArea_;
    std::uintptr_t lookupHandle_ = 0;  // the lookup being waited for; 0 = none
    std::atomic<std::thread::id> ownerThread_;
    bool connecting_ = false;          // a connect notification is expected
    bool withSocket_ = true;
    // Set while a reply is read as a whole (see TReplyDeadline).
    std::optional<std::chrono::steady_clock::time_point> replyDeadline_;

    friend class TReplyDeadline;
};

// The component's notification window: class "PsockWindowClass", registered on first use.
HWND PsockAllocateHWnd(TRaraduder* component);

}  // namespace cvwire
