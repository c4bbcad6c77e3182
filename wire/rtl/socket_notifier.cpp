#include "rtl/socket_notifier.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unordered_map>
#include <vector>

#include "rtl/winsock.h"
#include "rtl/window_registry.h"

namespace cvwire::detail {

namespace {

using namespace cvwire::winsock;

// How long a listener that ran out of descriptors rests when no socket closes meanwhile.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(250);
constexpr int kEventsPerWait = 64;

// The socket as it sits in one thread's wait set.
struct Registration {
    std::shared_ptr<ThreadQueue> queue;
    std::uint32_t events = 0;
};

struct SocketState {
    std::uint64_t generation = 0;
    HWND window = 0;
    std::uint32_t msg = 0;
    long mask = 0;
    long armed = 0;  // events that may be posted now
    std::shared_ptr<ThreadQueue> owner;
    // A thread waiting for the socket to become ready (found empty or full),
    // which is not always the owner.
    std::shared_ptr<ThreadQueue> watcher;
    std::uint32_t watched = 0;
    std::vector<Registration> registered;  // at most the owner's and the watcher's set
    bool connecting = false;
    bool connected = false;
    bool listening = false;
    bool datagram = false;
    bool acceptPaused = false;
    bool peerClosed = false;  // no more data can arrive
    int closeError = 0;       // the socket layer's error number for FD_CLOSE
};

struct Table {
    std::mutex mutex;
    std::unordered_map<int, SocketState> sockets;
    std::map<HWND, std::set<int>> socketsOfWindow;
    std::set<int> pausedListeners;
    std::uint64_t nextGeneration = 1;
};

Table& TheTable() {
    static Table table;
    return table;
}

// The key of a socket's events: a closed socket's number may be taken by a
// new one before its last event is looked at.
std::uint64_t KeyOf(int fd, std::uint64_t generation) {
    return (generation << 32) | static_cast<std::uint32_t>(fd);
}

int PendingBytes(int fd) {
    int pending = 0;
    return ioctl(fd, FIONREAD, &pending) == 0 ? pending : 0;
}

int SocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    return error;
}

// Posts an event if it is asked for and armed, and disarms it until the call
// that consumes it re-enables it.
void PostEvent(SocketState& state, int fd, long event, int error) {
    if ((state.mask & event) == 0 || (state.armed & event) == 0 || !state.owner) return;
    state.armed &= ~event;
    state.owner->Post(QueuedMessage{
        state.window,
        TMessage{state.msg, static_cast<WPARAM>(fd),
                 MakeSelectLParam(static_cast<unsigned>(event), static_cast<unsigned>(error)), 0},
        nullptr, 0, state.generation});
}

// What the owner waits for. A socket that is neither connecting, connected
// nor listening is left out: the kernel reports a fresh one as hung up.
std::uint32_t NotificationEvents(const SocketState& s) {
    if (s.datagram) return (s.armed & s.mask & FD_READ) ? std::uint32_t{EPOLLIN} : 0;
    if (s.connecting) return EPOLLOUT;
    if (s.listening) return (s.armed & s.mask & FD_ACCEPT) ? std::uint32_t{EPOLLIN} : 0;
    if (!s.connected || s.peerClosed) return 0;
    std::uint32_t events = EPOLLRDHUP;
    if (s.armed & s.mask & FD_READ) events |= EPOLLIN;
    return events;
}

std::uint32_t EventsFor(const SocketState& s, const ThreadQueue* queue) {
    std::uint32_t events = 0;
    if (s.owner.get() == queue && s.mask != 0) events |= NotificationEvents(s);
    if (s.watcher.get() == queue) events |= s.watched;
    return events;
}

void Control(ThreadQueue& queue, int op, int fd, const SocketState& state, std::uint32_t events) {
    epoll_event e{};
    e.events = events;
    e.data.u64 = KeyOf(fd, state.generation);
    epoll_ctl(queue.EventSet(), op, fd, &e);
}

// Brings the wait sets in line with the socket's state: a set holds the socket
// only while its thread waits for something of it, since the kernel reports
// errors and hang-ups to every set that holds it, wanted or not.
void Sync(int fd, SocketState& state) {
    std::erase_if(state.registered, [&](Registration& r) {
        const std::uint32_t wanted = EventsFor(state, r.queue.get());
        if (wanted == r.events) return false;
        if (wanted == 0) {
            Control(*r.queue, EPOLL_CTL_DEL, fd, state, 0);
            return true;
        }
        Control(*r.queue, EPOLL_CTL_MOD, fd, state, wanted);
        r.events = wanted;
        return false;
    });
    for (const std::shared_ptr<ThreadQueue>& queue : {state.owner, state.watcher}) {
        if (!queue) continue;
        const bool present = std::any_of(state.registered.begin(), state.registered.end(),
                                         [&](const Registration& r) { return r.queue == queue; });
        const std::uint32_t wanted = EventsFor(state, queue.get());
        if (present || wanted == 0) continue;
        Control(*queue, EPOLL_CTL_ADD, fd, state, wanted);
        state.registered.push_back({queue, wanted});
    }
}

void ForgetWindowOf(Table& t, int fd, const SocketState& state) {
    auto of = t.socketsOfWindow.find(state.window);
    if (of == t.socketsOfWindow.end()) return;
    of->second.erase(fd);
    if (of->second.empty()) t.socketsOfWindow.erase(of);
}

void Unregister(int fd, SocketState& state) {
    for (Registration& r : state.registered) Control(*r.queue, EPOLL_CTL_DEL, fd, state, 0);
    state.registered.clear();
}

void TranslateForOwner(SocketState& state, int fd, std::uint32_t revents) {
    if (state.datagram) {
        // An error queued by an earlier send (port unreachable) is cleared, not
        // reported: a datagram socket has no connection to close.
        if (revents & EPOLLERR) SocketError(fd);
        // A datagram of no bytes is a datagram too.
        if (revents & EPOLLIN) PostEvent(state, fd, FD_READ, 0);
        return;
    }
    if (state.connecting) {
        if ((revents & (EPOLLOUT | EPOLLERR | EPOLLHUP)) == 0) return;
        const int error = SocketError(fd);
        state.connecting = false;
        state.connected = error == 0;
        PostEvent(state, fd, FD_CONNECT, error == 0 ? 0 : ErrorFromErrno(error));
        return;
    }
    if (state.listening) {
        if (revents & EPOLLIN) PostEvent(state, fd, FD_ACCEPT, 0);
        return;
    }
    if (!state.connected) return;
    if ((revents & EPOLLIN) && PendingBytes(fd) > 0) PostEvent(state, fd, FD_READ, 0);
    if (revents & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        const int error = SocketError(fd);
        state.peerClosed = true;
        state.closeError = error == 0 ? 0 : ErrorFromErrno(error);
        // An orderly close waits until the data before it has been read; a reset
        // has nothing left to read.
        if (error != 0 || PendingBytes(fd) == 0) PostEvent(state, fd, FD_CLOSE, state.closeError);
    }
}

// After the peer closed, the socket would report end-of-file for ever, so it
// leaves the wait set: the calls that consume data announce what is left
// (more data, or at last the close) when they re-enable FD_READ.
void AnnouncePeerClosed(SocketState& state, int fd) {
    if (PendingBytes(fd) > 0)
        PostEvent(state, fd, FD_READ, 0);
    else
        PostEvent(state, fd, FD_CLOSE, state.closeError);
}

void ResumeAccepting(Table& t, int fd, std::uint64_t generation) {
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end() || it->second.generation != generation || !it->second.acceptPaused) return;
    it->second.acceptPaused = false;
    it->second.armed |= FD_ACCEPT;
    t.pausedListeners.erase(fd);
    Sync(fd, it->second);
}

}  // namespace

