/*
 * Sends a stream together with its sender name, and receives it on the server side. Each stream is
 * bounded by MaxStreamSize, and the streams pending across all connections are bounded by
 * MaxPendingStreamBytes. Each connection instance reserves its announced size on the listening
 * server before capturing. The Reservation guard releases that amount when the capture block ends,
 * including when the capture raises.
 */
#include "protocols/strm_components.h"

#include <limits>

#include "protocols/delivery_wire.h"
#include "rtl/convert.h"

namespace cvwire {

namespace {

constexpr std::uint16_t kSizeFieldBytes = 10;

}  // namespace

TCVStrm::TCVStrm(TComponent* owner) : TDeliveryClient(owner) {}

TCVStrm::~TCVStrm() = default;

std::string TCVStrm::PostIt(TStream& stream) {
    if (!delivery::IsPostableText(FromName)) throw Exception("Ungültige Nachricht");
    const std::int64_t size = stream.Size();
    // The server reads the size field into an int32, so a larger stream is refused before Deliver
    // runs.
    if (size > std::numeric_limits<std::int32_t>::max()) throw Exception("Ungültiger Stream");
    return Deliver([&] {
        Write(delivery::LengthField(FromName) + FromName);
        Write(delivery::SizeField(size));
        SendStream(stream);
    });
}

TCVStrmServ::TCVStrmServ(TComponent* owner) : TCVGeneralServer(owner) { Port = kDeliveryPort; }

TCVStrmServ::~TCVStrmServ() { StopServing(); }

TCVGeneralServer* TCVStrmServ::NewInstance() {
    auto* instance = new TCVStrmServ(this);
    // Each connection checks MaxStreamSize on its own instance, so the listener's value is copied
    // in.
    instance->MaxStreamSize = MaxStreamSize;
    return instance;
}

bool TCVStrmServ::ReserveStreamBytes(std::int64_t size) {
    std::int64_t pending = pendingStreamBytes_;
    do {
        // compare_exchange_weak reloads pending when another connection changed the total, so the
        // check reruns on the fresh value. With a bound of 100, pending 70 and size 40, the
        // reservation fails.
        if (pending + size > MaxPendingStreamBytes) return false;
    } while (!pendingStreamBytes_.compare_exchange_weak(pending, pending + size));
    return true;
}

void TCVStrmServ::Serve() {
    std::string from, sizeField;
    if (!delivery::ReadCountedText(*this, from)) return;
    if (!delivery::ReadExactly(*this, kSizeFieldBytes, sizeField)) return;
    const std::int32_t size = StrToInt(sizeField);
    if (size > MaxStreamSize) return;
    // The bound holds for the whole server, not per connection.
    auto* listener = ParentServer != nullptr ? static_cast<TCVStrmServ*>(ParentServer) : this;
    // A size of zero or less reserves nothing, and the guard below then releases 0.
    if (size > 0 && !listener->ReserveStreamBytes(size)) return;
    BytesRecvd = 0;
    BytesTotal = size;
    {
        struct Reservation {
            TCVStrmServ& server;
            std::int64_t size;
            ~Reservation() { server.ReleaseStreamBytes(size); }
        } reservation{*listener, size > 0 ? size : 0};
        // Grows with what arrives: the announced size never sizes memory.
        // A failed capture ends the connection without acknowledgement.
        TMemoryStream stream;
        if (size > 0) CaptureStream(stream, size);
        // The client closed before the whole stream arrived.
        if (stream.Size() < size) return;
        // Trims anything captured beyond the announced size before the handler sees the stream.
        if (stream.Size() > size) stream.SetSize(size);
        Write(delivery::kAcknowledgement);
        // Rewinds the stream so the handler reads it from the start.
        stream.SetPosition(0);
        if (listener->OnMSG) listener->OnMSG(this, from, stream);
    }
    // The reservation is already released here, so a slow client close does not hold back other
    // streams.
    WaitForClientClose();
}

}  // namespace cvwire
