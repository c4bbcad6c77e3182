#pragma once

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "loopback_peer.h"
#include "rtl/exception.h"
#include "socket/sock_errors.h"

// "ESockError: text", "EAbortError: text" or "Exception: text" for what the
// action raised, so a table can say which class and text it expects.
inline std::string RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const cvwire::EAbortError& error) {
        return "EAbortError: " + error.Message();
    } catch (const cvwire::ESockError& error) {
        return "ESockError: " + error.Message();
    } catch (const cvwire::Exception& error) {
        return "Exception: " + error.Message();
    }
    return "(nothing raised)";
}

// A loopback port nobody listens on: connects to it are refused.
inline int RefusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int port = BindToLoopback(fd);
    ::close(fd);
    return port;
}

// A listener with backlog 0 whose accept queue is full, so the handshake of
// one more connect is dropped and that connect never completes. (A listener
// that merely never accepts still completes handshakes until its queue fills.)
class FullListener {
public:
    FullListener() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(BindToLoopback(listener_, 0)) {
        if (port_ < 0) throw std::runtime_error("cannot listen");
        // Fill the queue until a connect stays pending.
        for (int i = 0; i < 8; ++i) {
            const int fd = ConnectToLoopbackNonBlocking(port_);
            fillers_.push_back(fd);
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 300) == 0) return;
        }
        throw std::runtime_error("the accept queue does not fill");
    }
    ~FullListener() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int Port() const { return port_; }

private:
    int listener_;
    int port_;
    std::vector<int> fillers_;
};
