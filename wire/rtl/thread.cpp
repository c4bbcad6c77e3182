/*
 * Runs a TThread's Execute on a POSIX thread and settles who joins it. Start creates the thread
 * while holding starting_, and Body takes that mutex before running Execute, so thread_ and
 * joinable_ are written before the object can delete itself. A self-freeing thread cannot join
 * itself, so its destructor parks the handle in a process-wide list. JoinFinished empties that
 * list and is called by every TThread constructor, and the list's own destructor joins whatever is
 * left.
 */
#include "rtl/thread.h"

#include <list>
#include <mutex>
#include <system_error>

#include "rtl/application.h"

namespace cvwire {

namespace {

// System threads whose objects freed themselves; they are joined from
// another thread, since a thread cannot join itself.
struct Finished {
    std::mutex mutex;
    std::list<pthread_t> threads;

    ~Finished() {
        for (pthread_t t : threads) pthread_join(t, nullptr);
    }
};

Finished& TheFinished() {
    static Finished finished;
    return finished;
}

}  // namespace

TThread::TThread() { JoinFinished(); }

// When deleted on its own thread (FreeOnTerminate), the handle is left for another thread to join.
// When deleted elsewhere, it asks Execute to stop and joins before the members go away.
TThread::~TThread() {
    if (!joinable_) return;
    if (OnOwnThread()) {
        Finished& f = TheFinished();
        std::lock_guard lock(f.mutex);
        f.threads.push_back(thread_);
    } else {
        terminated_ = true;
        pthread_join(thread_, nullptr);
    }
}

// started_ is set before the thread is created, so a second Start does nothing, even after a first
// one that raised.
void TThread::Start() {
    if (started_) return;
    started_ = true;
    std::lock_guard lock(starting_);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (StackSize != 0) pthread_attr_setstacksize(&attributes, StackSize);
    const int error = pthread_create(&thread_, &attributes, &TThread::Run, this);
    pthread_attr_destroy(&attributes);
    if (error != 0) throw std::system_error(error, std::generic_category(), "thread");
    joinable_ = true;
}

void TThread::WaitFor() {
    if (!joinable_ || OnOwnThread()) return;
    pthread_join(thread_, nullptr);
    joinable_ = false;
}

// Returns false both while the thread still runs and when called from the thread itself.
bool TThread::TryWaitFor() {
    if (!joinable_) return true;
    if (OnOwnThread() || pthread_tryjoin_np(thread_, nullptr) != 0) return false;
    joinable_ = false;
    return true;
}

bool TThread::OnOwnThread() const { return pthread_equal(thread_, pthread_self()) != 0; }

void TThread::JoinFinished() {
    std::list<pthread_t> done;
    {
        Finished& f = TheFinished();
        std::lock_guard lock(f.mutex);
        done.swap(f.threads);
    }
    for (pthread_t t : done) pthread_join(t, nullptr);
}

void* TThread::Run(void* self) {
    static_cast<TThread*>(self)->Body();
    return nullptr;
}

void TThread::Body() {
    { std::lock_guard wait(starting_); }
    try {
        Execute();
    } catch (...) {
        // An exception out of Execute goes to the application's handler instead of ending the
        // process; the object is still deleted afterwards when FreeOnTerminate is set.
        Application().HandleException(nullptr);
    }
    if (FreeOnTerminate) delete this;
}

}  // namespace cvwire
