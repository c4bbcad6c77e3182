/*
 * Tests the time (port 37) and daytime (port 13) clients against scripted loopback peers and,
 * where the CTest fixture runs, against real services. Each GetTimeInt or GetTimeStr call opens
 * its own connection and leaves the component disconnected afterwards. The tests check the folded
 * values and the disconnect event. They also check the messages raised for refused, stalled,
 * cancelled and silent peers, and that a component can be used again after a failed connect.
 * SendsInPieces and StaysSilent build peer scripts, PointAt aims a client at a port, and
 * SecondsOfDay with DayDistance compare a reported clock text with this machine's clock.
 */
#include "protocols/time_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "client_test_helpers.h"
#include "loopback_peer.h"
#include "service_ports.h"
#include "socket/thread_timer.h"

using namespace cvwire;
using namespace std::string_literals;

namespace {

// The seconds between 1 January 1900, where the time protocol's count starts, and the Unix epoch.
// Subtracting them makes a reply comparable with std::time.
constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800LL;

// A peer that sends its pieces with a pause between them and then closes.
LoopbackPeer::Script SendsInPieces(std::vector<std::string> pieces) {
    // The vector is captured by value, so the script keeps its own pieces after the caller's
    // vector is gone.
    return [pieces](PeerConnection& peer) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // No pause comes before the first piece. The 150 ms between later pieces gives the
            // client time to see each piece as its own arrival, so the split cases exercise
            // folding across several reads.
            if (i > 0) PeerConnection::Pause(150);
            peer.Send(pieces[i]);
        }
    };
}

// A peer that accepts, sends nothing, and holds the connection until the client leaves.
void StaysSilent(PeerConnection& peer) { peer.ReadUntilClosed(10000); }

// A template, so the same helper aims both TCVTime and TCVDayTime through their Host and Port
// members.
template <typename Client>
void PointAt(Client& client, int port) {
    client.Host = "127.0.0.1";
    client.Port = port;
}

// Seconds since midnight of a "h:mm:ss" text; -1 when it is not one.
int SecondsOfDay(const std::string& text) {
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // Exactly three conversions are required. A trailing character fills tail and makes the count
    // 4, so "3:41:52x" gives -1. An empty text makes sscanf return EOF, which also gives -1.
    // "3:41:52" gives 3*3600 + 41*60 + 52 = 13312.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return -1;
    return h * 3600 + m * 60 + s;
}

// Distance of two times of day, across midnight too.
int DayDistance(int a, int b) {
    // The remainder keeps d below one day, and taking the shorter way round makes times on either
    // side of midnight close. For example, 86399 and 1 give d = 86398 and a distance of 2.
    const int d = std::abs(a - b) % 86400;
    return std::min(d, 86400 - d);
}

}  // namespace

TEST(TimeReplyFolding, FoldsTheBytesBigEndian) {
    struct Case {
        std::string bytes;
        std::int32_t asInt;
        double seconds;
    };
    // Bytes fold big-endian: 0xE7*2^24 + 0x6A*2^16 = 3882483712, which read as a signed 32-bit
    // value is -412483584. A two-byte reply folds only what is there, 1*256 + 2 = 258, and an
    // empty reply gives 0.
    const Case cases[] = {
        {"", 0, 0.0},
        {"\xE7\x6A\x00\x00"s, -412483584, 3882483712.0},
        {"\x00\x00\x00\x01"s, 1, 1.0},
        {"\x7F\xFF\xFF\xFF", 2147483647, 2147483647.0},
        {"\xFF\xFF\xFF\xFF", -1, 4294967295.0},
        {"\x01\x02", 258, 258.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeReplyToInt(c.bytes), c.asInt) << c.bytes.size() << " bytes";
        // TimeReplyToDays reads the same bytes as an unsigned count of seconds divided by a day,
        // so all-ones gives 4294967295 seconds rather than -1. Multiplying back by 86400 compares
        // the result in seconds.
        EXPECT_DOUBLE_EQ(TimeReplyToDays(c.bytes) * 86400.0, c.seconds) << c.bytes.size() << " bytes";
    }
}

