// TCVHTTP against servers that answer badly: no code, interim replies, bodies
// cut short or without end, trickles and resets, redirects to other servers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostile_peer.h"
#include "message_of.h"
#include "protocols/http_client.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

struct Client : TCVHTTP {
    Client() : TCVHTTP(nullptr) { TimeOut = 10000; }
};

struct Outcome {
    std::string raised = "(nothing raised)";
    std::vector<std::string> events;
    int replyNumber = 0;
};

Outcome GetFrom(Client& http, const HostilePeer& peer) {
    Outcome outcome;
    http.OnSuccess = [&](TComponent*, CmdType) { outcome.events.push_back("success"); };
    http.OnFailure = [&](TComponent*, CmdType) { outcome.events.push_back("failure"); };
    outcome.raised = MessageOf([&] { http.Get("http://" + peer.Address() + "/a"); });
    outcome.replyNumber = http.ReplyNumber;
    return outcome;
}

}  // namespace

TEST(HttpHostileReplies, NoCodeInterimRepliesAndBodiesThatDoNotMatch) {
    const std::string endless = "HTTP/1.0 200 OK\r\n\r\n";
    const struct {
        const char* name;
        std::function<void(HostileConnection&)> answer;
        const char* raised;
        std::vector<std::string> events;
        int replyNumber;
        std::string body;
        std::string header;
    } cases[] = {
        {"status line without a code", [](HostileConnection& c) { c.Send("HTTP/1.0 OK\r\n\r\nbody"); },
         "(nothing raised)", {"failure"}, 0, "body", "HTTP/1.0 OK\r\n\r\n"},
        {"interim reply, then a failure",
         [](HostileConnection& c) { c.Send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 500 Broken\r\n\r\n"); },
         "(nothing raised)", {"failure"}, 500, "", "HTTP/1.0 500 Broken\r\n\r\n"},
        {"two interim replies, then success",
         [](HostileConnection& c) {
             c.Send("HTTP/1.1 100 Continue\r\nX: 1\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.0 200 OK\r\n\r\nok");
         },
         "(nothing raised)", {"success"}, 200, "ok", "HTTP/1.0 200 OK\r\n\r\n"},
        {"interim reply, then the close",
         [](HostileConnection& c) { c.Send("HTTP/1.1 100 Continue\r\n\r\n"); }, "Keine Antwort vom Server", {}, 0,
         "Default.htm", ""},
        {"interim code cut off by the close", [](HostileConnection& c) { c.Send("HTTP/1.1 100 Continue\r\n"); },
         "(nothing raised)", {"failure"}, 100, "", "HTTP/1.1 100 Continue\r\n"},
        {"body shorter than its length",
         [](HostileConnection& c) { c.Send("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"); },
         "Antwort unvollständig", {}, 200, "", ""},
        {"body reset before its length",
         [](HostileConnection& c) {
             c.Send("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
             c.Reset();
         },
         nullptr, {}, 200, "", ""},
        {"endless body", [&](HostileConnection& c) { c.Send(endless);
             c.SendEndless(std::string(4096, 'x'), 1 << 20); },
         "Antwort zu groß", {}, 200, "", ""},
        {"announced body beyond the bound",
         [](HostileConnection& c) { c.Send("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x')); },
         "Antwort zu groß", {}, 200, "", ""},
        {"body exactly at the bound",
         [](HostileConnection& c) { c.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(4096, 'x')); },
         "(nothing raised)", {"success"}, 200, std::string(4096, 'x'), "HTTP/1.0 200 OK\r\n\r\n"},
        {"trickled reply",
         [](HostileConnection& c) { c.Trickle("HTTP/1.0 201 Created\r\nContent-Length: 4\r\n\r\nslow"); },
         "(nothing raised)", {"success"}, 201, "slow", "HTTP/1.0 201 Created\r\nContent-Length: 4\r\n\r\n"},
    };
    for (const auto& c : cases) {
        HostilePeer peer([&](HostileConnection& connection) {
            connection.AwaitRequest();
            c.answer(connection);
        });
        Client http;
        http.MaxBodySize = 4096;
        const Outcome outcome = GetFrom(http, peer);
        if (c.raised != nullptr) {
            EXPECT_EQ(outcome.raised, c.raised) << c.name;
        } else {
            EXPECT_NE(outcome.raised, "(nothing raised)") << c.name;
        }
        EXPECT_EQ(outcome.events, c.events) << c.name;
        EXPECT_EQ(outcome.replyNumber, c.replyNumber) << c.name;
        EXPECT_EQ(http.Body, c.body) << c.name;
        if (outcome.raised == "(nothing raised)") {
            EXPECT_EQ(http.Header, c.header) << c.name;
        }
        EXPECT_FALSE(http.Connected) << c.name;
    }
}

TEST(HttpHostileReplies, AFileTargetIsUnboundedButMustBeWhole) {
    TempFolder dir;
    const struct {
        const char* name;
        std::string reply;
        const char* raised;
        std::size_t fileSize;
    } cases[] = {
        {"beyond MaxBodySize", "HTTP/1.0 200 OK\r\n\r\n" + std::string(10000, 'f'), "(nothing raised)", 10000},
        {"shorter than its length", "HTTP/1.0 200 OK\r\nContent-Length: 20\r\n\r\nten bytes.", "Antwort unvollständig",
         10},
    };
    for (const auto& c : cases) {
        HostilePeer peer([&](HostileConnection& connection) {
            connection.AwaitRequest();
            connection.Send(c.reply);
        });
        Client http;
        http.MaxBodySize = 100;
        http.InputFileMode = true;
        http.Body = dir.File("body");
        const Outcome outcome = GetFrom(http, peer);
        EXPECT_EQ(outcome.raised, c.raised) << c.name;
        EXPECT_EQ(outcome.events.empty(), outcome.raised != "(nothing raised)") << c.name;
        EXPECT_EQ(TempFolder::Read(http.Body).size(), c.fileSize) << c.name;
    }
}

TEST(HttpHostileRedirects, ACookieGoesOnlyToTheServerItBelongsTo) {
    // a: the server asked, with the cookie set by hand; it sends the client to
    // b on another port, which sets a cookie of its own and sends it back.
    std::optional<HostilePeer> a;
    HostilePeer b([&](HostileConnection& c) {
        c.AwaitRequest();
        c.Send("HTTP/1.0 302 Found\r\nSet-Cookie: b=B7; Path=/\r\nLocation: http://" + a->Address() + "/back\r\n\r\n");
    });
    std::atomic<int> askedA{0};
    a.emplace([&](HostileConnection& c) {
        c.AwaitRequest();
        if (askedA++ == 0) c.Send("HTTP/1.0 302 Found\r\nLocation: http://" + b.Address() + "/elsewhere\r\n\r\n");
        else c.Send("HTTP/1.0 200 OK\r\n\r\nhome");
    });
    Client http;
    http.HeaderInfo.Cookie = "session=SECRET42";
    const Outcome outcome = GetFrom(http, *a);
    EXPECT_EQ(outcome.events, std::vector<std::string>{"success"});
    const std::vector<std::string> toB = b.Received();
    const std::vector<std::string> toA = a->Received();
    ASSERT_EQ(toA.size(), 2u);
    ASSERT_EQ(toB.size(), 1u);
    EXPECT_NE(toA[0].find("\r\nCookie: session=SECRET42\r\n"), std::string::npos);
    EXPECT_EQ(toB[0].find("Cookie:"), std::string::npos);
    // The cookie b set is b's: a gets neither.
    EXPECT_EQ(toA[1].find("Cookie:"), std::string::npos);
    EXPECT_EQ(http.HeaderInfo.Cookie, "b=B7");
    EXPECT_EQ(http.Body, "home");
}
