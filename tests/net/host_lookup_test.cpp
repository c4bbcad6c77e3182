#include "net/host_lookup.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "net/socket_error.h"
#include "net/tcp_transport.h"

namespace tempest::net {
namespace {

using namespace std::chrono_literals;

// Answers "ranking.test" with 127.0.0.1 and "silent.test" only once the test
// lets it (or after ten seconds, so nothing hangs); other names are unknown.
// Installed for its lifetime.
class TableResolver {
public:
    TableResolver() {
        previous_ = SetResolver([state = state_](const char* host, const char* service, const addrinfo* hints,
                                                 addrinfo** found) {
            const std::string name = host;
            if (name == "silent.test") {
                std::unique_lock lock(state->mutex);
                state->released.wait_for(lock, 10s, [&] { return state->answer; });
                return EAI_AGAIN;
            }
            if (name != "ranking.test") return EAI_NONAME;
            addrinfo numeric = *hints;
            numeric.ai_flags |= AI_NUMERICHOST;
            return getaddrinfo("127.0.0.1", service, &numeric, found);
        });
    }
    ~TableResolver() {
        Release();
        SetResolver(previous_);
    }
    TableResolver(const TableResolver&) = delete;
    TableResolver& operator=(const TableResolver&) = delete;

    void Release() {
        std::lock_guard lock(state_->mutex);
        state_->answer = true;
        state_->released.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool answer = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    Resolver previous_;
};

// A listener on 127.0.0.1 at a port of the kernel's choice.
class Listener {
public:
    Listener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no loopback listener: " << std::strerror(errno);
        }
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

int ConnectError(const std::string& host, int port, std::chrono::milliseconds timeout, const WaitHook& hook) {
    try {
        TcpTransport transport(host, port, timeout, hook);
        return 0;
    } catch (const SocketError& error) {
        return error.Number();
    }
}

TEST(HostLookup, NamesResolveThroughTheInstalledResolver) {
    const TableResolver resolver;
    const Listener listener;
    EXPECT_EQ(ConnectError("ranking.test", listener.Port(), 5s, {}), 0);
    EXPECT_EQ(ConnectError("unknown.test", listener.Port(), 5s, {}), kHostNotFound);
}

// A resolver that never answers must neither freeze the window (the hook
// keeps running) nor outlast the connect time-out.
TEST(HostLookup, AResolverThatDoesNotAnswerEndsAtTheConnectTimeout) {
    TableResolver resolver;
    const Listener listener;
    int hookCalls = 0;
    EXPECT_EQ(ConnectError("silent.test", listener.Port(), 300ms, [&] { ++hookCalls; }), kConnectionTimedOut);
    EXPECT_GT(hookCalls, 0);
    // The lookup left behind ends once the resolver answers; the next one
    // still works.
    resolver.Release();
    EXPECT_EQ(ConnectError("ranking.test", listener.Port(), 5s, {}), 0);
}

// The hook may leave the wait by throwing, as a closed window does.
TEST(HostLookup, TheHookMayAbandonTheLookup) {
    const TableResolver resolver;
    const Listener listener;
    struct Abandoned {};
    EXPECT_THROW(ConnectError("silent.test", listener.Port(), 5s, [] { throw Abandoned{}; }), Abandoned);
}

}  // namespace
}  // namespace tempest::net
