#pragma once

#include <functional>
#include <string>

#include "protocols/delivery_client.h"
#include "rtl/export.h"
#include "socket/general_server.h"

namespace cvwire {

// A delivered message: Sender is the per-connection instance that received it.
using TMSGEvent = std::function<void(TComponent* sender, const std::string& from, const std::string& message)>;

// Sends a short text to a TCVMSGServ, each delivery on a connection of its
// own: "%.4d" length + FromName, "%.4d" length + text; the server answers 16
// bytes. The port has no authentication: anyone who reaches it can deliver.
class CVWIRE_API TCVMsg : public TDeliveryClient {
public:
    explicit TCVMsg(TComponent* owner);
    ~TCVMsg() override;

    // Returns the server's 16-byte acknowledgement, or "" when the server
    // closed without one. Raises Exception "Ungültige Nachricht" before
    // connecting when FromName or the message is over 9,999 bytes or holds a
    // NUL; otherwise what Connect, the sends and the time-out raise.
    std::string PostIt(const std::string& message);
};

// Receives messages from TCVMsg clients (see TCVGeneralServer for starting
// it and for the threads). Each connection: name and text are read, the
// acknowledgement written, OnMSG raised, and the client's close awaited.
// A connection that ends early, or whose length field is not a number, gets
// no acknowledgement and raises nothing.
class CVWIRE_API TCVMSGServ : public TCVGeneralServer {
public:
    explicit TCVMSGServ(TComponent* owner);
    ~TCVMSGServ() override;

    // Runs on the connection's worker thread, with the instance as Sender;
    // handlers that touch the user interface hand the work to its thread.
    TMSGEvent OnMSG;

    void Serve() override;

protected:
    TCVGeneralServer* NewInstance() override;
};

}  // namespace cvwire
