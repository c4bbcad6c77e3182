// The send, receive, listen and accept operations of the socket component.
#include <cstring>
#include <functional>
#include <string>
#include <limits>
#include <vector>

#include "rtl/range_error.h"
#include "socket/raraduder.h"
#include "socket/reply_deadline.h"
#include "socket/time_out_scope.h"

namespace cvwire {

using namespace winsock;

namespace {

// Transaction reads at most this many leading digits, so std::stoll never sees more than
// 9,999,999,999, which fits a long long.
constexpr std::size_t kMaxReplyDigits = 10;
// The abort text raised by SendBuffer, SendFile, SendStream, Read, AppendFile, CaptureFile and
// Accept; CaptureStream and CaptureString use the next one.
constexpr const char* kSendAborted = "Socket-send abgebrochen";
constexpr const char* kCaptureAborted = "Socket-Capture abgebrochen";

}  // namespace

// std::less gives a total order even for pointers into unrelated storage, so the test is defined
// wherever unsent points. The range covers the buffer plus its one-past-end position: unsent =
// Buffer + 100 with length 50 is copied into store and store.data() is returned. A pointer already
// in store is returned unchanged.
const char* TRaraduder::KeepOutOfBuffer(const char* unsent, std::size_t length, std::string& store) {
    const std::less<const char*> before;
    const char* begin = Buffer.get();
    const bool inBuffer = !before(unsent, begin) && before(unsent, begin + kBufferSize + 1);
    if (!inBuffer) return unsent;
    store.assign(unsent, length);
    return store.data();
}

// A length of 0 means text ends at a zero byte. Its strlen must fit 0..65535 or the range check
// raises. A Send that returns 0 ends the loop without raising.
void TRaraduder::SendBuffer(const char* text, std::uint16_t length) {
    StatusMessage(4, "Puffer senden");
    TTimeOutScope timer(*this);
    if (!Canceled) {
        std::size_t remaining = length;
        if (remaining == 0) remaining = CheckRange<std::size_t>(std::strlen(text), 0, 65535);
        const char* next = text;
        std::string unsent;
        while (remaining > 0 && !Canceled) {
            const int sent = winsock::Send(Socket, next, static_cast<int>(remaining));
            if (sent == 0) break;
            if (sent < 0) {
                std::string message;
                // WSAEWOULDBLOCK is passed as the code to ignore; any other socket error goes
                // through the error manager.
                ErrorManager(WSAEWOULDBLOCK, message);
                // A full send queue: wait for room while the time-out and Cancel can arrive.
                next = KeepOutOfBuffer(next, remaining, unsent);
                ProcessMessages();
                continue;
            }
            next += sent;
            remaining -= static_cast<std::size_t>(sent);
        }
    }
    // Canceled is tested after the loop, so a cancel or time-out that arrives during the last wait
    // still raises.
    if (Canceled) AbortEnding(kSendAborted);
}

// The copy ends with a zero byte because SendBuffer is called with length 0 and measures the text
// with strlen. Bytes after an embedded zero are not sent. At most 65,535 characters fit, the
// terminator taking the last byte of Buffer.
void TRaraduder::Write(const std::string& text) {
    StatusMessage(8, "Schreiben");
    if (text.size() >= static_cast<std::size_t>(kBufferSize)) throw ERangeError();
    text.copy(Buffer.get(), text.size());
    Buffer[text.size()] = '\0';
    SendBuffer(Buffer.get(), 0);
}

// The added CR LF leaves room for at most 65,533 characters of text.
void TRaraduder::Writeln(const std::string& text) {
    StatusMessage(8, "Writeln");
    Write(text + "\r\n");
}

// Returns false only when a Send returns 0. A cancel stops the loop but still returns true,
// leaving Canceled for the caller to test. Each byte sent adds to BytesSent and fires
// OnPacketSent.
bool TRaraduder::SendChunk(const char* data, int length) {
    std::string unsent;
    while (length > 0) {
        const int sent = winsock::Send(Socket, data, length);
        if (sent == 0) return false;
        bool full = false;
        if (sent < 0) {
            std::string message;
            ErrorManager(WSAEWOULDBLOCK, message);
            full = true;
        } else {
            data += sent;
            length -= sent;
            BytesSent += sent;
            if (OnPacketSent) OnPacketSent(this);
        }
        // Runs after every step because the pump below may run handlers that overwrite Buffer.
        data = KeepOutOfBuffer(data, static_cast<std::size_t>(length), unsent);
        // Only a full send queue is a reason to wait.
        if (full)
            ProcessMessages();
        else
            ProcessPendingMessages();
        if (Canceled) break;
    }
    return true;
}

void TRaraduder::SendFile(const std::string& fileName) {
    StatusMessage(8, "SendFile");
    TFileStream file(fileName, fmOpenRead);
    // The size is taken once at open; the loop stops when Position reaches it.
    const std::int64_t size = file.Size();
    do {
        if (!Canceled) {
            const int got = static_cast<int>(file.Read(Buffer.get(), kBufferSize));
            // A file cut short while it is sent would otherwise be read forever.
            if (got == 0) break;
            SendChunk(Buffer.get(), got);
        }
    } while (file.Position() < size && !Canceled);
    if (Canceled) AbortEnding(kSendAborted);
}

// Rewinds and sets BytesTotal and BytesSent so OnPacketSent can report progress. Chunks are at
// most 65,536 bytes: a 100,000-byte stream goes as 65,536 and then 34,464.
void TRaraduder::SendStream(TStream& stream) {
    StatusMessage(8, "SendStream");
    stream.SetPosition(0);
    if (!Canceled) {
        BytesSent = 0;
        BytesTotal = stream.Size();
        do {
            const auto chunk = static_cast<int>(std::min<std::int64_t>(BytesTotal - stream.Position(), kBufferSize));
            const int got = static_cast<int>(stream.Read(Buffer.get(), static_cast<std::size_t>(chunk)));
            // A send that moved nothing returns here, skipping the cancel test below.
            if (!SendChunk(Buffer.get(), got)) return;
            // A stream that stops giving bytes early would otherwise be read forever.
            if (got == 0) break;
        } while (stream.Position() < BytesTotal && !Canceled);
    }
    if (Canceled) AbortEnding(kSendAborted);
}

// A count of 0 takes whatever is queued, up to a whole buffer, without waiting. A nonzero count
// peeks until that many bytes are queued or the peer has closed. While waiting, the receive
// low-water mark is raised to count, so the socket signals only when count bytes are there;
// afterwards it is set back to 1. Example: count 10 with 4 queued sets the mark to 10, pumps once
// 10 arrive, then receives exactly 10.
std::string TRaraduder::Read(std::uint16_t count) {
    StatusMessage(8, "Read( " + std::to_string(count) + " )");
    // A whole buffer (65,536 bytes) does not fit count.
    int wanted = count;
    if (count == 0) {
        const int peeked = winsock::Recv(Socket, Buffer.get(), kBufferSize, true);
        if (peeked < 0) {
            std::string message;
            ErrorManager(WSAEWOULDBLOCK, message);
            return "";
        }
        if (peeked == 0) return "";
        wanted = peeked;
    } else {
        // The mark is raised only for a wait; a count already there costs no call.
        bool markRaised = false;
        for (;;) {
            const int peeked = winsock::Recv(Socket, Buffer.get(), kBufferSize, true);
            // A zero-byte peek is the peer's orderly close.
            if (peeked == 0) {
                if (markRaised) winsock::SetReceiveLowWater(Socket, 1);
                return "";
            }
            if (peeked < 0) {
                // A close handled while waiting took the connection: it ended normally.
                if (winsock::GetLastError() == WSAENOTCONN) return "";
                std::string message;
                ErrorManager(WSAEWOULDBLOCK, message);
            } else if (peeked >= count) {
                break;
            } else if (winsock::PeerClosed(Socket)) {
                // Nothing more will come: the read ends with what arrived.
                wanted = peeked;
                break;
            }
            // Sleep in the pump until the whole count is there, not at every byte.
            winsock::SetReceiveLowWater(Socket, count);
            markRaised = true;
            ProcessMessages();
            if (Canceled) break;
        }
        if (markRaised) winsock::SetReceiveLowWater(Socket, 1);
    }
    if (Canceled) AbortEnding(kSendAborted);
    // Only now are bytes removed from the socket; anything beyond wanted stays queued for the next
    // read.
    const int got = winsock::Recv(Socket, Buffer.get(), wanted);
    return got > 0 ? std::string(Buffer.get(), static_cast<std::size_t>(got)) : std::string();
}

// Peeks at what is queued. Without a line feed it consumes those bytes into line and Buffer at
// offset taken. Once a line feed shows up, it leaves the bytes queued and receives exactly through
// the line feed, so the next line stays in the socket.
std::string TRaraduder::ReadLn() {
    StatusMessage(8, "ReadLn");
    TTimeOutScope timer(*this);
    std::string line;
    int taken = 0;
    const char* lineFeed = nullptr;
    do {
        // A line of 65,536 bytes with no line feed raises rather than overrun Buffer.
        if (taken >= kBufferSize) throw ERangeError();
        const int peeked = winsock::Recv(Socket, Buffer.get() + taken, kBufferSize - taken, true);
        if (peeked == 0) return PartialLastLine ? line : "";
        if (peeked < 0) {
            lastErrorNo_ = winsock::GetLastError();
            // The connection is gone: the end of a connection reads as an empty line.
            if (lastErrorNo_ == WSAENOTCONN) return PartialLastLine ? line : "";
            std::string message;
            ErrorManager(WSAEWOULDBLOCK, message);
        } else {
            lineFeed = static_cast<const char*>(std::memchr(Buffer.get() + taken, '\n', static_cast<std::size_t>(peeked)));
            if (lineFeed != nullptr) break;
            const int got = winsock::Recv(Socket, Buffer.get() + taken, peeked);
            if (got > 0) {
                line.append(Buffer.get() + taken, static_cast<std::size_t>(got));
                taken += got;
            }
        }
        ProcessMessages();
    } while (!Canceled);
    if (Canceled) AbortEnding("Socket-readln abgebrochen");
    // Example: taken 0 and a peek of "220 ok\r\nNEXT" put the line feed at index 7, so rest is 8.
    // The Recv takes "220 ok\r\n" and leaves "NEXT" queued.
    const int rest = static_cast<int>(lineFeed - (Buffer.get() + taken)) + 1;
    const int got = winsock::Recv(Socket, Buffer.get() + taken, rest);
    if (got > 0) line.append(Buffer.get() + taken, static_cast<std::size_t>(got));
    return line;
}

std::string TRaraduder::Transaction(const std::string& command) {
    StatusMessage(8, "Transaktion");
    // The deadline bounds both the command's write and the reply's read by one TimeOut.
    TReplyDeadline deadline(*this);
    // Reset first, so an empty reply or one without leading digits leaves ReplyNumber at 0.
    ReplyNumber = 0;
    Writeln(command);
    const std::string reply = ReadLn();
    TransactionReply = reply;
    if (reply.empty()) return reply;
    StatusMessage(1, reply);
    std::size_t digits = 0;
    while (digits < reply.size() && digits < kMaxReplyDigits && reply[digits] >= '0' && reply[digits] <= '9') ++digits;
    if (digits > 0) {
        // Example: "250 OK\r\n" gives 3 digits and ReplyNumber 250. A number above 2,147,483,647
        // leaves ReplyNumber 0; smaller ones pass the 16-bit range check.
        const long long number = std::stoll(reply.substr(0, digits));
        // Ten digits may exceed an integer: such a reply counts as no number.
        if (number <= std::numeric_limits<std::int32_t>::max())
            ReplyNumber = static_cast<std::int16_t>(CheckRange<long long>(number, -32768, 32767));
    }
    return reply;
}

void TRaraduder::AppendFile(const std::string& fileName) {
    StatusMessage(8, "Datei anhängen");
    BytesRecvd = 0;
    // The file must already exist. It is opened for writing and sought to its end, so received
    // bytes are appended. The loop runs until Connected is cleared or a cancel arrives.
    TFileStream file(fileName, fmOpenWrite);
    file.Seek(0, soFromEnd);
    while (Connected && !Canceled) {
        const int got = winsock::Recv(Socket, Buffer.get(), kBufferSize);
        if (got > 0) {
            file.WriteBuffer(Buffer.get(), static_cast<std::size_t>(got));
            BytesRecvd += got;
            if (OnPacketRecvd) OnPacketRecvd(this);
        } else if (got < 0) {
            std::string message;
            ErrorManager(WSAEWOULDBLOCK, message);
        }
        ProcessMessages();
    }
    if (Canceled) AbortEnding(kSendAborted);
}

// The full test runs before each receive. onePass stops after a single receive attempt. A
// zero-byte receive (peer close) or WSAENOTCONN (connection already taken down) ends the loop
// normally.
void TRaraduder::CaptureLoop(const std::function<void(const char*, int)>& sink, const std::function<bool()>& full,
                             bool onePass) {
    while (!Canceled) {
        if (full()) break;
        const int got = winsock::Recv(Socket, Buffer.get(), kBufferSize);
        if (got > 0) {
            sink(Buffer.get(), got);
            BytesRecvd += got;
            if (OnPacketRecvd) OnPacketRecvd(this);
            // Restarted after every chunk, so TimeOut limits silence between chunks, not the whole
            // transfer.
            TimerOn();
        } else if (got < 0) {
            lastErrorNo_ = winsock::GetLastError();
            if (lastErrorNo_ == WSAENOTCONN) break;
            std::string message;
            ErrorManager(WSAEWOULDBLOCK, message);
        } else {
            break;
        }
        if (onePass) break;
        // More may be waiting already: only an empty socket is a reason to sleep.
        if (got > 0)
            ProcessPendingMessages();
        else
            ProcessMessages();
    }
}

void TRaraduder::CaptureFile(const std::string& fileName) {
    StatusMessage(8, "Datei erfassen");
    BytesRecvd = 0;
    TTimeOutScope timer(*this);
    // fmCreate starts the file empty. Nothing counts as full, so capture runs until the peer
    // closes or a cancel.
    TFileStream file(fileName, fmCreate);
    CaptureLoop([&](const char* data, int length) { file.WriteBuffer(data, static_cast<std::size_t>(length)); },
                [] { return false; }, false);
    if (Canceled) AbortEnding(kSendAborted);
}

void TRaraduder::CaptureStream(TStream& stream, int limit) {
    StatusMessage(8, "Stream erfassen");
    BytesRecvd = 0;
    TTimeOutScope timer(*this);
    CaptureLoop([&](const char* data, int length) { stream.WriteBuffer(data, static_cast<std::size_t>(length)); },
                [&] { return limit != -1 && stream.Size() >= limit; }, limit == -1);
    if (Canceled) AbortEnding(kCaptureAborted);
}

void TRaraduder::CaptureString(std::string& text, int limit) {
    StatusMessage(8, "String erfassen");
    text.clear();
    BytesRecvd = 0;
    TTimeOutScope timer(*this);
    CaptureLoop([&](const char* data, int length) { text.append(data, static_cast<std::size_t>(length)); },
                [&] { return limit != -1 && static_cast<std::int64_t>(text.size()) >= limit; }, false);
    if (Canceled) AbortEnding(kCaptureAborted);
}

// Lines are written with their terminators. The blank line that ends the header is written too,
// and an empty ReadLn (close) also ends the loop.
void TRaraduder::FilterHeader(TStream& stream) {
    StatusMessage(8, "FilterHeader");
    std::string line;
    do {
        line = ReadLn();
        stream.WriteBuffer(line.data(), line.size());
    } while (!(line.empty() || line == "\n" || line == "\r\n"));
}

void TRaraduder::Listen(bool alternate) {
    StatusMessage(8, "Warten auf Ereignisse");
    RemoteAddress.family = kInternetFamily;
    // An empty BindAddress binds to address 0, any local interface. RemoteAddress holds the local
    // address here until Accept replaces it with the peer.
    RemoteAddress.address = BindAddress.empty() ? 0 : winsock::InetAddr(BindAddress);
    RemoteAddress.port = winsock::Htons(static_cast<std::uint16_t>(CheckRange(Port, 0, 65535)));
    WaitDone = false;
    winsock::SetReuseAddress(Socket, true);
    if (winsock::Bind(Socket, RemoteAddress) != 0) {
        // Listening unbound would take a random port; the failure stays unreported
        // but readable in LastErrorNo, and the component does not listen.
        lastErrorNo_ = winsock::GetLastError();
        return;
    }
    // Only accept notifications are selected. alternate sends them as WM_ASYNCDONE instead of
    // WM_SOCKETEVENT.
    winsock::AsyncSelect(Socket, WindowHandle, alternate ? WM_ASYNCDONE : WM_SOCKETEVENT, FD_ACCEPT);
    winsock::Listen(Socket, ListenBacklog);
}

std::uint16_t TRaraduder::Accept() {
    StatusMessage(4, "Annahme");
    // Waits until WaitDone or Canceled is set. A cancel here raises ESockError, not EAbortError.
    WaitFor([this] { return WaitDone || Canceled; });
    if (Canceled) throw ESockError("Annahme abgebrochen");
    if (!LastEventOK) throw ESockError("Fehler beim Herstellen der Datenverbindung");
    SockAddrIn peer;
    const std::uint16_t handle = TakeHandle(winsock::Accept(Socket, &peer));
    RegisterNotifications(handle);
    RemoteAddress = peer;
    // A cancel after the accept closes the new handle before raising, so it is not left open.
    if (Canceled) {
        winsock::CloseSocket(handle);
        AbortEnding(kSendAborted);
    }
    return handle;
}

bool TRaraduder::DataAvailable() {
    StatusMessage(8, "Daten verfügbar");
    // The one byte is only peeked and stays queued. An error or a close reads as false.
    return winsock::Recv(Socket, Buffer.get(), 1, true) > 0;
}

void TRaraduder::ClearInput() {
    StatusMessage(8, "Löschen der Eingabe");
    // A scratch vector keeps Buffer untouched. One receive of at most 65,536 bytes is done, and
    // anything beyond that stays queued.
    std::vector<char> scratch(kBufferSize);
    winsock::Recv(Socket, scratch.data(), kBufferSize);
}

}  // namespace cvwire
