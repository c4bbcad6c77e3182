#include "rtl/thread.h"

#include <list>
#include <mutex>

#include "rtl/application.h"

namespace cvwire {

namespace {

// System threads whose objects freed themselves; they are joined from
// another thread, since a thread cannot join itself.
struct Finished {
    std::mutex mutex;
    std::list<std::thread> threads;

    ~Finished() {
        for (std::thread& t : threads) t.join();
    }
};

Finished& TheFinished() {
    static Finished finished;
    return finished;
}

}  // namespace

TThread::TThread() { JoinFinished(); }

TThread::~TThread() {
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            Finished& f = TheFinished();
            std::lock_guard lock(f.mutex);
            f.threads.push_back(std::move(thread_));
        } else {
            terminated_ = true;
            thread_.join();
        }
    }
}

void TThread::Start() {
    if (started_) return;
    started_ = true;
    std::lock_guard lock(starting_);
    thread_ = std::thread(&TThread::Body, this);
}

void TThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TThread::JoinFinished() {
    std::list<std::thread> done;
    {
        Finished& f = TheFinished();
        std::lock_guard lock(f.mutex);
        done.swap(f.threads);
    }
    for (std::thread& t : done) t.join();
}

void TThread::Body() {
    { std::lock_guard wait(starting_); }
    try {
        Execute();
    } catch (...) {
        Application().HandleException(nullptr);
    }
    if (FreeOnTerminate) delete this;
}

}  // namespace cvwire
