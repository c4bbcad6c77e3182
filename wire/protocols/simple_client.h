#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rtl/export.h"
#include "socket/raraduder.h"

namespace cvwire {

// What the Time, DayTime, Echo and Finger clients share: the short connection
// the Time and DayTime getters open for themselves, a timed receive that
// appends what arrives, and the refusal of line breaks inside one line.
class CVWIRE_API TCVSimpleClient : public TRaraduder {
public:
    explicit TCVSimpleClient(TComponent* owner);
    ~TCVSimpleClient() override;

    // A data wait with TimeOut 0 would never end on a silent server.
    static constexpr int kUntimedDataWaitMs = 5000;

protected:
    using TReplyComplete = std::function<bool(const std::string& received)>;

    // Resolves and connects like Connect, but without OnConnectionFailed.
    // Raises ESockError "Bereits verbunden", the lookup errors, "Verbindung
    // fehlgeschlagen" and "Verbindung abgebrochen", and Exception
    // "Zeitüberschreitung bei Verbindung".
    void ConnectShort();

    // Appends what arrives until complete says so, the peer closes, or
    // capBytes are there (the result is cut there). Timed by timeoutMs
    // (0 = none); a time-out or Cancel raises EAbortError "Socket-Capture
    // abgebrochen".
    std::string ReceiveUntil(const TReplyComplete& complete, std::size_t capBytes, int timeoutMs);

    // ConnectShort, then ReceiveUntil with TimeOut (or kUntimedDataWaitMs) and
    // a cap of kBufferSize, always disconnecting once connected.
    std::string FetchShortReply(const TReplyComplete& complete);

    // Runs the exchange on the open connection and disconnects however it ends.
    std::string DisconnectingAfter(const std::function<std::string()>& exchange);

    // Raises Exception "Zeilenumbruch im Text nicht erlaubt" for text with CR
    // or LF: it would send more than the one line the protocol expects.
    static void RequireSingleLine(const std::string& text);

    // Design mode and loading do no traffic.
    bool Passive() const;
};

}  // namespace cvwire
