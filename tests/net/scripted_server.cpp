#include "scripted_server.h"

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(10);

int Listener(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no listener on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Readable within the deadline (or stopped).
bool Readable(int fd, Clock::time_point deadline, const std::atomic<bool>& stop) {
    while (!stop && Clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 20) > 0) return true;
    }
    return false;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<ScriptedConnection> script) : script_(std::move(script)) {
    listener_ = Listener(port_);
    thread_ = std::thread([this] { Play(); });
}

ScriptedServer::~ScriptedServer() {
    stop_ = true;
    Finish();
    close(listener_);
}

void ScriptedServer::Finish() {
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> ScriptedServer::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool ScriptedServer::ReadRequest(int fd, std::string& pending) {
    const auto deadline = Clock::now() + kWait;
    for (;;) {
        if (const auto end = pending.find("\r\n\r\n"); end != std::string::npos) {
            std::lock_guard lock(mutex_);
            requests_.push_back(pending.substr(0, end + 4));
            pending.erase(0, end + 4);
            return true;
        }
        if (!Readable(fd, deadline, stop_)) return false;
        char buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        pending.append(buffer, std::size_t(got));
    }
}

void ScriptedServer::Play() {
    for (const ScriptedConnection& connection : script_) {
        if (!Readable(listener_, Clock::now() + kWait, stop_)) return;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::string pending;
        bool open = true;
        for (const std::string& reply : connection.replies) {
            if (!(open = ReadRequest(fd, pending))) break;
            if (!reply.empty()) send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        if (open && !connection.closeAtEnd) {
            // Held open: wait for the client to close it.
            const auto deadline = Clock::now() + kWait;
            char buffer[4096];
            while (Readable(fd, deadline, stop_) && recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
        close(fd);
    }
}

int UnusedPort() {
    int port = 0;
    close(Listener(port));
    return port;
}
