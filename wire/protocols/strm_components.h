#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocols/delivery_client.h"
#include "rtl/export.h"
#include "rtl/stream.h"
#include "socket/general_server.h"

namespace cvwire {

// A delivered stream, at position 0; it is freed when the handler returns.
using TStrmEvent = std::function<void(TComponent* sender, const std::string& from, TStream& stream)>;

// Sends a stream's contents to a TCVStrmServ, each delivery on a connection
// of its own: "%.4d" length + FromName, "%10d" size, the bytes (SendStream,
// which sets BytesTotal and raises OnPacketSent); the server answers 16 bytes.
// The port has no authentication: anyone who reaches it can deliver.
class CVWIRE_API TCVStrm : public TDeliveryClient {
public:
    explicit TCVStrm(TComponent* owner);
    ~TCVStrm() override;

    // Sends the whole stream from its start and returns the server's 16-byte
    // acknowledgement, or "" when the server closed without one. Raises
    // Exception "Ungültige Nachricht" for a FromName over 9,999 bytes or with
    // a NUL and "Ungültiger Stream" for a stream over 2,147,483,647 bytes,
    // both before connecting; otherwise what Connect, the sends and the
    // time-out raise.
    std::string PostIt(TStream& stream);
};

// Receives streams from TCVStrm clients (see TCVGeneralServer for starting it
// and for the threads). Each connection: name and size are read, the stream
// captured (OnPacketRecvd after each chunk), the acknowledgement written
// (also when the capture failed), OnMSG raised when it did not, and the
// client's close awaited. A connection that ends early, whose length field is
// not a number, or that announces more than MaxStreamSize bytes gets no
// acknowledgement and raises nothing; bytes beyond the announced size are
// not delivered.
class CVWIRE_API TCVStrmServ : public TCVGeneralServer {
public:
    static constexpr std::int32_t kDefaultMaxStreamSize = 256 << 20;

    explicit TCVStrmServ(TComponent* owner);
    ~TCVStrmServ() override;

    // The largest stream a client may announce, in bytes.
    std::int32_t MaxStreamSize = kDefaultMaxStreamSize;
    // Runs on the connection's worker thread, with the instance as Sender;
    // handlers copy what they need from the stream.
    TStrmEvent OnMSG;

    void Serve() override;

protected:
    TCVGeneralServer* NewInstance() override;
};

}  // namespace cvwire
