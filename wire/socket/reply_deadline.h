#pragma once

#include <chrono>

#include "socket/raraduder.h"

namespace cvwire {

// Bounds a whole reply (its continuation lines, the 1xx lines before it, a
// header block) by one TimeOut from the request to its end: every wait inside
// gets what is left, so a peer that trickles lines cannot hold the call. Bulk
// data keeps TimeOut as the idle limit of each read and takes no scope.
// Nested scopes keep the outermost deadline.
class TReplyDeadline {
public:
    explicit TReplyDeadline(TRaraduder& component) : component_(component), outermost_(!component.replyDeadline_) {
        if (outermost_ && component.TimeOut > 0)
            component.replyDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(component.TimeOut);
    }
    ~TReplyDeadline() {
        if (outermost_) component_.replyDeadline_.reset();
    }
    TReplyDeadline(const TReplyDeadline&) = delete;
    TReplyDeadline& operator=(const TReplyDeadline&) = delete;

private:
    TRaraduder& component_;
    bool outermost_;
};

}  // namespace cvwire
