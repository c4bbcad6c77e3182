#pragma once

#include <exception>
#include <functional>

#include "rtl/export.h"

namespace cvwire {

class TComponent;

// The host program's application object: the message pump of the calling
// thread and the last stop for exceptions raised by event handlers.
class CVWIRE_API TApplication {
public:
    using TExceptionEvent = std::function<void(TComponent* sender, const std::exception& error)>;

    // Dispatches the messages pending for the calling thread's windows. When
    // none is pending it first waits briefly (1 ms, or 10 ms while the thread
    // watches sockets) for a socket event, data on a socket the thread found
    // empty, a timer or a posted message, so a loop that calls it again and
    // again stays cheap while nothing happens, and still sees a reply at once.
    void ProcessMessages();
    // Dispatches the messages pending now and returns without waiting: the
    // step for a loop that still has work of its own (a transfer in progress).
    void ProcessPendingMessages();
    // Waits for messages and dispatches them until Terminate.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // Reports an exception that escaped an event handler: to OnException when
    // set, else as a line on standard error. Call it from inside a catch block.
    void HandleException(TComponent* sender);

    TExceptionEvent OnException;

private:
    bool terminated_ = false;
};

// The process's application object.
CVWIRE_API TApplication& Application();

}  // namespace cvwire
