#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rtl/notify_event.h"

namespace cvwire {

// The events of the socket component, called synchronously; an unset event is
// skipped. A THandlerEvent handler sets handled to let the operation retry once.
using THandlerEvent = std::function<void(bool& handled)>;
using TOnHostResolved = std::function<void(TComponent* sender)>;
using TOnStatus = std::function<void(TComponent* sender, const std::string& status)>;
using TOnErrorEvent = std::function<void(TComponent* sender, std::uint16_t errorNumber, const std::string& errorMessage)>;

}  // namespace cvwire
