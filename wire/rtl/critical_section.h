#pragma once

#include <mutex>

namespace cvwire {

// A lock the owning thread may take again while it holds it.
class TCriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace cvwire
