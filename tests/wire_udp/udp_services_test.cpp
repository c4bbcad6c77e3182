// The UDP component against xinetd's datagram echo, daytime and time services.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "protocols/time_services.h"
#include "protocols/udp_component.h"
#include "rtl/application.h"
#include "service_ports.h"

using namespace cvwire;

namespace {

// The time service counts seconds from 1900, while std::time counts them from 1970, so this offset
// turns the service's answer into a value comparable with the local clock.
constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800LL;

// Sends one datagram to a service on 127.0.0.1 and returns its answer (empty
// after five seconds without one), checking that it came from that service.
std::string AskService(const std::string& service, const std::string& question) {
    const int port = ServicePort(service);
    EXPECT_NE(port, 0) << "the services fixture is not running";
    TCVUDP udp(nullptr);
    udp.BindAddress = "127.0.0.1";
    udp.EndLoad();
    udp.RemoteHost = "127.0.0.1";
    udp.RemotePort = port;
    std::string answer;
    bool answered = false;
    // Runs from ProcessMessages in the wait loop below; it checks that the datagram came from the
    // asked service and keeps exactly numberBytes bytes of what ReadStream delivers.
    udp.OnDataReceived = [&](TComponent*, int numberBytes, const std::string& fromIP, int fromPort) {
        EXPECT_EQ(fromIP, "127.0.0.1");
        EXPECT_EQ(fromPort, port);
        TMemoryStream stream;
        udp.ReadStream(stream);
        answer.assign(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(numberBytes));
        answered = true;
    };
    std::string text = question;
    udp.SendBuffer(text, static_cast<int>(text.size()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    return answer;
}

}  // namespace

TEST(UdpServices, EchoReturnsTheDatagram) {
    EXPECT_EQ(AskService("echo", "datagram echo"), "datagram echo");
}

TEST(UdpServices, TimeAgreesWithThisMachinesClock) {
    const std::string answer = AskService("time", "?");
    // The time service answers with a four-byte count; stopping here keeps a short or empty answer
    // from reaching the conversion.
    ASSERT_EQ(answer.size(), 4u);
    // Reading the count as unsigned 32-bit keeps large counts from turning negative before the
    // 1970 offset is subtracted.
    const auto seconds = static_cast<std::uint32_t>(TimeReplyToInt(answer));
    const std::int64_t unixTime = static_cast<std::int64_t>(seconds) - kSecondsFrom1900To1970;
    // Two seconds of slack cover the round trip and a second boundary crossed between the two
    // clock readings.
    EXPECT_LE(std::llabs(unixTime - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

TEST(UdpServices, DayTimeSendsTodaysDate) {
    const std::string answer = AskService("daytime", "?");
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The daytime text has no fixed format, so only the current UTC year is looked for; tm_year
    // counts from 1900.
    EXPECT_NE(answer.find(std::to_string(1900 + utc.tm_year)), std::string::npos) << answer;
}
