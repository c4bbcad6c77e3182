#pragma once

#include <atomic>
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
// captured (OnPacketRecvd after each chunk), the acknowledgement written,
// OnMSG raised, and the client's close awaited. A connection that ends early,
// whose capture fails (the time-out), whose length field is not a number,
// that announces more than MaxStreamSize bytes, or whose announcement would
// take the streams being received at once beyond MaxPendingStreamBytes gets no
// acknowledgement, so its sender learns that nothing arrived; bytes beyond the
// announced size are not delivered.
class CVWIRE_API TCVStrmServ : public TCVGeneralServer {
public:
    static constexpr std::int32_t kDefaultMaxStreamSize = 256 << 20;
    static constexpr std::int64_t kDefaultMaxPendingStreamBytes = 1ll << 30;

    explicit TCVStrmServ(TComponent* owner);
    ~TCVStrmServ() override;

    // The largest stream a client may announce, in bytes.
    std::int32_t MaxStreamSize = kDefaultMaxStreamSize;
    // The announced sizes of all streams being received at once, on all
    // connections of this server.
    std::int64_t MaxPendingStreamBytes = kDefaultMaxPendingStreamBytes;
    // Runs on the connection's worker thread, with the instance as Sender;
    // handlers copy what they need from the stream.
    TStrmEvent OnMSG;

    void Serve() override;

    // What the connections of this (listening) server are receiving now.
    std::int64_t PendingStreamBytes() const { return pendingStreamBytes_; }

protected:
    TCVGeneralServer* NewInstance() override;

private:
    // Counts size in unless that would pass MaxPendingStreamBytes.
    bool ReserveStreamBytes(std::int64_t size);
    void ReleaseStreamBytes(std::int64_t size) { pendingStreamBytes_ -= size; }

    std::atomic<std::int64_t> pendingStreamBytes_{0};
};

}  // namespace cvwire
