/*
 * Keeps one process-wide table of window classes and hidden windows, where each window records its
 * procedure, one data pointer, the queue of the thread that owns it and a recursive dispatch lock.
 * A post looks up the owner's queue and enqueues there, and that thread's pump calls Dispatch.
 * Dispatch drops stale timer or socket messages, takes the window's dispatch lock, checks the
 * owner again and passes the message on if the window has moved. MoveWindowToCurrentThread takes
 * the same lock, so the owner never changes during a dispatch. It then carries the window's
 * sockets, timers and waiting messages to the new queue. The registry mutex is held only around
 * table lookups and is released before any window procedure runs.
 */
#include "rtl/window.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "rtl/socket_notifier.h"
#include "rtl/window_registry.h"

namespace cvwire {

namespace {

struct WindowRecord {
    TWndProc procedure;
    void* data = nullptr;
    // The queue whose pump dispatches this window's messages. MoveWindowToCurrentThread replaces
    // it, and DestroyWindow moves it out before erasing the record.
    std::shared_ptr<detail::ThreadQueue> owner;
    // Held while one of the window's messages is dispatched, so that a move
    // to another thread never runs beside a dispatch; recursive for nested pumps.
    std::shared_ptr<std::recursive_mutex> dispatching = std::make_shared<std::recursive_mutex>();
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, TWndProc> classes;
    std::map<HWND, WindowRecord> windows;
    // Starts at 1 so that 0 stays free as CreateHiddenWindow's failure value. It is only ever
    // incremented, so a handle is never given out twice.
    HWND nextHandle = 1;
};

// Never destroyed: a lookup thread may still post while the process exits.
Registry& TheRegistry() {
    static Registry& registry = *new Registry;
    return registry;
}

// The lock is returned as a shared_ptr copy, so it stays alive for a caller waiting on it even if
// the window is destroyed meanwhile. An unknown window gives an empty pointer.
std::shared_ptr<std::recursive_mutex> DispatchLockOf(HWND window) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.dispatching;
}

}  // namespace

bool RegisterWindowClass(const std::string& className, TWndProc procedure) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // emplace never overwrites, so registering the same name a second time returns false and keeps
    // the first procedure.
    return r.classes.emplace(className, procedure).second;
}

bool IsWindowClassRegistered(const std::string& className) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.classes.count(className) != 0;
}

HWND CreateHiddenWindow(const std::string& className) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto cls = r.classes.find(className);
    if (cls == r.classes.end()) return 0;
    const HWND handle = r.nextHandle++;
    r.windows.emplace(handle, WindowRecord{cls->second, nullptr, detail::CurrentThreadQueue(),
                                           std::make_shared<std::recursive_mutex>()});
    return handle;
}

void MoveWindowToCurrentThread(HWND window) {
    const auto dispatching = DispatchLockOf(window);
    if (!dispatching) return;
    // Lock order is the dispatch lock first, then the registry mutex, the same order Dispatch
    // uses. Taking them the other way round here could deadlock against a running dispatch.
    std::lock_guard moving(*dispatching);
    const auto target = detail::CurrentThreadQueue();
    std::shared_ptr<detail::ThreadQueue> old;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(window);
        // The window was destroyed between the two lookups.
        if (it == r.windows.end()) return;
        old = std::exchange(it->second.owner, target);
    }
    // Runs even when the owner does not change.
    detail::MoveSocketsOfWindow(window, target);
    // Same thread: timers and waiting messages are already on the right queue.
    if (old == target) return;
    old->MoveTimersTo(window, *target);
    // Messages taken out of the old queue are re-posted in the order they come back.
    for (detail::QueuedMessage& message : old->TakeMessagesOf(window)) target->Post(std::move(message));
}

void DestroyWindow(HWND window) {
    std::shared_ptr<detail::ThreadQueue> owner;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(window);
        if (it == r.windows.end()) return;
        owner = std::move(it->second.owner);
        r.windows.erase(it);
    }
    // Waiting messages are dropped at dispatch, since the window is gone.
    owner->KillTimersOf(window);
}

bool IsWindow(HWND window) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.windows.count(window) != 0;
}

void SetWindowData(HWND window, void* data) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    if (it != r.windows.end()) it->second.data = data;
}

void* GetWindowData(HWND window) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.data;
}

bool PostMessage(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // With no delivery step, the message goes straight to the window procedure.
    return detail::PostWithDelivery(window, TMessage{msg, wParam, lParam, 0}, nullptr);
}

LRESULT SendMessage(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TWndProc procedure = nullptr;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(window);
        if (it == r.windows.end()) return 0;
        procedure = it->second.procedure;
    }
    // Runs at once on the caller's thread, outside the registry mutex and without the dispatch
    // lock. This works even from a thread that does not own the window.
    return procedure(window, msg, wParam, lParam);
}

// Returns 0 for every message and does nothing.
LRESULT DefWindowProc(HWND, std::uint32_t, WPARAM, LPARAM) { return 0; }

bool SetTimer(HWND window, std::uintptr_t id, unsigned intervalMs) {
    // A zero interval is refused before the window is looked up.
    if (intervalMs == 0) return false;
    auto owner = detail::OwnerQueue(window);
    if (!owner) return false;
    owner->SetTimer(window, id, intervalMs);
    owner->Wake();
    return true;
}

bool KillTimer(HWND window, std::uintptr_t id) {
    auto owner = detail::OwnerQueue(window);
    // False for an unknown window and for an id the owner queue does not kill.
    return owner && owner->KillTimer(window, id);
}

namespace detail {

std::shared_ptr<ThreadQueue> OwnerQueue(HWND window) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.owner;
}

bool PostWithDelivery(HWND window, TMessage message, std::function<void()> deliver) {
    auto owner = OwnerQueue(window);
    if (!owner) return false;
    owner->Post(QueuedMessage{window, message, std::move(deliver), 0});
    return true;
}

void Dispatch(QueuedMessage& queued, ThreadQueue& queue) {
    // A timer message is dropped when its queue no longer reports its serial as alive.
    if (queued.timerSerial != 0 && !queue.TimerAlive(queued.timerSerial)) return;
    // For a socket notification, WParam holds the socket number. The message is dropped when that
    // number no longer has the recorded generation.
    if (queued.socketGeneration != 0 &&
        !IsCurrentSocket(static_cast<int>(queued.message.WParam), queued.socketGeneration))
        return;
    const auto dispatching = DispatchLockOf(queued.window);
    // The window was destroyed: its waiting messages end here.
    if (!dispatching) return;
    std::lock_guard running(*dispatching);
    TWndProc procedure = nullptr;
    std::shared_ptr<ThreadQueue> owner;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(queued.window);
        if (it == r.windows.end()) return;
        procedure = it->second.procedure;
        owner = it->second.owner;
    }
    // The window moved to another thread after this one took the message.
    if (owner.get() != &queue) {
        // The new owner's pump dispatches the message through this same function.
        owner->Post(std::move(queued));
        return;
    }
    // The delivery step runs before the procedure, under the dispatch lock.
    if (queued.deliver) queued.deliver();
    procedure(queued.window, queued.message.Msg, queued.message.WParam, queued.message.LParam);
}

}  // namespace detail

}  // namespace cvwire