void NoteSocketCreated(int fd, bool connected, bool datagram) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    SocketState state;
    state.generation = t.nextGeneration++;
    state.connected = connected;
    state.datagram = datagram;
    t.sockets[fd] = std::move(state);
}

void NoteSocketClosed(int fd) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    Unregister(fd, it->second);
    ForgetWindowOf(t, fd, it->second);
    t.pausedListeners.erase(fd);
    t.sockets.erase(it);
    // A descriptor comes free: listeners that ran short may take their queue now.
    for (int listener : std::set<int>(t.pausedListeners))
        ResumeAccepting(t, listener, t.sockets.at(listener).generation);
}

bool IsCurrentSocket(int fd, std::uint64_t generation) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    return it != t.sockets.end() && it->second.generation == generation;
}

void NoteConnectStarted(int fd) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    it->second.connecting = true;
    it->second.armed |= FD_CONNECT;
    Sync(fd, it->second);
}

void NoteListening(int fd) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    it->second.listening = true;
    Sync(fd, it->second);
}

void ReenableEvents(int fd, long events) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    SocketState& state = it->second;
    if (state.acceptPaused) events &= ~FD_ACCEPT;
    if ((state.armed & events) == events) return;
    state.armed |= events;
    if (state.peerClosed) AnnouncePeerClosed(state, fd);
    Sync(fd, state);
}

