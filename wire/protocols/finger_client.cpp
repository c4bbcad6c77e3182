#include "protocols/finger_client.h"

namespace cvwire {

namespace {

constexpr int kFingerPort = 79;

}  // namespace

TCVFinger::TCVFinger(TComponent* owner) : TCVSimpleClient(owner) { Port = kFingerPort; }

TCVFinger::~TCVFinger() = default;

std::string TCVFinger::GetFingerString() {
    if (Passive()) return "";
    RequireSingleLine(User);
    Connect();
    return DisconnectingAfter([this] {
        Writeln(User);
        // The answer ends when the server closes (RFC 1288); a last line
        // without its line end is kept.
        return ReceiveUntil([](const std::string&) { return false; }, kMaxReplyBytes, TimeOut);
    });
}

}  // namespace cvwire
