/*
 * Starts the ranking service binary as a child process with "--port 0" put in front of the given
 * arguments, and reads the chosen port from the first line the child writes to its standard
 * output, which is redirected into a pipe. Construction throws if spawning fails, or if no port
 * arrives within kStartDeadline; in that second case the child is stopped first. Stop sends
 * SIGTERM, waits on a process descriptor for up to 20 seconds, sends SIGKILL if the child has not
 * ended, and then reaps it. Stop also runs from the destructor and does nothing once pid_ is
 * cleared. Copying is deleted so only one object owns the child.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Passed to posix_spawn so the service inherits the test's environment.
extern char** environ;

namespace ranking::testing {

// The service binary run as a child process on a free port of 127.0.0.1;
// stopped with SIGTERM (SIGKILL after a deadline) when the object goes.
class ServiceProcess {
public:
    static constexpr std::chrono::seconds kStartDeadline{30};

    explicit ServiceProcess(std::vector<std::string> arguments) {
        // The binary path goes first because argv[0] is also the file posix_spawn runs, and
        // posix_spawn does not search PATH.
        arguments.insert(arguments.begin(), {RANKING_SERVICE_BINARY, "--port", "0"});
        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child; the dup2 file action still gives the
        // child the write end as standard output, because a descriptor made by dup2 does not carry
        // that flag.
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        // These pointers point into arguments, which lives until the constructor returns and so
        // outlasts the spawn call.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must be closed, or read would never see end-of-file
        // when the child exits without printing.
        close(out[1]);
        if (failed) {
            close(out[0]);
            throw std::runtime_error("cannot start " + arguments.front());
        }
        // A port of 0 is how ReadPort reports failure.
        port_ = ReadPort(out[0]);
        close(out[0]);
        if (port_ == 0) {
            Stop();
            throw std::runtime_error("the service did not say where it listens");
        }
    }
    ~ServiceProcess() { Stop(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int Port() const { return port_; }

private:
    // The first line reads "listening on 127.0.0.1:PORT".
    static int ReadPort(int fd) {
        // One deadline covers all reads, so a child printing in small pieces gets 30 seconds in
        // total, not 30 per read.
        const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
        std::string line;
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable{fd, POLLIN, 0};
            // An elapsed deadline, a poll timeout and a poll error all give 0.
            if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) return 0;
            char buffer[256];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            // End-of-file or a read error: the child closed its output before writing a full line.
            if (got <= 0) return 0;
            line.append(buffer, std::size_t(got));
        }
        const auto colon = line.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    void Stop() {
        // pid_ is 0 before a successful spawn and after a stop, so a second call does nothing.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // The child's descriptor turns readable when it ends, so its end can
        // be waited on with a deadline.
        const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        pollfd readable{ended, POLLIN, 0};
        // If the descriptor cannot be opened, or the child has not ended within 20000 ms, it gets
        // SIGKILL.
        if (ended < 0 || poll(&readable, 1, 20000) <= 0) kill(pid_, SIGKILL);
        if (ended >= 0) close(ended);
        // Reaps the child so it leaves no zombie; waitpid blocks until the child has ended.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace ranking::testing