TEST(TimeClient, FoldsWhatTheServerSends) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::int32_t timeInt;
        std::string timeStr;
    };
    // 3882483712 seconds leave 13312 after 44936 whole days, which is 3:41:52. 258 seconds is
    // 0:04:18. The hour has no leading zero, and a close with no bytes gives 0 and an empty
    // string.
    const Case cases[] = {
        {"four bytes", {"\xE7\x6A\x00\x00"s}, -412483584, "3:41:52"},
        {"split over two arrivals", {"\xE7\x6A"s, "\x00\x00"s}, -412483584, "3:41:52"},
        {"one byte at a time", {"\xE7", "\x6A", "\x00"s, "\x00"s}, -412483584, "3:41:52"},
        {"bytes after the fourth", {"\xE7\x6A\x00\x00\x01\x02"s}, -412483584, "3:41:52"},
        {"two bytes, then the close", {"\x01\x02"}, 258, "0:04:18"},
        {"close without a byte", {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The first connection checks the integer, and that the close is reported exactly once
            // through OnDisconnect with the component left disconnected.
            LoopbackPeer peer(SendsInPieces(c.pieces));
            TCVTime time(nullptr);
            PointAt(time, peer.Port());
            time.TimeOut = 5000;
            int disconnects = 0;
            time.OnDisconnect = [&](TComponent*) { ++disconnects; };
            EXPECT_EQ(time.GetTimeInt(), c.timeInt);
            EXPECT_FALSE(time.Connected);
            EXPECT_EQ(disconnects, 1);
        }
        {
            // A fresh peer is needed because GetTimeStr makes its own connection and the first
            // peer's script has already run.
            LoopbackPeer peer(SendsInPieces(c.pieces));
            TCVTime time(nullptr);
            PointAt(time, peer.Port());
            time.TimeOut = 5000;
            EXPECT_EQ(time.GetTimeStr(), c.timeStr);
        }
    }
}

TEST(DayTimeClient, ReturnsTheLineAsSent) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const Case cases[] = {
        {"one arrival", {"Saturday, December 12, 2026 21:40:05-UTC\r\n"}, "Saturday, December 12, 2026 21:40:05-UTC\r\n"},
        {"split before the line end", {"Saturday, December 12,", " 2026 21:40:05-UTC\r\n"},
         "Saturday, December 12, 2026 21:40:05-UTC\r\n"},
        {"bare LF", {"12 DEC 2026 21:40:05 UTC\n"}, "12 DEC 2026 21:40:05 UTC\n"},
        {"no line end, then the close", {"12 DEC 2026"}, "12 DEC 2026"},
        {"close without a byte", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer(SendsInPieces(c.pieces));
        TCVDayTime dayTime(nullptr);
        PointAt(dayTime, peer.Port());
        dayTime.TimeOut = 5000;
        EXPECT_EQ(dayTime.GetTimeStr(), c.expected);
        EXPECT_FALSE(dayTime.Connected);
    }
}

TEST(ShortConnection, StartsAtCreationWithThePortsAndTimeOutsOfTheServices) {
    TCVTime time(nullptr);
    TCVDayTime dayTime(nullptr);
    // The constructor sets the service's port and a 500 ms time-out. Tests that use a slower peer
    // raise TimeOut to 5000.
    EXPECT_EQ(time.Port, 37);
    EXPECT_EQ(time.TimeOut, 500);
    EXPECT_EQ(dayTime.Port, 13);
    EXPECT_EQ(dayTime.TimeOut, 500);
}

TEST(ShortConnection, RefusesToReadWhileConnected) {
    LoopbackPeer peer(StaysSilent);
    TCVTime time(nullptr);
    PointAt(time, peer.Port());
    time.TimeOut = 5000;
    time.Connect();
    // A short-connection read must start disconnected. After an explicit Connect, GetTimeInt
    // raises instead of using the open link, and the link stays open.
    EXPECT_EQ(RaisedBy([&] { time.GetTimeInt(); }), "ESockError: Bereits verbunden");
    EXPECT_TRUE(time.Connected);
    time.Disconnect();
}

