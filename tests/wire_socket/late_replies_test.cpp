// Replies that come after their operation gave up, and waits nobody may stall on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "deadline.h"
#include "loopback_peer.h"
#include "socket/raraduder.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

template <typename Error>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.Message();
    }
    return "(nothing raised)";
}

// A resolver whose names answer only when the test opens their gate (or after
// ten seconds, so that nothing hangs for ever). Installed for its lifetime.
class GatedResolver {
public:
    struct Gate {
        std::uint32_t address;
        bool open = false;
        bool answered = false;
    };

    explicit GatedResolver(std::map<std::string, std::uint32_t> names) : state_(std::make_shared<State>()) {
        for (const auto& [name, address] : names) state_->gates[name] = Gate{address};
        previous_ = winsock::SetHostResolver([state = state_](const std::string& name, std::vector<std::uint32_t>& out) {
            std::unique_lock lock(state->mutex);
            auto it = state->gates.find(name);
            if (it == state->gates.end()) return winsock::WSAHOST_NOT_FOUND;
            state->changed.wait_for(lock, 10s, [&] { return it->second.open; });
            it->second.answered = true;
            state->changed.notify_all();
            out.push_back(it->second.address);
            return 0;
        });
    }
    ~GatedResolver() {
        for (const auto& entry : state_->gates) Open(entry.first);
        winsock::SetHostResolver(previous_);
    }

    void Open(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->gates[name].open = true;
        state_->changed.notify_all();
    }
    bool WaitAnswered(const std::string& name) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, 5s, [&] { return state_->gates[name].answered; });
    }
    bool Answered(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        return state_->gates[name].answered;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<std::string, Gate> gates;
    };
    std::shared_ptr<State> state_;
    winsock::THostResolver previous_;
};

std::uint32_t Dotted(const char* text) { return inet_addr(text); }

}  // namespace

TEST(LateReplies, ALookupGivenUpOnDoesNotAnswerTheNextOne) {
    GatedResolver resolver({{"first.test", Dotted("10.9.8.7")}, {"second.test", Dotted("127.0.0.1")}});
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
    GatedResolver resolver({{"hanging.test", Dotted("10.1.1.1")}});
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
