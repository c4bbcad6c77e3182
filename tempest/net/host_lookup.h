#pragma once

#include <netdb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/transport.h"

namespace tempest::net {

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// What turns a name into addresses, with getaddrinfo's signature and results;
// getaddrinfo itself unless a test installs another.
using Resolver = std::function<int(const char* host, const char* service, const addrinfo* hints, addrinfo** found)>;

// Installs a resolver (the system's when empty) and returns the one before.
Resolver SetResolver(Resolver resolver);

// The stream addresses of host and port. The resolver runs on a helper
// thread, so that the hook keeps running meanwhile, and a resolver that does
// not answer by the deadline is left behind. Throws SocketError: the
// resolver's failure, or 10060 at the deadline.
AddressList LookUpHost(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                       const WaitHook& hook);

}  // namespace tempest::net
