#include "protocols/simple_client.h"

#include <algorithm>

#include "rtl/scoped_value.h"

namespace cvwire {

namespace {

constexpr const char* kConnectTimedOut = "Zeitüberschreitung bei Verbindung";

}  // namespace

TCVSimpleClient::TCVSimpleClient(TComponent* owner) : TRaraduder(owner) {}

TCVSimpleClient::~TCVSimpleClient() = default;

bool TCVSimpleClient::Passive() const {
    return InState(ComponentState::Designing) || InState(ComponentState::Loading);
}

void TCVSimpleClient::RequireSingleLine(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos) throw Exception("Zeilenumbruch im Text nicht erlaubt");
}

void TCVSimpleClient::ConnectShort() {
    // Connect's lookup, connect and waits are the short connection's; only the
    // failure event is left out and the time-out raises the base exception.
    TScopedValue<TNotifyEvent> noFailureEvent(OnConnectionFailed, nullptr);
    try {
        TRaraduder::Connect();
    } catch (const ESockError& error) {
        if (error.Message() == kConnectTimedOut) throw Exception(kConnectTimedOut);
        throw;
    }
}

std::string TCVSimpleClient::ReceiveUntil(const TReplyComplete& complete, std::size_t capBytes, int timeoutMs) {
    TimedOut = false;
    if (timeoutMs > 0) {
        Timer->SetInterval(static_cast<unsigned>(timeoutMs));
        Timer->SetEnabled(true);
    }
    struct TimerStop {
        TThreadTimer* timer;
        ~TimerStop() { timer->SetEnabled(false); }
    } stop{Timer};

    std::string received;
    while (!complete(received) && received.size() < capBytes) {
        if (Canceled) AbortEnding("Socket-Capture abgebrochen");
        const int got = winsock::Recv(Socket, Buffer.get(), kBufferSize);
        if (got == 0) break;  // the peer closed
        if (got > 0) {
            received.append(Buffer.get(), std::min(static_cast<std::size_t>(got), capBytes - received.size()));
            continue;
        }
        // The close notification has already closed and replaced the socket.
        if (winsock::GetLastError() == winsock::WSAENOTCONN) break;
        std::string message;
        ErrorManager(winsock::WSAEWOULDBLOCK, message);
        ProcessMessages();
    }
    return received;
}

std::string TCVSimpleClient::FetchShortReply(const TReplyComplete& complete) {
    ConnectShort();
    // These replies are a few bytes; a server that keeps sending is cut at one buffer's worth.
    return DisconnectingAfter(
        [&] { return ReceiveUntil(complete, kBufferSize, TimeOut > 0 ? TimeOut : kUntimedDataWaitMs); });
}

std::string TCVSimpleClient::DisconnectingAfter(const std::function<std::string()>& exchange) {
    // The peer's close may have closed the connection already: one
    // OnDisconnect per connection.
    std::string result;
    try {
        result = exchange();
    } catch (...) {
        if (Connected) Disconnect();
        throw;
    }
    if (Connected) Disconnect();
    return result;
}

}  // namespace cvwire
