#include "protocols/echo_client.h"

#include <chrono>

namespace cvwire {

namespace {

constexpr int kEchoPort = 7;

}  // namespace

TCVEcho::TCVEcho(TComponent* owner) : TCVSimpleClient(owner) { Port = kEchoPort; }

TCVEcho::~TCVEcho() = default;

std::string TCVEcho::Echo(const std::string& text) {
    if (Passive()) return "";
    CertifyConnect();
    RequireSingleLine(text);
    // A monotonic clock: the time of day jumps at midnight and when it is set.
    const auto sent = std::chrono::steady_clock::now();
    Writeln(text);
    std::string reply = ReadLn();
    const std::chrono::duration<float, std::centi> elapsed = std::chrono::steady_clock::now() - sent;
    ElapsedTime = elapsed.count();
    return reply;
}

}  // namespace cvwire
