#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/messages.h"

namespace cvwire::detail {

// The IPv4 addresses of a name (network order); returns a socket-layer error number.
int ResolveName(const std::string& name, std::vector<std::uint32_t>& addresses);

// Resolves on a worker thread and posts the completion; returns the request handle.
std::uintptr_t StartHostLookup(HWND window, std::uint32_t msg, const std::string& name, void* buffer,
                               int bufferLength);

// Waits for every lookup still running; the layer calls it when it shuts down.
void JoinHostLookups();

}  // namespace cvwire::detail
