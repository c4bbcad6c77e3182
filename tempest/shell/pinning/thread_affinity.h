#pragma once

#include <vector>

namespace tempest {

// The calling thread's processor affinity. Tests substitute one that refuses.
class ThreadAffinity {
public:
    virtual ~ThreadAffinity() = default;
    // The processors the calling thread may run on, ascending; 0 or an errno value.
    virtual int Get(std::vector<int>& processors) = 0;
    // Restricts the calling thread, and no other, to `processors`; 0 or an errno value.
    virtual int Set(const std::vector<int>& processors) = 0;
    // Where the calling thread runs now; -1 when the system does not say.
    virtual int CurrentProcessor() = 0;
};

// The system's calls, on the calling thread only.
ThreadAffinity& SystemThreadAffinity();

// How many processors the calling thread may use (at least 1): with the
// thread a process starts on, what `taskset` or a cpuset left it.
int UsableProcessorCount(ThreadAffinity& affinity);

}  // namespace tempest
