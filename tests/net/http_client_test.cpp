#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "net/socket_error.h"
#include "scripted_server.h"

namespace tempest::net {
namespace {

using namespace std::chrono_literals;

HttpClientOptions ShortTimeouts() {
    HttpClientOptions options;
    options.connectTimeout = 3000ms;
    options.readTimeout = 300ms;
    options.errorBodyTimeout = 300ms;
    return options;
}

// One GET through a fresh client; the body, or the error text.
struct Outcome {
    std::string body;
    std::string error;
};

Outcome Fetch(HttpClient& client, const std::string& address) {
    Outcome outcome;
    try {
        client.Get(address, [&](std::string_view bytes) { outcome.body.append(bytes); });
    } catch (const Error& error) {
        outcome.error = error.what();
    }
    return outcome;
}

TEST(HttpClient, SendsTheRequestLineAndHeadersInOrder) {
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}}});
    HttpClient client(ShortTimeouts());
    const Outcome outcome = Fetch(client, server.Base() + "/bench/v_id.res?x=a%20b&y=1");
    server.Finish();
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.body, "ok");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              "GET /bench/v_id.res?x=a%20b&y=1 HTTP/1.1\r\n"
              "Content-Type: text/html\r\n"
              "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"
              "Accept: text/html, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
              "\r\n");
}

TEST(HttpClient, SendsTheCookiesItWasGivenOnTheNextRequest) {
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nSet-Cookie: session=abc123; Path=/\r\n"
                             "Set-cookie2: other=1\r\nContent-Length: 0\r\n\r\n",
                             "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
                            false}});
    HttpClient client(ShortTimeouts());
    EXPECT_EQ(Fetch(client, server.Base() + "/a").error, "");
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(Fetch(client, server.Base() + "/b").error, "");
    client.Disconnect();
    server.Finish();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                               "Cookie: session=abc123; other=1\r\n\r\n"),
              std::string::npos)
        << requests[1];
}

TEST(HttpClient, ReadsEachWayABodyIsFramed) {
    struct Case {
        const char* name;
        std::string reply;
        std::string body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nhello world!and more", "hello world!"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
         "abcdefghijklmnopqrstuvwxyz"},
        {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=y\r\nabc\r\n2 \r\nde\r\n0\r\n\r\n",
         "abcde"},
        {"to the close", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nline one\nline two", "line one\nline two"},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"continue first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nyes", "yes"},
        {"bare LF lines", "HTTP/1.1 200 OK\nContent-Length: 2\n\nab", "ab"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedServer server({{{test.reply}}});
        HttpClient client(ShortTimeouts());
        const Outcome outcome = Fetch(client, server.Base() + "/");
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.body, test.body);
    }
}

TEST(HttpClient, FailsWithTheExpectedText) {
    struct Case {
        const char* name;
        std::string reply;
        std::string error;
    };
    const Case cases[] = {
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved", "HTTP/1.1 302 Found"},
        {"created elsewhere", "HTTP/1.1 201 Created\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 201 Created"},
        {"missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", "HTTP/1.1 404 Not Found"},
        {"closed before the status", "", "Connection Closed Gracefully."},
        {"over-long line", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(16384, 'x') + "\r\n\r\n",
         "Max line length exceeded."},
        {"cut length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", "Connection Closed Gracefully."},
        {"cut chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc", "Connection Closed Gracefully."},
        {"cut before the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
         "Connection Closed Gracefully."},
        {"huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffffffffff\r\n",
         "Response body too large."},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", "Response body too large."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedServer server({{{test.reply}}});
        HttpClient client(ShortTimeouts());
        const Outcome outcome = Fetch(client, server.Base() + "/");
        EXPECT_EQ(outcome.error, test.error);
        EXPECT_FALSE(client.Connected());  // closed, so the next Connect works
    }
}

TEST(HttpClient, ALineOfExactlyTheLimitIsAccepted) {
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nX: " + std::string(16384 - 3, 'x') + "\r\nContent-Length: 1\r\n\r\n!"}}});
    HttpClient client(ShortTimeouts());
    EXPECT_EQ(Fetch(client, server.Base() + "/").body, "!");
}

TEST(HttpClient, AProtocolErrorCarriesCodeAndBody) {
    ScriptedServer server({{{"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}}});
    HttpClient client(ShortTimeouts());
    std::string sunk;
    try {
        client.Get(server.Base() + "/", [&](std::string_view bytes) { sunk.append(bytes); });
        FAIL() << "no error";
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.Code(), 404);
        EXPECT_EQ(error.Body(), "gone");
    }
    EXPECT_EQ(sunk, "");
}

TEST(HttpClient, AServerThatNeverAnswersFailsWithinTheReadTimeout) {
    ScriptedServer server({{{""}, false}});
    HttpClient client(ShortTimeouts());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(client, server.Base() + "/").error, "Read Timeout");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_FALSE(client.Connected());
}

TEST(HttpClient, KeepsOrClosesTheConnectionAsTheServerAsks) {
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na",
                             "HTTP/1.1 200 OK\r\nConnection: Close \r\nContent-Length: 1\r\n\r\nb"}}});
    HttpClient client(ShortTimeouts());
    EXPECT_EQ(Fetch(client, server.Base() + "/1").body, "a");
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(Fetch(client, server.Base() + "/2").body, "b");
    EXPECT_FALSE(client.Connected());
}

TEST(HttpClient, ConnectsToThePresetHostAndRefusesASecondConnect) {
    ScriptedServer server({{{}, false}, {{"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz"}}});
    HttpClient client(ShortTimeouts());
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.Connect();
    try {
        client.Connect();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Already connected.");
    }
    // The URL names another host: the preset connection is closed unused.
    EXPECT_EQ(Fetch(client, "http://localhost:" + std::to_string(server.Port()) + "/").body, "z");
    server.Finish();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("Host: localhost:" + std::to_string(server.Port()) + "\r\n"), std::string::npos);
}

TEST(HttpClient, ARefusedConnectionIsASocketError) {
    HttpClient client(ShortTimeouts());
    const Outcome outcome = Fetch(client, "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    EXPECT_EQ(outcome.error, "Socket Error # 10061\r\nConnection refused.");
}

TEST(HttpClient, AnUnknownProtocolWithoutPortFailsWithAnEmptyMessage) {
    HttpClient client(ShortTimeouts());
    EXPECT_EQ(Fetch(client, "ftp://127.0.0.1/file").error, "");
}

}  // namespace
}  // namespace tempest::net
