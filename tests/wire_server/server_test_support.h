#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "deadline.h"
#include "loopback_peer.h"
#include "socket/general_server.h"

// The port a listening component got from the system.
inline int ListeningPort(cvwire::TRaraduder& listener) {
    int high = -1, low = -1;
    std::sscanf(listener.GetPortString().c_str(), ",%d,%d", &high, &low);
    return high * 256 + low;
}

// Starts a server in code on a free port of 127.0.0.1; returns the port.
inline int StartOnLoopback(cvwire::TCVGeneralServer& server) {
    server.Port = 0;
    server.BindAddress = "127.0.0.1";
    server.EndLoad();
    return ListeningPort(server);
}

// Entries of a /proc/self folder: the process's threads or its descriptors.
inline int CountEntries(const char* folder) {
    int count = 0;
    if (DIR* dir = opendir(folder)) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}
inline int ThreadCount() { return CountEntries("/proc/self/task"); }
// Without the descriptor the count itself holds open. The calling thread's
// message queue (and its wake descriptor) lives as long as the thread: it is
// made first, so that it is part of every count.
inline int DescriptorCount() {
    cvwire::Application().ProcessPendingMessages();
    return CountEntries("/proc/self/fd") - 1;
}

// The counts to come back to: taken once a thread has come and gone (a
// sanitizer starts a helper thread of its own with the first one) and the
// calling thread's queue is made.
struct Resources {
    int threads;
    int descriptors;
};
inline Resources ResourcesNow() {
    std::thread([] {}).join();
    const int descriptors = DescriptorCount();
    return {ThreadCount(), descriptors};
}

// Waits (pumping) until the process is back to its threads: an ended thread
// leaves /proc a moment after it is joined.
inline bool ThreadsBackTo(int threads) {
    return PumpUntil([&] { return ThreadCount() <= threads; }, std::chrono::milliseconds(10000));
}

// True when the peer closes the connection before the deadline; what it sent
// before is collected in received.
inline bool ClosedByPeer(int fd, std::string& received, int deadlineMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
        received.append(chunk, static_cast<std::size_t>(n));
    }
}
