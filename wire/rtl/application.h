#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include "rtl/export.h"

namespace cvwire {

class TComponent;

// The host program's application object: the message pump of the calling
// thread and the last stop for exceptions raised by event handlers.
class CVWIRE_API TApplication {
public:
    using TExceptionEvent = std::function<void(TComponent* sender, const std::exception& error)>;

    using Clock = std::chrono::steady_clock;

    // Dispatches the messages pending for the calling thread's windows. When
    // none is pending it first waits briefly (a few ms) for a socket event,
    // data on a socket the thread found empty, a timer or a posted message, so
    // a loop that polls flags of its own between calls stays cheap and still
    // sees a reply at once.
    void ProcessMessages();
    // Dispatches the messages pending now and returns without waiting: the
    // step for a loop that still has work of its own (a transfer in progress).
    void ProcessPendingMessages();
    // Waits until something happens for the calling thread (one of its
    // sockets has an event, a socket it found empty or full becomes ready, a
    // timer is due, a message is posted, another thread wakes it) or the
    // deadline passes, then dispatches what is pending. The step of a wait
    // whose condition only such events change.
    void HandleMessage(std::optional<Clock::time_point> deadline = std::nullopt);
    // Waits for messages and dispatches them until Terminate.
    void Run();
    // Safe from any thread: wakes the thread in Run.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Reports an exception that escaped an event handler: to OnException when
    // set, else as a line on standard error. Call it from inside a catch block.
    void HandleException(TComponent* sender);

    TExceptionEvent OnException;

private:
    std::atomic<bool> terminated_{false};
};

// The process's application object.
CVWIRE_API TApplication& Application();

}  // namespace cvwire
