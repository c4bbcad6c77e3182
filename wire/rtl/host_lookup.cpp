#include "rtl/host_lookup.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include "rtl/window_registry.h"
#include "rtl/winsock.h"

namespace cvwire::detail {

namespace {

using winsock::HostLookupResult;

struct Lookup {
    std::thread worker;
    std::atomic<bool> finished{false};
};

struct Lookups {
    std::mutex mutex;
    std::list<Lookup> running;
    std::uintptr_t nextHandle = 1;

    // A host that never shut the layer down still ends with no thread running.
    ~Lookups() {
        for (Lookup& lookup : running)
            if (lookup.worker.joinable()) lookup.worker.join();
    }
};

Lookups& TheLookups() {
    static Lookups lookups;
    return lookups;
}

// Joins the workers that are done, so finished lookups leave no thread behind.
void JoinFinished(Lookups& l) {
    l.running.remove_if([](Lookup& lookup) {
        if (!lookup.finished.load()) return false;
        lookup.worker.join();
        return true;
    });
}

void RunLookup(HWND window, std::uint32_t msg, std::string name, void* buffer, int bufferLength,
               std::uintptr_t handle, std::atomic<bool>& finished) {
    std::vector<std::uint32_t> addresses;
    int error = ResolveName(name, addresses);
    auto result = std::make_shared<HostLookupResult>();
    if (error == 0 && bufferLength < static_cast<int>(sizeof(HostLookupResult))) error = winsock::WSAENOBUFS;
    const std::size_t count = std::min<std::size_t>(addresses.size(), HostLookupResult::kMaxAddresses);
    result->count = static_cast<std::uint32_t>(count);
    std::copy_n(addresses.begin(), count, result->addresses);
    auto deliver = [result, buffer, ok = error == 0] {
        if (ok) std::memcpy(buffer, result.get(), sizeof(HostLookupResult));
    };
    PostWithDelivery(window, TMessage{msg, handle, MakeSelectLParam(0, static_cast<unsigned>(error)), 0},
                     std::move(deliver));
    finished.store(true);
}

}  // namespace

int ResolveName(const std::string& name, std::vector<std::uint32_t>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int result = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (result != 0) return winsock::ErrorFromResolver(result, errno);
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(list);
    return addresses.empty() ? winsock::WSANO_DATA : 0;
}

std::uintptr_t StartHostLookup(HWND window, std::uint32_t msg, const std::string& name, void* buffer,
                               int bufferLength) {
    Lookups& l = TheLookups();
    std::lock_guard lock(l.mutex);
    JoinFinished(l);
    const std::uintptr_t handle = l.nextHandle++;
    Lookup& lookup = l.running.emplace_back();
    lookup.worker = std::thread(RunLookup, window, msg, name, buffer, bufferLength, handle,
                                std::ref(lookup.finished));
    return handle;
}

void JoinHostLookups() {
    Lookups& l = TheLookups();
    std::lock_guard lock(l.mutex);
    for (Lookup& lookup : l.running) lookup.worker.join();
    l.running.clear();
}

}  // namespace cvwire::detail
