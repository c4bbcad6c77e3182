// Read(0) takes what waits, also when a whole buffer of it (64 KiB) or more
// is there, as happens after a burst: dropping stale input depends on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "deadline.h"
#include "loopback_peer.h"
#include "socket/raraduder.h"

using namespace cvwire;

TEST(ReadWaiting, ABurstBeyondOneBufferIsTakenInWholeBuffers) {
    const std::string burst(200000, 'b');
    LoopbackPeer peer([&](PeerConnection& p) {
        p.Send(burst);
        p.ReadUntilClosed();
    });
    TRaraduder socket(nullptr);
    socket.Host = "127.0.0.1";
    socket.Port = peer.Port();
    socket.TimeOut = 5000;
    socket.Connect();
    std::string got;
    std::size_t largest = 0;
    EXPECT_TRUE(PumpUntil([&] {
        const std::string piece = socket.Read(0);
        largest = std::max(largest, piece.size());
        got += piece;
        return got.size() >= burst.size();
    }));
    EXPECT_EQ(got, burst);
    EXPECT_LE(largest, static_cast<std::size_t>(TRaraduder::kBufferSize));
    socket.Disconnect();
}