void PauseAccepting(int fd) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end() || !it->second.owner) return;
    SocketState& state = it->second;
    state.acceptPaused = true;
    state.armed &= ~FD_ACCEPT;
    t.pausedListeners.insert(fd);
    Sync(fd, state);
    const std::uint64_t generation = state.generation;
    state.owner->CallAt(ThreadQueue::Clock::now() + kAcceptBackOff, [fd, generation] {
        Table& table = TheTable();
        std::lock_guard relock(table.mutex);
        ResumeAccepting(table, fd, generation);
    });
}

int SelectNotifications(int fd, HWND window, std::uint32_t msg, long mask) {
    auto owner = OwnerQueue(window);
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return WSAENOTSOCK;
    if (mask != 0 && !owner) return WSAEINVAL;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return ErrorFromErrno(errno);
    SocketState& state = it->second;
    ForgetWindowOf(t, fd, state);
    state.window = window;
    state.msg = msg;
    state.mask = mask;
    state.armed = mask;
    state.owner = mask != 0 ? owner : nullptr;
    if (state.owner) t.socketsOfWindow[window].insert(fd);
    if (state.owner && state.peerClosed) AnnouncePeerClosed(state, fd);
    Sync(fd, state);
    return 0;
}

namespace {

// The calling thread watches the socket for these events until they come.
void WatchUntilReady(int fd, std::uint32_t events) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    SocketState& state = it->second;
    auto self = CurrentThreadQueue();
    if (state.watcher != self) state.watched = 0;
    state.watcher = std::move(self);
    state.watched |= events;
    Sync(fd, state);
}

}  // namespace

void NoteReceiveWouldBlock(int fd) { WatchUntilReady(fd, EPOLLIN | EPOLLRDHUP); }

void NoteSendWouldBlock(int fd) { WatchUntilReady(fd, EPOLLOUT); }

void MoveSocketsOfWindow(HWND window, const std::shared_ptr<ThreadQueue>& owner) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto of = t.socketsOfWindow.find(window);
    if (of == t.socketsOfWindow.end()) return;
    for (int fd : of->second) {
        SocketState& state = t.sockets.at(fd);
        state.owner = owner;
        Sync(fd, state);
    }
}

bool IsNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

void CollectSocketEvents(ThreadQueue& queue, int timeoutMs) {
    if (timeoutMs != 0 && !queue.Empty()) timeoutMs = 0;
    epoll_event events[kEventsPerWait];
    const int ready = epoll_wait(queue.EventSet(), events, kEventsPerWait, timeoutMs);
    if (ready <= 0) return;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < ready; ++i) {
        const std::uint64_t key = events[i].data.u64;
        if (key == ThreadQueue::kWakeKey) {
            queue.ClearWake();
            continue;
        }
        const int fd = static_cast<int>(key & 0xFFFFFFFFu);
        auto it = t.sockets.find(fd);
        if (it == t.sockets.end() || KeyOf(fd, it->second.generation) != key) continue;
        SocketState& state = it->second;
        const std::uint32_t revents = events[i].events;
        if (state.watcher.get() == &queue && (revents & (state.watched | EPOLLERR | EPOLLHUP))) {
            // The waiting thread has its wake-up; what arrived is announced by the owner.
            state.watcher.reset();
            state.watched = 0;
        }
        if (state.owner.get() == &queue) TranslateForOwner(state, fd, revents);
        Sync(fd, state);
    }
}

}  // namespace cvwire::detail
