/*
 * Sends and receives short text messages over the delivery port. TCVMsg checks FromName and the
 * text, then writes both as length-prefixed fields inside Deliver. Each connection instance of
 * TCVMSGServ reads both fields, writes the acknowledgement, then raises the listening server's
 * OnMSG.
 */
#include "protocols/msg_components.h"

#include "protocols/delivery_wire.h"

namespace cvwire {

TCVMsg::TCVMsg(TComponent* owner) : TDeliveryClient(owner) {}

TCVMsg::~TCVMsg() = default;

std::string TCVMsg::PostIt(const std::string& message) {
    // Both checks run before Deliver, so a refused message opens no connection.
    if (!delivery::IsPostableText(FromName) || !delivery::IsPostableText(message))
        throw Exception("Ungültige Nachricht");
    return Deliver([&] {
        Write(delivery::LengthField(FromName) + FromName);
        Write(delivery::LengthField(message) + message);
    });
}

TCVMSGServ::TCVMSGServ(TComponent* owner) : TCVGeneralServer(owner) { Port = kDeliveryPort; }

TCVMSGServ::~TCVMSGServ() { StopServing(); }

TCVGeneralServer* TCVMSGServ::NewInstance() { return new TCVMSGServ(this); }

void TCVMSGServ::Serve() {
    std::string from, message;
    if (!delivery::ReadCountedText(*this, from) || !delivery::ReadCountedText(*this, message)) return;
    Write(delivery::kAcknowledgement);
    // Per-connection instances come from NewInstance, which does not copy OnMSG, so the handler is
    // taken from the listening server.
    const auto* listener = static_cast<TCVMSGServ*>(ParentServer);
    if (listener != nullptr && listener->OnMSG) listener->OnMSG(this, from, message);
    WaitForClientClose();
}

}  // namespace cvwire
