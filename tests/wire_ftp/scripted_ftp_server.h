#pragma once

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "loopback_peer.h"

// What the server answers to one command. Transfer commands (Data set or
// Upload) also open the data connection after First and send Final after it.
struct FtpReply {
    FtpReply() = default;
    FtpReply(std::string first, std::string data = "", std::string final = "")
        : first(std::move(first)), data(std::move(data)), final(std::move(final)) {}

    std::string first;
    std::string data;                     // sent on the data connection
    std::string final;                    // after the data connection closed
    bool transfer = false;                // a data connection belongs to it
    bool connect = true;                  // false: no data connection; Final follows First
    int pauseMs = 0;                      // between the data's bytes, sent in ten pieces
    bool strangerFirst = false;           // active mode: 127.0.0.2 connects to the port first
    // When Final goes out: after the data connection closed, before it is
    // made, or after the data but before the close.
    enum class FinalAt { AfterClose, BeforeConnect, BeforeClose } finalAt = FinalAt::AfterClose;
    std::string failedWrite = "426 Failure writing network stream.\r\n";  // when the client drops the data
};

// A one-session FTP server on 127.0.0.1 that answers from a table and records
// every command line it receives, so tests can assert the exact bytes sent.
class ScriptedFtpServer {
public:
    ScriptedFtpServer() {
        Reply("USER", "331 Password required.\r\n");
        Reply("PASS", "230 Logged in.\r\n");
        Reply("QUIT", "221 Goodbye.\r\n");
        Reply("TYPE", "200 Type set.\r\n");
        Reply("PORT", "200 PORT command successful.\r\n");
        Reply("PWD", "257 \"/home/user\" is the current directory\r\n");
        Reply("ABOR", "225 No transfer to ABOR.\r\n");
    }
    ~ScriptedFtpServer() { Finish(); }

    std::string greeting = "220 Scripted server ready.\r\n";
    std::string pasvAddress = "127,0,0,1";  // the address the 227 reply names

    // The reply to every command whose first word is verb.
    void Reply(const std::string& verb, const std::string& text) { replies_[verb] = FtpReply{text}; }
    void Transfer(const std::string& verb, FtpReply reply) {
        reply.transfer = true;
        replies_[verb] = std::move(reply);
    }
    // Commands listed here get no answer at all.
    void Silent(const std::string& verb) { silent_.push_back(verb); }
    // The server hangs up when this command arrives, without a reply.
    void CloseOn(const std::string& verb) { closeOn_ = verb; }

    int Start() {
        peer_ = std::make_unique<LoopbackPeer>([this](PeerConnection& control) { Serve(control); });
        return peer_->Port();
    }
    // Waits for the session to end; then the records are complete.
    void Finish() { peer_.reset(); }

    std::vector<std::string> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    std::string Uploaded() {
        std::lock_guard<std::mutex> lock(mutex_);
        return uploaded_;
    }
    // The address the client connected the data connection from / gave in PORT.
    std::string PortArgument() {
        std::lock_guard<std::mutex> lock(mutex_);
        return portArgument_;
    }

private:
    static constexpr int kDeadlineMs = 5000;

    void Serve(PeerConnection& control) {
        control.Send(greeting);
        std::string pending;
        for (;;) {
            const std::size_t end = pending.find("\r\n");
            if (end == std::string::npos) {
                const std::string more = control.ReadAtLeast(1, kDeadlineMs);
                if (more.empty()) break;
                pending += more;
                continue;
            }
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 2);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                commands_.push_back(line);
            }
            const std::string verb = line.substr(0, line.find(' '));
            if (verb == closeOn_) break;
            if (std::find(silent_.begin(), silent_.end(), verb) != silent_.end()) continue;
            if (verb == "PASV" && replies_.count("PASV") == 0) {
                control.Send(OpenPassiveListener());
                continue;
            }
            if (verb == "PORT") RememberPort(line.substr(5));
            const auto found = replies_.find(verb);
            if (found == replies_.end()) {
                control.Send("500 Unknown command.\r\n");
            } else if (!found->second.transfer) {
                control.Send(found->second.first);
            } else {
                RunTransfer(control, found->second);
            }
            if (verb == "QUIT") break;
        }
        if (passive_ >= 0) ::close(passive_);
    }

    std::string OpenPassiveListener() {
        if (passive_ >= 0) ::close(passive_);
        passive_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int port = BindToLoopback(passive_, 1);
        return "227 Entering Passive Mode (" + pasvAddress + "," + std::to_string(port / 256) + "," + std::to_string(port % 256) +
               ").\r\n";
    }

    void RememberPort(const std::string& argument) {
        std::lock_guard<std::mutex> lock(mutex_);
        portArgument_ = argument;
        int h[6] = {};
        std::sscanf(argument.c_str(), "%d,%d,%d,%d,%d,%d", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5]);
        activePort_ = h[4] * 256 + h[5];
    }

    int OpenDataConnection() {
        if (passive_ >= 0) {
            pollfd p{passive_, POLLIN, 0};
            if (poll(&p, 1, kDeadlineMs) <= 0) return -1;
            const int fd = ::accept4(passive_, nullptr, nullptr, SOCK_CLOEXEC);
            ::close(passive_);
            passive_ = -1;
            return fd;
        }
        return ConnectToLoopback(activePort_);
    }

    void RunTransfer(PeerConnection& control, const FtpReply& reply) {
        control.Send(reply.first);
        if (!reply.connect || reply.finalAt == FtpReply::FinalAt::BeforeConnect) control.Send(reply.final);
        if (!reply.connect) return;
        if (reply.strangerFirst) {
            // Another address of the loopback network, as a host other than the server.
            PeerConnection stranger(ConnectFrom("127.0.0.2", activePort_));
            stranger.Send("not from the server\r\n");
        }
        PeerConnection data(OpenDataConnection());
        bool written = true;
        if (!reply.data.empty()) {
            const std::size_t piece = reply.pauseMs > 0 ? (reply.data.size() + 9) / 10 : reply.data.size();
            for (std::size_t at = 0; written && at < reply.data.size(); at += piece) {
                if (at > 0) PeerConnection::Pause(reply.pauseMs);
                written = data.Send(reply.data.substr(at, piece));
            }
        } else {
            const std::string got = data.ReadUntilClosed(kDeadlineMs);
            std::lock_guard<std::mutex> lock(mutex_);
            uploaded_ += got;
        }
        if (reply.finalAt == FtpReply::FinalAt::BeforeClose) control.Send(reply.final);
        data.Close();
        if (reply.finalAt == FtpReply::FinalAt::AfterClose) control.Send(written ? reply.final : reply.failedWrite);
    }

    std::map<std::string, FtpReply> replies_;
    std::vector<std::string> silent_;
    std::string closeOn_;
    std::unique_ptr<LoopbackPeer> peer_;
    std::mutex mutex_;
    std::vector<std::string> commands_;
    std::string uploaded_;
    std::string portArgument_;
    int passive_ = -1;
    int activePort_ = 0;
};
