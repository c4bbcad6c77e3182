#pragma once

#include <functional>

namespace cvwire {

class TComponent;

// A plain notification: who raised it. An unset event is skipped.
using TNotifyEvent = std::function<void(TComponent* sender)>;

}  // namespace cvwire
