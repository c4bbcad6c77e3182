#include <gtest/gtest.h>

#include <filesystem>

#include "echo_port.h"
#include "socket/raraduder.h"

using namespace cvwire;

namespace {

int CountEntries(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
    return count;
}

}  // namespace

// Connect, transfer and disconnect many times: no descriptor or thread may stay behind.
TEST(Cycles, ThousandConnectTransferDisconnectCyclesLeaveNothingBehind) {
    ASSERT_NE(EchoPort(), 0) << "the echo server fixture did not run";
    const auto oneCycle = [] {
        TRaraduder socket(nullptr);
        socket.Host = "localhost";
        socket.Port = EchoPort();
        socket.TimeOut = 5000;
        socket.Connect();
        ASSERT_EQ(socket.Transaction("ping"), "ping\r\n");
        socket.Disconnect();
    };
    oneCycle();  // the first cycle makes the thread's queue, which lives on
    const int descriptors = CountEntries("/proc/self/fd");
    const int threads = CountEntries("/proc/self/task");
    for (int i = 0; i < 1000; ++i) {
        oneCycle();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
    EXPECT_EQ(TRaraduder::WinsockUsers(), 0);
}
