#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A raw server on 127.0.0.1 (port chosen by the system) that plays a script:
// for each connection in turn it reads requests (up to the empty line),
// records their exact bytes and sends the scripted reply bytes; an empty
// reply sends nothing. After its last reply a connection is closed, or held
// until the client closes it. Every wait ends after ten seconds.
struct ScriptedConnection {
    std::vector<std::string> replies;
    bool closeAtEnd = true;
};

class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<ScriptedConnection> script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The requests received so far, in order.
    std::vector<std::string> Requests();
    // Waits until the script has been played.
    void Finish();

private:
    void Play();
    bool ReadRequest(int fd, std::string& pending);

    std::vector<ScriptedConnection> script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int UnusedPort();
