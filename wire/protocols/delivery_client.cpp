/*
 * Provides the delivery round shared by the message and stream clients. Deliver connects, runs the
 * caller's send callback, reads the fixed-length acknowledgement between TimerOn and TimerOff, and
 * disconnects whether or not a step raised. Abort may be called from any thread.
 */
#include "protocols/delivery_client.h"

#include "protocols/delivery_wire.h"

namespace cvwire {

TDeliveryClient::TDeliveryClient(TComponent* owner) : TRaraduder(owner) { Port = kDeliveryPort; }

TDeliveryClient::~TDeliveryClient() = default;

void TDeliveryClient::Abort() {
    // From a foreign thread only Cancel is called; the delivery unwinds through Deliver's handler,
    // which disconnects.
    if (!OnOwnerThread()) {
        Cancel();
        return;
    }
    if (!Connected) return;
    Cancel();
    Disconnect();
}

std::string TDeliveryClient::Deliver(const std::function<void()>& sendPayload) {
    Connect();
    std::string acknowledgement;
    try {
        sendPayload();
        if (OnMessageSent) OnMessageSent(this);
        TimerOn();
        acknowledgement = Read(delivery::kAcknowledgementLength);
        TimerOff();
    } catch (...) {
        TimerOff();
        try {
            Disconnect();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    Disconnect();
    return acknowledgement;
}

}  // namespace cvwire
