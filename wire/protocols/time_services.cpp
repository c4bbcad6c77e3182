/*
 * Reads the Time and DayTime services over short connections: each getter has the inherited
 * FetchShortReply collect bytes until its predicate says the reply is complete. The Time getters
 * then fold the four bytes big-endian into an integer, or into days for formatting.
 */
#include "protocols/time_services.h"

#include "rtl/time_text.h"

namespace cvwire {

namespace {

constexpr int kTimePort = 37;
constexpr int kDayTimePort = 13;
constexpr int kTimeTimeOutMs = 500;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

std::int32_t TimeReplyToInt(std::string_view reply) {
    std::uint32_t value = 0;
    // Example: bytes 0x01 0x02 0x03 0x04 give 0x01020304. Folding into an unsigned value keeps the
    // shifts defined before the cast to signed.
    for (const char byte : reply) value = value << 8 | static_cast<unsigned char>(byte);
    return static_cast<std::int32_t>(value);
}

double TimeReplyToDays(std::string_view reply) {
    double seconds = 0.0;
    // The double stays positive where the int32 would turn negative. Example: bytes 0, 1, 81, 128
    // give 65536 + 20736 + 128 = 86400 seconds, which is 1.0 day.
    for (const char byte : reply) seconds = seconds * 256.0 + static_cast<unsigned char>(byte);
    return seconds / kSecondsPerDay;
}

TCVTime::TCVTime(TComponent* owner) : TCVSimpleClient(owner) {
    Port = kTimePort;
    TimeOut = kTimeTimeOutMs;
}

TCVTime::~TCVTime() = default;

std::string TCVTime::FetchTime() {
    // The four bytes may arrive in pieces; more than four are not the time.
    const std::string reply =
        FetchShortReply([](const std::string& received) { return received.size() >= kReplyBytes; });
    return reply.substr(0, kReplyBytes);
}

std::int32_t TCVTime::GetTimeInt() { return TimeReplyToInt(FetchTime()); }

std::string TCVTime::GetTimeStr() {
    const std::string reply = FetchTime();
    if (reply.empty()) return "";
    return TimeToStr(TimeReplyToDays(reply));
}

TCVDayTime::TCVDayTime(TComponent* owner) : TCVSimpleClient(owner) {
    Port = kDayTimePort;
    TimeOut = kTimeTimeOutMs;
}

TCVDayTime::~TCVDayTime() = default;

std::string TCVDayTime::GetTimeStr() {
    return FetchShortReply([](const std::string& received) { return received.find('\n') != std::string::npos; });
}

}  // namespace cvwire
