#include "net/host_lookup.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "net/socket_error.h"

namespace tempest::net {

namespace {

constexpr std::chrono::milliseconds kSlice{20};

std::mutex& ResolverMutex() {
    static std::mutex mutex;
    return mutex;
}

Resolver& InstalledResolver() {
    static Resolver resolver;
    return resolver;
}

Resolver CurrentResolver() {
    std::lock_guard lock(ResolverMutex());
    if (InstalledResolver()) return InstalledResolver();
    return [](const char* host, const char* service, const addrinfo* hints, addrinfo** found) {
        return getaddrinfo(host, service, hints, found);
    };
}

// One lookup, shared by the caller and the thread that runs it; whoever
// comes last frees the addresses nobody took.
struct Lookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int result = 0;
    int systemError = 0;
    AddressList addresses;
};

// Threads of lookups left behind at their deadline: a system resolver gives
// up after its own time-outs, and the thread is joined at a later lookup. At
// exit the unfinished ones are let go with the process.
class LeftBehind {
public:
    ~LeftBehind() {
        for (Entry& entry : entries_) {
            if (entry.thread.joinable()) entry.thread.detach();
        }
    }
    void Add(std::thread thread, std::shared_ptr<Lookup> lookup) {
        std::lock_guard lock(mutex_);
        entries_.push_back({std::move(thread), std::move(lookup)});
    }
    void JoinFinished() {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](Entry& entry) {
            std::lock_guard done(entry.lookup->mutex);
            if (!entry.lookup->done) return false;
            entry.thread.join();
            return true;
        });
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<Lookup> lookup;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

LeftBehind& LeftBehindLookups() {
    static LeftBehind lookups;
    return lookups;
}

}  // namespace

Resolver SetResolver(Resolver resolver) {
    std::lock_guard lock(ResolverMutex());
    return std::exchange(InstalledResolver(), std::move(resolver));
}

AddressList LookUpHost(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                       const WaitHook& hook) {
    LeftBehindLookups().JoinFinished();
    auto lookup = std::make_shared<Lookup>();
    std::thread thread([lookup, resolve = CurrentResolver(), host, service = std::to_string(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int result = resolve(host.c_str(), service.c_str(), &hints, &found);
        const int systemError = errno;
        std::lock_guard lock(lookup->mutex);
        lookup->result = result;
        lookup->systemError = systemError;
        lookup->addresses.reset(found);
        lookup->done = true;
        lookup->answered.notify_all();
    });
    // However the wait ends (an answer, the deadline, the hook throwing),
    // the thread is joined or left behind, never lost.
    struct Owner {
        std::thread& thread;
        std::shared_ptr<Lookup>& lookup;
        ~Owner() {
            std::unique_lock lock(lookup->mutex);
            if (lookup->done) {
                lock.unlock();
                thread.join();
            } else {
                lock.unlock();
                LeftBehindLookups().Add(std::move(thread), lookup);
            }
        }
    } owner{thread, lookup};

    std::unique_lock lock(lookup->mutex);
    while (!lookup->answered.wait_for(lock, kSlice, [&] { return lookup->done; })) {
        if (std::chrono::steady_clock::now() >= deadline) throw SocketError(kConnectionTimedOut);
        lock.unlock();
        if (hook) hook();
        lock.lock();
    }
    if (lookup->result != 0) throw SocketError(SocketErrorFromResolver(lookup->result, lookup->systemError));
    return std::move(lookup->addresses);
}

}  // namespace tempest::net
