// A reply is bounded as a whole: a peer that sends one more line every 50 ms
// for ever must not hold a call much past TimeOut.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ftp/cvftp.h"
#include "mail/smtp_client.h"
#include "protocols/http_client.h"
#include "trickling_peer.h"

using namespace cvwire;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeOutMs = 500;

// Logs in and, when a command is given, sends it.
void Ftp(int port, const char* command) {
    TCVFTP ftp(nullptr);
    ftp.Host = "127.0.0.1";
    ftp.Port = port;
    ftp.TimeOut = kTimeOutMs;
    ftp.UserID = "user";
    ftp.Password = "secret";
    ftp.Connect();
    if (command != nullptr) ftp.DoCommand(command);
}

void SmtpConnect(int port) {
    TCVSMTP smtp(nullptr);
    smtp.Host = "127.0.0.1";
    smtp.Port = port;
    smtp.TimeOut = kTimeOutMs;
    smtp.Connect();
}

void HttpGet(int port) {
    TCVHTTP http(nullptr);
    http.TimeOut = kTimeOutMs;
    http.Get("http://127.0.0.1:" + std::to_string(port) + "/");
}

}  // namespace

TEST(ReplyDeadline, ATricklingPeerEndsTheReplyAtAboutTimeOut) {
    const struct {
        const char* what;
        std::vector<std::string> replies;
        std::string trickled;
        std::function<void(int port)> call;
    } cases[] = {
        {"FTP greeting of endless 1xx replies", {}, "120 Ready in a minute\r\n", [](int port) { Ftp(port, nullptr); }},
        {"FTP greeting with endless continuation lines", {"120-Wait\r\n"}, " still waiting\r\n", [](int port) { Ftp(port, nullptr); }},
        {"FTP multi-line reply", {"220 Ready\r\n", "230 In\r\n", "211-Status\r\n"}, " fine\r\n", [](int port) { Ftp(port, "STAT"); }},
        {"SMTP greeting", {}, "220-hello\r\n", SmtpConnect},
        {"HTTP header block", {"", "HTTP/1.1 200 OK\r\n"}, "X-Pad: 1\r\n", HttpGet},
        {"HTTP body without a length", {"", "HTTP/1.1 200 OK\r\n\r\n"}, "more\r\n", HttpGet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TricklingPeer peer(c.replies, c.trickled);
        const auto start = Clock::now();
        EXPECT_ANY_THROW(c.call(peer.Port()));
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(tookMs, 3 * kTimeOutMs);
    }
}

TEST(ReplyDeadline, LinesReadOneByOneKeepTimeOutAsTheirIdleLimit) {
    // Bulk data: a transfer that keeps flowing may take longer than TimeOut,
    // also right after a reply that was bounded as a whole.
    TricklingPeer peer({"220 Ready\r\n"}, "data\r\n");
    TRaraduder socket(nullptr);
    socket.Host = "127.0.0.1";
    socket.Port = peer.Port();
    socket.TimeOut = kTimeOutMs;
    socket.Connect();
    EXPECT_EQ(socket.Transaction("HELLO"), "220 Ready\r\n");
    const auto end = Clock::now() + std::chrono::milliseconds(2 * kTimeOutMs);
    int lines = 0;
    while (Clock::now() < end) {
        ASSERT_EQ(socket.ReadLn(), "data\r\n");
        ++lines;
    }
    EXPECT_GT(lines, 1);
    EXPECT_FALSE(socket.TimedOut);
}
