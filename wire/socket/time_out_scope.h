#pragma once

#include "socket/raraduder.h"

namespace cvwire {

// Runs a component's time-out for one operation and stops it however the
// operation ends.
class TTimeOutScope {
public:
    explicit TTimeOutScope(TRaraduder& component) : component_(component) { component_.TimerOn(); }
    ~TTimeOutScope() {
        try {
            component_.TimerOff();
        } catch (...) {
            // A destructor must not throw; the operation's own outcome stands.
        }
    }
    TTimeOutScope(const TTimeOutScope&) = delete;
    TTimeOutScope& operator=(const TTimeOutScope&) = delete;

private:
    TRaraduder& component_;
};

}  // namespace cvwire
