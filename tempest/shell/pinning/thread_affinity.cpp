/*
 * Implements ThreadAffinity with pthread affinity calls that act on the calling thread only, and
 * adds a shared instance and a count of usable processors. Get and Set return an error number,
 * with 0 meaning success, and Get fills its list only on success.
 */
#include "shell/pinning/thread_affinity.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace tempest {
namespace {

class PosixThreadAffinity final : public ThreadAffinity {
public:
    int Get(std::vector<int>& processors) override {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (const int error = pthread_getaffinity_np(pthread_self(), sizeof set, &set)) return error;
        processors.clear();
        // Scans every slot of the set, so the list comes out in ascending processor order.
        for (int number = 0; number < CPU_SETSIZE; ++number) {
            if (CPU_ISSET(number, &set)) processors.push_back(number);
        }
        return 0;
    }

    int Set(const std::vector<int>& processors) override {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int number : processors) {
            // An out-of-range number rejects the whole list with EINVAL before any affinity is
            // changed.
            if (number < 0 || number >= CPU_SETSIZE) return EINVAL;
            CPU_SET(number, &set);
        }
        return pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    }

    int CurrentProcessor() override { return sched_getcpu(); }
};

}  // namespace

ThreadAffinity& SystemThreadAffinity() {
    // One shared instance holds no state; every call works on whichever thread makes it.
    static PosixThreadAffinity affinity;
    return affinity;
}

int UsableProcessorCount(ThreadAffinity& affinity) {
    std::vector<int> processors;
    if (affinity.Get(processors) != 0 || processors.empty()) {
        // Falls back to the hardware thread count, or 1 when that count is reported as 0.
        return int(std::max(1u, std::thread::hardware_concurrency()));
    }
    return int(processors.size());
}

}  // namespace tempest
