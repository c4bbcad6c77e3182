// Replies that come after their operation gave up, and waits nobody may stall on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "deadline.h"
#include "gated_resolver.h"
#include "loopback_peer.h"
#include "message_of.h"
#include "socket/raraduder.h"

using namespace cvwire;
using namespace std::chrono_literals;

TEST(LateReplies, ALookupGivenUpOnDoesNotAnswerTheNextOne) {
    GatedResolver resolver({{"first.test", "10.9.8.7"}, {"second.test", "127.0.0.1"}});
    TRaraduder socket(nullptr);
    socket.TimeOut = 200;
    socket.Host = "first.test";
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.ResolveRemoteHost(); }), "Zeitüberschreitung bei Host-Lookup");

    // The first answer arrives while the second lookup waits.
    socket.Canceled = false;  // a time-out leaves it set; Connect would clear it
    socket.TimeOut = 5000;
    socket.Host = "second.test";
    int resolved = 0;
    socket.OnHostResolved = [&](TComponent*) {
        ++resolved;
        EXPECT_EQ(socket.GetRemoteIP(), "127.0.0.1");
    };
    // First tick: the first name answers; a later tick: the second does.
    TThreadTimer trigger(nullptr);
    int ticks = 0;
    trigger.SetInterval(20);
    trigger.SetOnTimer([&](TComponent*) {
        if (++ticks == 1) {
            resolver.Open("first.test");
            resolver.WaitAnswered("first.test");
            std::this_thread::sleep_for(50ms);  // its completion would be posted meanwhile
        } else {
            trigger.SetEnabled(false);
            resolver.Open("second.test");
        }
    });
    socket.ResolveRemoteHost();
    EXPECT_EQ(socket.GetRemoteIP(), "127.0.0.1");
    EXPECT_EQ(resolved, 1);
}

TEST(LateReplies, AConnectCompletingAfterItsTimeOutIsIgnored) {
    LoopbackPeer full(nullptr, 0);
    // Fill the accept queue so the handshake is not answered in time.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(ConnectToLoopbackNonBlocking(full.Port()));
    }
    TRaraduder socket(nullptr);
    int connects = 0;
    socket.OnConnect = [&](TComponent*) { ++connects; };
    socket.Host = "127.0.0.1";
    socket.Port = full.Port();
    socket.TimeOut = 300;
    EXPECT_EQ(MessageOf<ESockError>([&] { socket.Connect(); }), "Zeitüberschreitung bei Verbindung");
    // Make room: the handshake's retry would now complete.
    for (int fd : fillers) ::close(fd);
    DrainAcceptQueue(full.Listener());
    PumpUntil([&] { return connects > 0 || socket.Connected; }, 3000ms);
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(socket.Connected);
}

TEST(LateReplies, DestroyingTheLastComponentDoesNotWaitForAHangingLookup) {
    GatedResolver resolver({{"hanging.test", "10.1.1.1"}});
    ASSERT_EQ(TRaraduder::WinsockUsers(), 0);
    {
        TRaraduder socket(nullptr);
        socket.TimeOut = 100;
        socket.Host = "hanging.test";
        EXPECT_EQ(MessageOf<ESockError>([&] { socket.Connect(); }), "Zeitüberschreitung bei Host-Lookup");
    }
    EXPECT_EQ(TRaraduder::WinsockUsers(), 0);
    EXPECT_FALSE(resolver.Answered("hanging.test")) << "the layer shut down without waiting for the resolver";
}
