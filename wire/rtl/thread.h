#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <pthread.h>

#include "rtl/export.h"

namespace cvwire {

// A thread of the framework: derive, override Execute, then Start (a thread
// is always made suspended, so Execute never meets a half-built object). With FreeOnTerminate the object deletes itself on its own
// thread when Execute returns; its system thread is joined later by whoever
// starts or waits for the next thread, or when the library unloads.
class CVWIRE_API TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    // Asks Execute to finish; Execute polls Terminated.
    void Terminate() { terminated_ = true; }
    // Waits until Execute has returned. Not for FreeOnTerminate threads.
    void WaitFor();
    // Joins the system thread if it has ended; true when nothing is left to join.
    bool TryWaitFor();

    bool FreeOnTerminate = false;
    // Bytes of stack for the system thread, set before Start; 0 = the system's default.
    std::size_t StackSize = 0;

    // Joins the system threads of self-freed threads that have ended.
    static void JoinFinished();

protected:
    virtual void Execute() = 0;
    bool Terminated() const { return terminated_; }

private:
    static void* Run(void* self);
    void Body();
    bool OnOwnThread() const;

    pthread_t thread_{};
    bool joinable_ = false;
    // Held by Start until thread_ is stored: a short Execute would otherwise
    // free the object while Start still writes into it.
    std::mutex starting_;
    std::atomic<bool> terminated_{false};
    bool started_ = false;
};

}  // namespace cvwire
