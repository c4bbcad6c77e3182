/*
 * Tests the echo client component, first against scripted loopback peers and then against the echo
 * service of the running services fixture. Each peer script reads until a line end, optionally
 * pauses, sends back exactly what it got and keeps the connection open until the client
 * disconnects. The tests check the defaults, that Echo appends CRLF and times the answer, that
 * designing or loading sends nothing, that OnConnectionRequired can supply a missing connection,
 * and that text with CR or LF is refused.
 */
#include "protocols/echo_client.h"

#include <gtest/gtest.h>

#include <string>

#include "client_test_helpers.h"
#include "loopback_peer.h"
#include "service_ports.h"

using namespace cvwire;

namespace {

// A peer that answers one line after a pause and reports what it received.
LoopbackPeer::Script EchoesOneLine(std::string& received, int pauseMs) {
    return [&received, pauseMs](PeerConnection& peer) {
        // Reads are joined until the last byte is a newline, so "ping\r\n" arriving in pieces is
        // echoed whole; an empty read means the client closed, and the loop stops there.
        received = peer.ReadAtLeast(1);
        while (!received.empty() && received.back() != '\n') {
            const std::string more = peer.ReadAtLeast(1);
            if (more.empty()) break;
            received += more;
        }
        // The pause is what ElapsedTime must cover; ReadUntilClosed then holds the connection open
        // until the client disconnects.
        PeerConnection::Pause(pauseMs);
        peer.Send(received);
        peer.ReadUntilClosed();
    };
}

}  // namespace

TEST(EchoClient, StartsWithItsPortAndText) {
    TCVEcho echo(nullptr);
    EXPECT_EQ(echo.Port, 7);
    EXPECT_EQ(echo.TimeOut, 0);
    EXPECT_EQ(echo.EchoText, "Echo-Test");
}

TEST(EchoClient, SendsOneLineAndTimesTheAnswer) {
    std::string received;
    LoopbackPeer peer(EchoesOneLine(received, 200));
    TCVEcho echo(nullptr);
    echo.Host = "127.0.0.1";
    echo.Port = peer.Port();
    echo.TimeOut = 5000;
    echo.Connect();
    EXPECT_EQ(echo.Echo("ping"), "ping\r\n");
    EXPECT_EQ(received, "ping\r\n");
    // ElapsedTime counts hundredths of a second, so the 200 ms pause gives at least 20.
    EXPECT_GE(echo.ElapsedTime, 20.0f);  // hundredths: at least the peer's pause
    EXPECT_TRUE(echo.Connected);
    echo.Disconnect();
}

TEST(EchoClient, SendsNothingWhileDesignedOrLoaded) {
    for (const bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "loading");
        TCVEcho echo(nullptr);
        if (designing) echo.SetDesigning(true);
        else echo.BeginLoad();
        // Preset to a non-zero value so the check below shows Echo left it untouched.
        echo.ElapsedTime = 7.0f;
        // Not connected: anything but the quiet empty answer would raise.
        EXPECT_EQ(echo.Echo("ping"), "");
        EXPECT_EQ(echo.ElapsedTime, 7.0f);
        if (!designing) echo.EndLoad();
    }
}

TEST(EchoClient, NeedsAConnectionTheApplicationOpens) {
    TCVEcho echo(nullptr);
    // With no OnConnectionRequired handler, an unconnected Echo raises the base Exception class
    // with this message.
    EXPECT_EQ(RaisedBy([&] { echo.Echo("ping"); }), "Exception: Nicht verbunden");

    std::string received;
    LoopbackPeer peer(EchoesOneLine(received, 0));
    echo.Host = "127.0.0.1";
    echo.Port = peer.Port();
    echo.TimeOut = 5000;
    // The handler connects and sets handled, after which Echo goes on over the new connection
    // instead of raising.
    echo.OnConnectionRequired = [&](bool& handled) {
        echo.Connect();
        handled = true;
    };
    EXPECT_EQ(echo.Echo("late"), "late\r\n");
    echo.Disconnect();
}

TEST(EchoClient, RefusesTextThatWouldSendMoreThanOneLine) {
    // The peer must receive nothing before the client disconnects: every refused text is rejected
    // before any byte is sent.
    LoopbackPeer peer([](PeerConnection& peer) { EXPECT_EQ(peer.ReadUntilClosed(), ""); });
    TCVEcho echo(nullptr);
    echo.Host = "127.0.0.1";
    echo.Port = peer.Port();
    echo.TimeOut = 5000;
    echo.Connect();
    // A lone CR, a lone LF, a CRLF inside the text and a text that is only a line break.
    for (const char* text : {"a\rb", "a\nb", "two\r\nlines", "\n"})
        EXPECT_EQ(RaisedBy([&] { echo.Echo(text); }), "Exception: Zeilenumbruch im Text nicht erlaubt") << text;
    echo.Disconnect();
}

TEST(EchoServer, AnswersEachLineOnOneConnection) {
    const int port = ServicePort("echo");
    // ServicePort gives 0 when the fixture is not running, so the test stops here with a note.
    ASSERT_NE(port, 0) << "the services fixture is not running";
    TCVEcho echo(nullptr);
    echo.Host = "127.0.0.1";
    echo.Port = port;
    echo.TimeOut = 5000;
    echo.Connect();
    // Two lines on one connection show the server keeps it open after answering.
    EXPECT_EQ(echo.Echo(echo.EchoText), "Echo-Test\r\n");
    EXPECT_EQ(echo.Echo("second line"), "second line\r\n");
    EXPECT_GE(echo.ElapsedTime, 0.0f);
    // Under 500 hundredths, that is five seconds, on loopback.
    EXPECT_LT(echo.ElapsedTime, 500.0f);
    EXPECT_TRUE(echo.Connected);
    echo.Disconnect();
}
