// TCVPOP3 against a server that trickles its answers, sends sizes beyond an
// int, breaks a list midway or resets the connection inside an answer.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostile_peer.h"
#include "mail/pop3_client.h"
#include "message_of.h"

using namespace cvwire;

namespace {

// Logs the client in, then answers the first command after the login with
// answer and the second with "-ERR message locked".
HostilePeer::Script AfterLogin(std::function<void(HostileConnection&)> answer) {
    return [answer = std::move(answer)](HostileConnection& c) {
        c.Send("+OK ready\r\n");
        for (const char* reply : {"+OK user\r\n", "+OK logged in\r\n", "+OK 2 320\r\n"}) {
            if (c.AwaitLine().empty()) return;
            c.Send(reply);
        }
        if (c.AwaitLine().empty()) return;
        answer(c);
        if (c.AwaitLine().empty()) return;
        c.Send("-ERR message locked\r\n");
        c.AwaitClientClose();
    };
}

}  // namespace

TEST(Pop3Hostile, ListAnswersTrickledBrokenOrCutOff) {
    const struct {
        const char* name;
        std::function<void(HostileConnection&)> answer;
        bool raises;
        std::vector<std::pair<int, int>> listed;
        bool inStep;  // the next command gets its own reply
    } cases[] = {
        {"trickled, a size beyond 2 GiB",
         [](HostileConnection& c) { c.Trickle("+OK\r\n1 99999999999\r\n2 10\r\n.\r\n"); }, false,
         {{1, INT_MAX}, {2, 10}}, true},
        {"a line that is no size, then more lines",
         [](HostileConnection& c) { c.Send("+OK\r\n1 10\r\n2 many\r\n3 30\r\n.\r\n"); }, true, {{1, 10}}, true},
        {"reset inside the answer",
         [](HostileConnection& c) {
             c.Send("+OK\r\n1 10\r\n");
             c.Reset();
         },
         true, {{1, 10}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostilePeer peer(AfterLogin(c.answer));
        TCVPOP3 pop3;
        pop3.Host = "127.0.0.1";
        pop3.Port = peer.Port();
        pop3.TimeOut = 5000;
        pop3.UserID = "alice";
        pop3.Password = "secret";
        std::vector<std::pair<int, int>> listed;
        int successes = 0;
        pop3.OnList = [&](int msg, int size) { listed.emplace_back(msg, size); };
        pop3.OnSuccess = [&](TComponent*) { ++successes; };
        pop3.Connect();
        EXPECT_EQ(MessageOf([&] { pop3.List(); }) != "(nothing raised)", c.raises);
        EXPECT_EQ(listed, c.listed);
        if (c.inStep) {
            EXPECT_EQ(MessageOf([&] { pop3.DeleteMailMessage(1); }), "-ERR message locked");
        }
        EXPECT_EQ(successes, 0);
        pop3.RequestCloseSocket();
    }
}
