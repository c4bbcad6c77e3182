/*
 * Tests the finger client component, whose GetFingerString connects, sends User followed by CRLF,
 * collects the reply and disconnects, all in one call. Scripted loopback peers check the exact
 * request line, that the whole reply comes back even without a final line end, that a reply is cut
 * at kMaxReplyBytes, and that a reply that never ends hits the timeout. Line breaks in User are
 * refused before any connect, nothing happens while designing, and a last test queries the
 * fixture's real finger service.
 */
#include "protocols/finger_client.h"

#include <gtest/gtest.h>

#include <string>

#include "client_test_helpers.h"
#include "loopback_peer.h"
#include "service_ports.h"

using namespace cvwire;

namespace {

// Reads the request line, sends the answer, closes.
LoopbackPeer::Script Answers(std::string& request, std::string answer) {
    return [&request, answer](PeerConnection& peer) {
        // Unlike the echo peer there is no ReadUntilClosed: the script ends right after sending,
        // and the client takes the end of the stream as the end of the answer.
        request = peer.ReadAtLeast(1);
        while (!request.empty() && request.back() != '\n') {
            const std::string more = peer.ReadAtLeast(1);
            if (more.empty()) break;
            request += more;
        }
        peer.Send(answer);
    };
}

}  // namespace

TEST(FingerClient, SendsTheUserAndKeepsTheWholeAnswer) {
    struct Case {
        const char* user;
        const char* request;
        std::string answer;
    };
    // An empty user sends only CRLF; a last line without its line end must still come back whole;
    // an empty reply gives an empty string.
    const Case cases[] = {
        {"", "\r\n", "Login     Name\r\nalice     Alice\r\n"},
        {"alice", "alice\r\n", "Login: alice\r\nPlan:\r\nlast line without its end"},
        {"bob", "bob\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        std::string request;
        LoopbackPeer peer(Answers(request, c.answer));
        TCVFinger finger(nullptr);
        finger.Host = "127.0.0.1";
        finger.Port = peer.Port();
        finger.TimeOut = 5000;
        finger.User = c.user;
        int disconnects = 0;
        // GetFingerString disconnects by itself, so OnDisconnect must fire exactly once per query.
        finger.OnDisconnect = [&](TComponent*) { ++disconnects; };
        EXPECT_EQ(finger.GetFingerString(), c.answer);
        EXPECT_EQ(request, c.request);
        EXPECT_FALSE(finger.Connected);
        EXPECT_EQ(disconnects, 1);
    }
}

TEST(FingerClient, CutsAnEndlessAnswerAtItsLimit) {
    // One and a half times the limit; for a limit of 1000 that would be 1500 bytes, of which only
    // the first 1000 are expected.
    const std::string flood(TCVFinger::kMaxReplyBytes + TCVFinger::kMaxReplyBytes / 2, 'x');
    LoopbackPeer peer([&](PeerConnection& peer) {
        // Two bytes: the CRLF the empty user sends.
        peer.ReadAtLeast(2);
        peer.Send(flood);
        // The peer keeps the connection open, so only the cap, not a close, can end the client's
        // read.
        peer.ReadUntilClosed();
    });
    TCVFinger finger(nullptr);
    finger.Host = "127.0.0.1";
    finger.Port = peer.Port();
    finger.TimeOut = 5000;
    EXPECT_EQ(finger.GetFingerString(), flood.substr(0, TCVFinger::kMaxReplyBytes));
    EXPECT_FALSE(finger.Connected);
}

TEST(FingerClient, AnAnswerThatNeverEndsTimesOutAndDisconnects) {
    // One line is sent and the connection is never closed, so with TimeOut at 300 ms the read can
    // only end by timing out.
    LoopbackPeer peer([](PeerConnection& peer) {
        peer.ReadAtLeast(2);
        peer.Send("Login: alice\r\n");
        peer.ReadUntilClosed();
    });
    TCVFinger finger(nullptr);
    finger.Host = "127.0.0.1";
    finger.Port = peer.Port();
    finger.TimeOut = 300;
    // The timeout raises EAbortError, sets TimedOut and still leaves the client disconnected.
    EXPECT_EQ(RaisedBy([&] { finger.GetFingerString(); }), "EAbortError: Socket-Capture abgebrochen");
    EXPECT_TRUE(finger.TimedOut);
    EXPECT_FALSE(finger.Connected);
}

TEST(FingerClient, RefusesAUserWithALineBreakBeforeConnecting) {
    TCVFinger finger(nullptr);
    finger.Host = "127.0.0.1";
    // Any connect to this port is refused and would raise a socket error, so getting the
    // line-break Exception shows the check runs before connecting.
    finger.Port = RefusedPort();
    for (const char* user : {"alice\r\n", "a\nb", "\r"}) {
        finger.User = user;
        EXPECT_EQ(RaisedBy([&] { finger.GetFingerString(); }), "Exception: Zeilenumbruch im Text nicht erlaubt");
    }
}

TEST(FingerClient, DoesNothingWhileDesigned) {
    TCVFinger finger(nullptr);
    finger.SetDesigning(true);
    // Again a refused port: an empty answer without raising shows no connect is tried while
    // designing.
    finger.Port = RefusedPort();
    EXPECT_EQ(finger.GetFingerString(), "");
}

TEST(FingerServer, ListsUsersAndDescribesOne) {
    const int port = ServicePort("finger");
    ASSERT_NE(port, 0) << "the services fixture is not running";
    TCVFinger finger(nullptr);
    finger.Host = "127.0.0.1";
    finger.Port = port;
    finger.TimeOut = 10000;
    const std::string everyone = finger.GetFingerString();
    ASSERT_GE(everyone.size(), 2u);
    EXPECT_EQ(everyone.substr(everyone.size() - 2), "\r\n");
    // The same component serves a second query, since each call connects and disconnects on its
    // own.
    finger.User = "root";
    const std::string root = finger.GetFingerString();
    EXPECT_NE(root.find("Login: root"), std::string::npos) << root;
    EXPECT_FALSE(finger.Connected);
}