TEST(ShortConnection, ConnectFailuresEndTheWaitWithoutTheFailureEvent) {
    struct Case {
        const char* name;
        bool completes;  // false: the handshake is dropped
        int timeOutMs;
        int cancelAfterMs;  // 0: no Cancel
        std::string raised;
    };
    const Case cases[] = {
        {"refused", true, 500, 0, "ESockError: Verbindung fehlgeschlagen"},
        {"refused without a time-out", true, 0, 0, "ESockError: Verbindung fehlgeschlagen"},
        {"never completes", false, 500, 0, "Exception: Zeitüberschreitung bei Verbindung"},
        {"cancelled while connecting", false, 0, 200, "ESockError: Verbindung abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullListener full;
        TCVTime time(nullptr);
        // A refused port answers the handshake at once. The full listener's port leaves it
        // unanswered, so those cases end only by the time-out or by Cancel.
        PointAt(time, c.completes ? RefusedPort() : full.Port());
        time.TimeOut = c.timeOutMs;
        int failureEvents = 0;
        time.OnConnectionFailed = [&](TComponent*) { ++failureEvents; };
        // The timer starts disabled and is armed only in the cancel case. Its handler disables the
        // timer before calling Cancel, so Cancel runs once, 200 ms into the blocked GetTimeInt.
        TThreadTimer cancel(nullptr);
        cancel.SetEnabled(false);
        cancel.SetOnTimer([&](TComponent*) {
            cancel.SetEnabled(false);
            time.Cancel();
        });
        if (c.cancelAfterMs > 0) {
            cancel.SetInterval(static_cast<unsigned>(c.cancelAfterMs));
            cancel.SetEnabled(true);
        }
        EXPECT_EQ(RaisedBy([&] { time.GetTimeInt(); }), c.raised);
        // None of the four failures reaches OnConnectionFailed, including the refusal, which a
        // direct TRaraduder Connect does report there.
        EXPECT_EQ(failureEvents, 0);
        EXPECT_FALSE(time.Connected);
    }
}

TEST(ShortConnection, ASilentServerEndsTheWaitAtTheTimeOutAndIsLeft) {
    LoopbackPeer timePeer(StaysSilent);
    TCVTime time(nullptr);
    PointAt(time, timePeer.Port());
    time.TimeOut = 300;
    // A peer that accepts but never sends ends the wait at 300 ms with the capture's abort message
    // and TimedOut set, and the connection is dropped.
    EXPECT_EQ(RaisedBy([&] { time.GetTimeInt(); }), "EAbortError: Socket-Capture abgebrochen");
    EXPECT_TRUE(time.TimedOut);
    EXPECT_FALSE(time.Connected);

    // The daytime client waits for a line end. A partial line that stays unfinished times out the
    // same way instead of being returned, unlike a partial line followed by the peer's close.
    LoopbackPeer dayTimePeer([](PeerConnection& peer) {
        peer.Send("no line end yet");
        peer.ReadUntilClosed(5000);
    });
    TCVDayTime dayTime(nullptr);
    PointAt(dayTime, dayTimePeer.Port());
    dayTime.TimeOut = 300;
    EXPECT_EQ(RaisedBy([&] { dayTime.GetTimeStr(); }), "EAbortError: Socket-Capture abgebrochen");
    EXPECT_FALSE(dayTime.Connected);
}

TEST(ShortConnection, WithoutATimeOutASilentServerIsLeftAfterFiveSeconds) {
    LoopbackPeer peer(StaysSilent);
    TCVDayTime dayTime(nullptr);
    PointAt(dayTime, peer.Port());
    dayTime.TimeOut = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RaisedBy([&] { dayTime.GetTimeStr(); }), "EAbortError: Socket-Capture abgebrochen");
    // TimeOut 0 does not mean an endless wait: the data wait falls back to kUntimedDataWaitMs, and
    // the elapsed time must be at least that long.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(TCVSimpleClient::kUntimedDataWaitMs));
    EXPECT_FALSE(dayTime.Connected);
}

