#pragma once

#include <functional>
#include <string>

#include "rtl/export.h"
#include "socket/raraduder.h"

namespace cvwire {

// The default port of the message and stream components.
inline constexpr int kDeliveryPort = 6711;

// What the message and stream clients share: the sender's name, the event
// after the payload, and the delivery on a connection of its own. Clients run
// on the thread that made them (the application's thread).
class CVWIRE_API TDeliveryClient : public TRaraduder {
public:
    explicit TDeliveryClient(TComponent* owner);
    ~TDeliveryClient() override;

    std::string FromName;
    // The payload is sent; the acknowledgement has not been read yet.
    TNotifyEvent OnMessageSent;

    // When connected: Cancel and Disconnect. From another thread only Cancel,
    // which ends the running delivery; it disconnects on its own thread.
    void Abort() override;

protected:
    // Connects, sends the delivery, raises OnMessageSent and returns the
    // server's 16 bytes unjudged (what arrived, "" when the server closed
    // without answering), waiting for them within TimeOut (0 = none).
    // Disconnects in every case. Raises what Connect and the send operations raise.
    std::string Deliver(const std::function<void()>& sendPayload);
};

}  // namespace cvwire
