#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/messages.h"

namespace cvwire::detail {

// The IPv4 addresses of a name (network order) from the installed resolver,
// or the system's; returns a socket-layer error number.
int ResolveName(const std::string& name, std::vector<std::uint32_t>& addresses);

// Resolves on a worker thread of its own and posts the completion; returns the
// request handle. The thread is never joined: a resolver that hangs holds up
// nobody.
std::uintptr_t StartHostLookup(HWND window, std::uint32_t msg, const std::string& name, void* buffer,
                               int bufferLength);

// The request neither writes its result nor posts its completion (one already
// posted still arrives, without touching the area). False for a request that
// is unknown or already delivered.
bool CancelHostLookup(std::uintptr_t handle);

}  // namespace cvwire::detail
