#include "rtl/socket_notifier.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <vector>

#include "rtl/winsock.h"
#include "rtl/window_registry.h"

namespace cvwire::detail {

namespace {

using namespace cvwire::winsock;

struct SocketState {
    std::uint64_t generation = 0;
    HWND window = 0;
    std::uint32_t msg = 0;
    long mask = 0;
    long armed = 0;  // events that may be posted now
    std::shared_ptr<ThreadQueue> owner;
    bool connecting = false;
    bool connected = false;
    bool listening = false;
    bool datagram = false;
    bool peerClosed = false;  // no more data can arrive
    int closeError = 0;       // the socket layer's error number for FD_CLOSE
};

struct Table {
    std::mutex mutex;
    std::map<int, SocketState> sockets;
    std::uint64_t nextGeneration = 1;
};

Table& TheTable() {
    static Table table;
    return table;
}

// Sockets the calling thread found empty (POLLIN) or full (POLLOUT): its next
// idle wait also ends when they become ready.
thread_local std::vector<pollfd> awaitedReady;

void AwaitReady(int fd, short events) {
    for (pollfd& p : awaitedReady)
        if (p.fd == fd) {
            p.events |= events;
            return;
        }
    awaitedReady.push_back(pollfd{fd, events, 0});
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
    if ((state.mask & event) == 0 || (state.armed & event) == 0) return;
    state.armed &= ~event;
    state.owner->Post(QueuedMessage{
        state.window,
        TMessage{state.msg, static_cast<WPARAM>(fd),
                 MakeSelectLParam(static_cast<unsigned>(event), static_cast<unsigned>(error)), 0},
        nullptr, 0, state.generation});
}

short WantedEvents(const SocketState& s) {
    if (s.datagram) return (s.armed & s.mask & FD_READ) ? POLLIN : 0;
    if (s.connecting) return POLLOUT;
    if (s.listening) return (s.armed & s.mask & FD_ACCEPT) ? POLLIN : 0;
    if (!s.connected || s.peerClosed) return 0;
    short events = POLLRDHUP;
    if (s.armed & s.mask & FD_READ) events |= POLLIN;
    return events;
}

void Translate(SocketState& state, int fd, short revents) {
    if (state.datagram) {
        // An error queued by an earlier send (port unreachable) is cleared, not
        // reported: a datagram socket has no connection to close.
        if (revents & POLLERR) SocketError(fd);
        // A datagram of no bytes is a datagram too.
        if (revents & POLLIN) PostEvent(state, fd, FD_READ, 0);
        return;
    }
    if (state.connecting) {
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return;
        const int error = SocketError(fd);
        state.connecting = false;
        state.connected = error == 0;
        PostEvent(state, fd, FD_CONNECT, error == 0 ? 0 : ErrorFromErrno(error));
        return;
    }
    if (state.listening) {
        if (revents & POLLIN) PostEvent(state, fd, FD_ACCEPT, 0);
        return;
    }
    if ((revents & POLLIN) && PendingBytes(fd) > 0) PostEvent(state, fd, FD_READ, 0);
    if (revents & (POLLRDHUP | POLLHUP | POLLERR)) {
        const int error = SocketError(fd);
        state.peerClosed = true;
        state.closeError = error == 0 ? 0 : ErrorFromErrno(error);
        // An orderly close waits until the data before it has been read; a reset
        // has nothing left to read.
        if (error != 0 || PendingBytes(fd) == 0) PostEvent(state, fd, FD_CLOSE, state.closeError);
    }
}

// After the peer closed the descriptor would report end-of-file forever, so it
// is not polled: data left behind is announced again after each receive, and
// the close once nothing is left.
void AnnouncePeerClosed(SocketState& state, int fd) {
    if (PendingBytes(fd) > 0)
        PostEvent(state, fd, FD_READ, 0);
    else
        PostEvent(state, fd, FD_CLOSE, state.closeError);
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
    t.sockets.erase(fd);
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
    if (it->second.owner) it->second.owner->Wake();
}

void NoteListening(int fd) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it != t.sockets.end()) it->second.listening = true;
}

void ReenableEvents(int fd, long events) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(fd);
    if (it == t.sockets.end()) return;
    SocketState& state = it->second;
    if ((state.armed & events) == events) return;
    state.armed |= events;
    // A pump of another thread may be waiting without this socket in its set.
    if (state.owner && state.owner != CurrentThreadQueue()) state.owner->Wake();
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
    state.window = window;
    state.msg = msg;
    state.mask = mask;
    state.armed = mask;
    state.owner = mask != 0 ? owner : nullptr;
    if (state.owner) state.owner->Wake();
    return 0;
}

void NoteReceiveWouldBlock(int fd) { AwaitReady(fd, POLLIN | POLLRDHUP); }

void NoteSendWouldBlock(int fd) { AwaitReady(fd, POLLOUT); }

void MoveSocketsOfWindow(HWND window, const std::shared_ptr<ThreadQueue>& owner) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (auto& [fd, state] : t.sockets)
        if (state.window == window && state.owner) state.owner = owner;
    owner->Wake();
}

bool IsNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

int CollectSocketEvents(ThreadQueue& queue, int timeoutMs) {
    struct Watched {
        int fd;
        std::uint64_t generation;
    };
    std::vector<pollfd> fds;
    std::vector<Watched> watched;
    Table& t = TheTable();
    {
        std::lock_guard lock(t.mutex);
        for (auto& [fd, state] : t.sockets) {
            if (state.owner.get() != &queue) continue;
            if (state.peerClosed) AnnouncePeerClosed(state, fd);
            const short events = WantedEvents(state);
            if (events == 0) continue;
            fds.push_back(pollfd{fd, events, 0});
            watched.push_back({fd, state.generation});
        }
    }
    if (timeoutMs != 0 && !queue.Empty()) timeoutMs = 0;
    const std::size_t wakeAt = fds.size();
    fds.push_back(pollfd{queue.WakeDescriptor(), POLLIN, 0});
    const int watching = static_cast<int>(watched.size() + awaitedReady.size());
    if (timeoutMs != 0) {
        // Only to end the wait: what arrives there is announced to the
        // socket's own window by its own thread.
        fds.insert(fds.end(), awaitedReady.begin(), awaitedReady.end());
        awaitedReady.clear();
    }
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (fds[wakeAt].revents & POLLIN) queue.ClearWake();
    if (ready <= 0) return watching;
    std::lock_guard lock(t.mutex);
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (fds[i].revents == 0) continue;
        auto it = t.sockets.find(watched[i].fd);
        if (it == t.sockets.end() || it->second.generation != watched[i].generation) continue;
        Translate(it->second, watched[i].fd, fds[i].revents);
    }
    return watching;
}

}  // namespace cvwire::detail