TEST(ShortConnection, StaysUsableAfterAConnectTimeOut) {
    TCVTime time(nullptr);
    {
        FullListener full;
        PointAt(time, full.Port());
        // TimeOut is left at its 500 ms default, so the unanswered connect fails quickly. The
        // listener then goes out of scope before the same component is reused.
        EXPECT_EQ(RaisedBy([&] { time.GetTimeInt(); }), "Exception: Zeitüberschreitung bei Verbindung");
    }
    LoopbackPeer peer(SendsInPieces({"\x00\x00\x01\x00"s}));
    PointAt(time, peer.Port());
    time.TimeOut = 5000;
    EXPECT_EQ(time.GetTimeInt(), 256);
}

TEST(TimeServer, AgreesWithThisMachinesClock) {
    const int port = ServicePort("time");
    // Without the fixture's state the port would be 0, so the test stops here.
    ASSERT_NE(port, 0) << "the services fixture is not running";
    TCVTime time(nullptr);
    PointAt(time, port);
    time.TimeOut = 5000;
    // Each read makes its own connection.
    for (int read = 0; read < 2; ++read) {
        // The reply is taken as unsigned before the 1900 offset is removed, because present-day
        // counts exceed the signed 32-bit range and GetTimeInt returns them as negative values.
        const auto seconds = static_cast<std::uint32_t>(time.GetTimeInt());
        const std::int64_t unixTime = static_cast<std::int64_t>(seconds) - kSecondsFrom1900To1970;
        // Two seconds of slack cover whole-second resolution and a read that crosses a second
        // boundary.
        EXPECT_LE(std::llabs(unixTime - static_cast<std::int64_t>(std::time(nullptr))), 2);
    }
    const int reported = SecondsOfDay(time.GetTimeStr());
    ASSERT_GE(reported, 0);
    // std::time modulo a day gives UTC seconds since midnight, so the reported time of day is
    // compared in UTC, with wrap-around at midnight.
    EXPECT_LE(DayDistance(reported, static_cast<int>(std::time(nullptr) % 86400)), 2);
    EXPECT_FALSE(time.Connected);
}

TEST(DayTimeServer, SendsTodaysDateAsOneLine) {
    const int port = ServicePort("daytime");
    ASSERT_NE(port, 0) << "the services fixture is not running";
    TCVDayTime dayTime(nullptr);
    PointAt(dayTime, port);
    dayTime.TimeOut = 5000;
    const std::string text = dayTime.GetTimeStr();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Only the current UTC year is looked for, because the daytime text has no fixed format. The
    // last two checks require exactly one line ending in CR LF.
    EXPECT_NE(text.find(std::to_string(1900 + utc.tm_year)), std::string::npos) << text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(ShortConnection, ResolvesTheHostAsConnectDoes) {
    LoopbackPeer peer(SendsInPieces({"\x00\x00\x00\x2A"s}));
    TCVTime time(nullptr);
    PointAt(time, peer.Port());
    // Replacing the dotted address with a name forces the lookup path, which must reach the same
    // loopback peer.
    time.Host = "localhost";
    time.TimeOut = 5000;
    EXPECT_EQ(time.GetTimeInt(), 42);

    time.Host = "no.such.host.invalid";
    int failureEvents = 0;
    time.OnConnectionFailed = [&](TComponent*) { ++failureEvents; };
    // An unresolvable name raises the same message that Connect's lookup raises and, like the
    // connect failures above, does not reach OnConnectionFailed.
    EXPECT_EQ(RaisedBy([&] { time.GetTimeInt(); }), "ESockError: Null Externe Adresse");
    EXPECT_EQ(failureEvents, 0);
}
