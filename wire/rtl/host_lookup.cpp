/*
 * Resolves host names to IPv4 addresses in the background. StartHostLookup records a numbered
 * request in a process-wide table and gives the work to a detached thread. That thread resolves
 * the name and posts a completion message to the window, with a closure that copies the addresses
 * into the caller's buffer. The table's mutex guards the pending set, the handle counter and the
 * replaceable resolver. Cancelling removes the handle, and the worker and the closure both check
 * the set, so a cancelled request never writes the buffer.
 */
#include "rtl/host_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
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

struct Lookups {
    std::mutex mutex;
    std::set<std::uintptr_t> pending;  // started, neither delivered nor cancelled
    std::uintptr_t nextHandle = 1;
    winsock::THostResolver resolver;
};

// Never destroyed: a lookup thread may still finish while the process exits.
Lookups& TheLookups() {
    static Lookups& lookups = *new Lookups;
    return lookups;
}

int SystemResolve(const std::string& name, std::vector<std::uint32_t>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;  // IPv4 throughout: a dual-stack name gives its IPv4 address
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int result = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (result != 0) return winsock::ErrorFromResolver(result, errno);
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(list);
    // A lookup that succeeds but has no IPv4 entry counts as no data, not as success.
    return addresses.empty() ? winsock::WSANO_DATA : 0;
}

void RunLookup(HWND window, std::uint32_t msg, const std::string& name, void* buffer, int bufferLength,
               std::uintptr_t handle) {
    std::vector<std::uint32_t> addresses;
    int error = ResolveName(name, addresses);
    auto result = std::make_shared<HostLookupResult>();
    // A buffer too small for the whole record turns success into WSAENOBUFS, and deliver then
    // copies nothing even though addresses were found.
    if (error == 0 && bufferLength < static_cast<int>(sizeof(HostLookupResult))) error = winsock::WSAENOBUFS;
    const std::size_t count = std::min<std::size_t>(addresses.size(), HostLookupResult::kMaxAddresses);
    result->count = static_cast<std::uint32_t>(count);
    std::copy_n(addresses.begin(), count, result->addresses);
    // Runs on the window's thread just before the window sees the completion;
    // a request cancelled by then leaves the caller's area alone.
    auto deliver = [result, buffer, handle, ok = error == 0] {
        Lookups& l = TheLookups();
        std::lock_guard lock(l.mutex);
        if (l.pending.erase(handle) != 0 && ok) std::memcpy(buffer, result.get(), sizeof(HostLookupResult));
    };
    Lookups& l = TheLookups();
    std::lock_guard lock(l.mutex);
    if (l.pending.count(handle) == 0) return;  // cancelled meanwhile
    // The message carries the handle in WParam and the error in LParam's high word. If posting
    // fails, the request is dropped, so a later cancel returns false.
    if (!PostWithDelivery(window, TMessage{msg, handle, MakeSelectLParam(0, static_cast<unsigned>(error)), 0},
                          std::move(deliver)))
        l.pending.erase(handle);
}

}  // namespace

int ResolveName(const std::string& name, std::vector<std::uint32_t>& addresses) {
    winsock::THostResolver resolver;
    {
        Lookups& l = TheLookups();
        std::lock_guard lock(l.mutex);
        // The resolver is copied under the lock and called outside it, so a slow resolver does not
        // hold up starts, cancels or other lookups.
        resolver = l.resolver;
    }
    return resolver ? resolver(name, addresses) : SystemResolve(name, addresses);
}

std::uintptr_t StartHostLookup(HWND window, std::uint32_t msg, const std::string& name, void* buffer,
                               int bufferLength) {
    Lookups& l = TheLookups();
    std::lock_guard lock(l.mutex);
    // Handles start at 1 and only grow, so 0 never names a request.
    const std::uintptr_t handle = l.nextHandle++;
    l.pending.insert(handle);
    std::thread(RunLookup, window, msg, name, buffer, bufferLength, handle).detach();
    return handle;
}

bool CancelHostLookup(std::uintptr_t handle) {
    Lookups& l = TheLookups();
    std::lock_guard lock(l.mutex);
    return l.pending.erase(handle) != 0;
}

}  // namespace cvwire::detail

namespace cvwire::winsock {

THostResolver SetHostResolver(THostResolver resolver) {
    detail::Lookups& l = detail::TheLookups();
    std::lock_guard lock(l.mutex);
    return std::exchange(l.resolver, std::move(resolver));
}

}  // namespace cvwire::winsock
