// TCVHTTP against a scripted server that records the exact bytes it gets.
#include "protocols/http_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "http_test_support.h"
#include "message_of.h"
#include "rtl/stream.h"
#include "scripted_http_server.h"
#include "temp_folder.h"

using namespace cvwire;
using Exchange = ScriptedHttpServer::Exchange;

namespace {

// Two separate Accept fields, in this order, appear in every request the client sends.
const std::string kAccepts =
    "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
    "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
// The client sends this Content-type even on GET; it comes after any Cookie or Referer field.
const std::string kContentType = "Content-type: application/x-www-form-urlencoded\r\n";

// Builds an HTTP/1.0 reply as status line, fields, blank line and body; Reply("200 OK", "", "hi")
// gives "HTTP/1.0 200 OK\r\n\r\nhi".
std::string Reply(const std::string& status, const std::string& fields = "", const std::string& body = "") {
    return "HTTP/1.0 " + status + "\r\n" + fields + "\r\n" + body;
}

std::string RedirectTo(const std::string& location, const std::string& status = "302 Found") {
    return Reply(status, "Location: " + location + "\r\n");
}

// Direct requests name the server's host and port; through a proxy the origin's host appears
// instead.
std::string HostLine(const ScriptedHttpServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
}

// The request line and fields of a recorded request, without the blank line and data.
std::string HeaderOf(const std::string& request) { return request.substr(0, request.find("\r\n\r\n") + 2); }
std::string DataOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// Gives every test a time-out of 10000, so a stuck exchange ends instead of hanging; no owner
// component.
struct Client : TCVHTTP {
    Client() : TCVHTTP(nullptr) { TimeOut = 10000; }
};

}  // namespace

// Header and Body hold file names used when file modes are on; Port stays 0 until a URL or caller
// sets it.
TEST(HttpComponent, StartsWithItsDefaults) {
    TCVHTTP http(nullptr);
    EXPECT_EQ(http.Body, "Default.htm");
    EXPECT_EQ(http.Header, "Head.txt");
    EXPECT_TRUE(http.EncodePostData);
    EXPECT_FALSE(http.InputFileMode);
    EXPECT_FALSE(http.OutputFileMode);
    EXPECT_EQ(http.Port, 0);
}

// A GET carries no Content-Length, and the request ends at the blank line. After the reply, Header
// holds the status line and fields with the blank line, Body the rest, and the connection is
// closed.
TEST(HttpRequestBytes, PlainGetIsExactlyTheseLines) {
    ScriptedHttpServer server({{Reply("200 OK", "", "hi")}});
    Client http;
    http.Get(server.Url("/a"));
    const auto& seen = server.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].request, "GET /a HTTP/1.0\r\n" + HostLine(server) + kAccepts + kContentType + "\r\n");
    EXPECT_EQ(http.ReplyNumber, 200);
    EXPECT_EQ(http.Header, "HTTP/1.0 200 OK\r\n\r\n");
    EXPECT_EQ(http.Body, "hi");
    EXPECT_FALSE(http.Connected);
}

// Through a proxy the request goes to ProxyPort with the full URL on the request line and
// Proxy-Connection before Host, while Host and Port are still parsed from the URL.
TEST(HttpRequestBytes, ThroughAProxyTheRequestLineCarriesTheWholeUrl) {
    ScriptedHttpServer proxy({{Reply("200 OK")}});
    Client http;
    http.Proxy = "127.0.0.1";
    http.ProxyPort = proxy.Port();
    http.Get("http://origin.invalid:8080/a");
    const auto& seen = proxy.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].request, "GET http://origin.invalid:8080/a HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\n"
                               "Host: origin.invalid:8080\r\n" + kAccepts + kContentType + "\r\n");
    EXPECT_EQ(http.Host, "origin.invalid");
    EXPECT_EQ(http.Port, 8080);
}

// A URL with no path requests "/", and URL is stored with that "/" appended.
TEST(HttpRequestBytes, UrlWithoutPathAsksForTheRoot) {
    ScriptedHttpServer server({{Reply("200 OK")}});
    Client http;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    http.Get(url);
    const auto& seen = server.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].request.substr(0, seen[0].request.find("\r\n")), "GET / HTTP/1.0");
    EXPECT_EQ(http.URL, url + "/");
}

// "user:" plus 55 bytes is 60 bytes, which Base64 turns into 80 characters; they must stay on one
// line, with the next field right after.
TEST(HttpRequestBytes, SixtyByteCredentialsTravelOnOneLine) {
    ScriptedHttpServer server({{Reply("200 OK")}});
    Client http;
    http.HeaderInfo.UserId = "user";
    http.HeaderInfo.Password = std::string(55, 'p');
    http.Get(server.Url("/a"));
    const std::string header = HeaderOf(server.Finish().at(0).request);
    const std::string field = "\r\nAuthorization: Basic ";
    const std::size_t at = header.find(field);
    ASSERT_NE(at, std::string::npos) << header;
    const std::size_t start = at + field.size();
    const std::string encoded = header.substr(start, header.find("\r\n", start) - start);
    EXPECT_EQ(encoded.size(), 80u);
    EXPECT_EQ(DecodeBase64(encoded), "user:" + std::string(55, 'p'));
    EXPECT_EQ(header.substr(header.find("\r\n", start)), "\r\n" + kContentType);
}

// big holds a NUL and 70003 bytes in total, so the data must go out whole, past the NUL and past
// 64 KiB, with a matching Content-Length. Post encodes "a=b&c d" as "a%3Db%26c+d" unless
// EncodePostData is false. Link and UnLink add a Link field and send the 8 bytes "Send.dat".
TEST(HttpRequestBytes, EachDataCommandSendsItsLineLengthAndData) {
    const std::string big = std::string("a\0b", 3) + std::string(70000, 'x');
    const struct {
        const char* name;
        std::function<void(TCVHTTP&, const std::string& url)> call;
        std::string requestLine;
        std::string extra;  // fields after Content-type, before Content-Length
        std::string data;
    } cases[] = {
        {"post encoded", [](TCVHTTP& h, const std::string& u) { h.Post(u, "a=b&c d"); }, "POST /a", "",
         "a%3Db%26c+d"},
        {"post as given",
         [](TCVHTTP& h, const std::string& u) {
             h.EncodePostData = false;
             h.Post(u, "a=b&c d");
         },
         "POST /a", "", "a=b&c d"},
        {"put with a NUL, above 64 KiB", [&](TCVHTTP& h, const std::string& u) { h.Put(u, big); }, "PUT /a", "", big},
        {"patch", [](TCVHTTP& h, const std::string& u) { h.Patch(u, "p"); }, "PATCH /a", "", "p"},
        {"trace", [](TCVHTTP& h, const std::string& u) { h.Trace(u, "t"); }, "TRACE /a", "", "t"},
        {"wrapped", [](TCVHTTP& h, const std::string& u) { h.Wrapped(u, "w"); }, "WRAPPED /a", "", "w"},
        {"link", [](TCVHTTP& h, const std::string& u) { h.Link(u, "/b"); }, "LINK /a", "Link: /b\r\n", "Send.dat"},
        {"unlink", [](TCVHTTP& h, const std::string& u) { h.UnLink(u, "/b"); }, "UNLINK /a", "Link: /b\r\n",
         "Send.dat"},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server({{Reply("200 OK")}});
        Client http;
        c.call(http, server.Url("/a"));
        const auto& seen = server.Finish();
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(HeaderOf(seen[0].request), c.requestLine + " HTTP/1.0\r\n" + HostLine(server) + kAccepts +
                                                 kContentType + c.extra + "Content-Length: " +
                                                 std::to_string(c.data.size()) + "\r\n")
            << c.name;
        EXPECT_TRUE(DataOf(seen[0].request) == c.data) << c.name;
    }
}

// Copy and Move put the destination in a URI-header field and end at the blank line with no
// Content-Length.
TEST(HttpRequestBytes, CopyAndMoveNameTheirDestinationAndSendNoData) {
    for (const bool move : {false, true}) {
        ScriptedHttpServer server({{Reply("201 Created")}});
        Client http;
        move ? http.Move(server.Url("/a"), "/b") : http.Copy(server.Url("/a"), "/b");
        EXPECT_EQ(server.Finish().at(0).request, std::string(move ? "MOVE" : "COPY") + " /a HTTP/1.0\r\n" +
                                                     HostLine(server) + kAccepts + kContentType +
                                                     "URI-header: /b\r\n\r\n");
    }
}

// A CR, LF or NUL in the URL, the host or any header value must raise this message before
// OnAboutToSend fires, so no byte goes out.
TEST(HttpRequestBytes, LineBreaksAreRefusedBeforeConnecting) {
    ScriptedHttpServer server({});
    const std::string bad = "x\r\nX-Injected: 1";
    const struct {
        const char* name;
        std::function<void(TCVHTTP&)> call;
    } cases[] = {
        {"url", [&](TCVHTTP& h) { h.Get(server.Url("/a") + bad); }},
        {"url with NUL", [&](TCVHTTP& h) { h.Get(server.Url("/a") + std::string(1, '\0')); }},
        {"host", [&](TCVHTTP& h) {
             h.Host = "127.0.0.1" + bad;
             h.Port = server.Port();
             h.Get("/a");
         }},
        {"program", [&](TCVHTTP& h) {
             h.HeaderInfo.LocalProgram = bad;
             h.Get(server.Url("/a"));
         }},
        {"mail address", [&](TCVHTTP& h) {
             h.HeaderInfo.LocalMailAddress = bad;
             h.Get(server.Url("/a"));
         }},
        {"cookie", [&](TCVHTTP& h) {
             h.HeaderInfo.Cookie = bad;
             h.Get(server.Url("/a"));
         }},
        {"referer", [&](TCVHTTP& h) {
             h.HeaderInfo.Referer = bad;
             h.Get(server.Url("/a"));
         }},
        {"destination", [&](TCVHTTP& h) { h.Copy(server.Url("/a"), bad); }},
    };
    for (const auto& c : cases) {
        Client http;
        bool aboutToSend = false;
        http.OnAboutToSend = [&](TComponent*) { aboutToSend = true; };
        EXPECT_EQ(MessageOf([&] { c.call(http); }), "Ungültiges Zeichen in URL oder Kopfzeile") << c.name;
        EXPECT_FALSE(aboutToSend) << c.name;
    }
    // No case may even open a connection to the server.
    EXPECT_FALSE(server.ConnectionWaiting());
}

// With ReportLevel 2, a success is followed by a status text; 404 gives failure with no status. On
// 401, authentication-needed comes only after the disconnect, when Connected is already false. Cmd
// 0 is the GET's command value.
TEST(HttpReplies, EventsComeInTheirOrder) {
    const struct {
        const char* name;
        std::string reply;
        std::vector<std::string> events;
    } cases[] = {
        {"success", Reply("200 OK", "", "body"),
         {"about to send", "connect", "success 0", "status Transaktion erfolgreich", "disconnect"}},
        {"not found", Reply("404 Not Found", "", "none"), {"about to send", "connect", "failure 0", "disconnect"}},
        {"authentication", Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n", "who?"),
         {"about to send", "connect", "failure 0", "disconnect", "authentication needed"}},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server({{c.reply}});
        Client http;
        http.ReportLevel = 2;
        std::vector<std::string> events;
        http.OnAboutToSend = [&](TComponent*) { events.push_back("about to send"); };
        http.OnConnect = [&](TComponent*) { events.push_back("connect"); };
        http.OnSuccess = [&](TComponent*, CmdType cmd) { events.push_back("success " + std::to_string(int(cmd))); };
        http.OnFailure = [&](TComponent*, CmdType cmd) { events.push_back("failure " + std::to_string(int(cmd))); };
        http.OnStatus = [&](TComponent*, const std::string& text) { events.push_back("status " + text); };
        http.OnDisconnect = [&](TComponent*) {
            // The server's close may close the socket early too: the last one counts.
            std::erase(events, "disconnect");
            events.push_back("disconnect");
        };
        http.OnAuthenticationNeeded = [&](TComponent*) {
            EXPECT_FALSE(http.Connected);
            events.push_back("authentication needed");
        };
        http.Get(server.Url("/a"));
        EXPECT_EQ(events, c.events) << c.name;
        // Body holds everything after the header's blank line, whatever the status code.
        EXPECT_EQ(http.Body, c.reply.substr(c.reply.find("\r\n\r\n") + 4)) << c.name;
    }
}

// A server that closes without sending a byte makes the call raise this message, with no success
// event and the connection closed.
TEST(HttpReplies, EmptyReplyIsAFailure) {
    ScriptedHttpServer server({{""}});
    Client http;
    bool succeeded = false;
    http.OnSuccess = [&](TComponent*, CmdType) { succeeded = true; };
    EXPECT_EQ(MessageOf([&] { http.Get(server.Url("/a")); }), "Keine Antwort vom Server");
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(http.Connected);
}

// Both shapes exceed the header limit: many 1 KiB lines totalling over 300 KiB, or one 70000-byte
// line. Either must raise the message and disconnect.
TEST(HttpReplies, HeaderBeyondTheLimitIsRefused) {
    std::string manyLines;
    while (manyLines.size() < 300 * 1024) manyLines += "X-Filler: " + std::string(1000, 'f') + "\r\n";
    const std::string oneLongLine = "X-Filler: " + std::string(70000, 'f') + "\r\n";
    for (const std::string& fields : {manyLines, oneLongLine}) {
        ScriptedHttpServer server({{Reply("200 OK", fields)}});
        Client http;
        EXPECT_EQ(MessageOf([&] { http.Get(server.Url("/a")); }), "Antwortkopf zu groß") << fields.size();
        EXPECT_FALSE(http.Connected);
    }
}

// A request header above 64 KiB is sent in full, with Referer placed before Content-type.
TEST(HttpRequestBytes, AHeaderAbove64KiBGoesWhole) {
    ScriptedHttpServer server({{Reply("200 OK")}});
    Client http;
    http.HeaderInfo.Referer = "http://h/" + std::string(70000, 'r');
    http.Get(server.Url("/a"));
    const std::string request = server.Finish().at(0).request;
    EXPECT_NE(request.find("\r\nReferer: " + http.HeaderInfo.Referer + "\r\n" + kContentType + "\r\n"),
              std::string::npos);
}

// The true flag makes the server keep its side open, so the client must stop reading at
// Content-Length and close first. Bytes past the 5 announced are dropped, HEAD reads no body
// despite Content-Length 100, and file mode replaces the old contents.
TEST(HttpReplies, BodyEndsAtItsLengthWhileTheServerKeepsTheConnection) {
    TempFolder dir;
    const struct {
        const char* name;
        bool toFile;
        bool head;
        std::string reply;
        std::string body;
    } cases[] = {
        {"string", false, false, Reply("200 OK", "Content-Length: 5\r\n", "hello"), "hello"},
        {"string, more than announced", false, false, Reply("200 OK", "Content-Length: 5\r\n", "hello world"),
         "hello"},
        {"file", true, false, Reply("200 OK", "Content-Length: 5\r\n", "hello"), "hello"},
        {"file, more than announced", true, false, Reply("200 OK", "Content-Length: 5\r\n", "hello world"), "hello"},
        {"empty", false, false, Reply("204 No Content", "Content-Length: 0\r\n"), ""},
        {"head", false, true, Reply("200 OK", "Content-Length: 100\r\n"), ""},
        {"head into a file", true, true, Reply("200 OK", "Content-Length: 100\r\n"), ""},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server({{c.reply, true}});
        Client http;
        if (c.toFile) {
            http.InputFileMode = true;
            http.Body = dir.File("body");
            TempFolder::Write(http.Body, "old contents");
        }
        c.head ? http.Head(server.Url("/a")) : http.Get(server.Url("/a"));
        const auto& seen = server.Finish();
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_TRUE(seen[0].clientClosedFirst) << c.name;
        EXPECT_EQ(c.toFile ? TempFolder::Read(http.Body) : http.Body, c.body) << c.name;
    }
}

// Abort from OnPacketRecvd raises EAbortError with the capture message and leaves TimedOut false.
// A 300 time-out on a silent server raises the readln message and sets TimedOut. In both cases the
// client closes first.
TEST(HttpReplies, AbortAndTimeOutStillDisconnect) {
    const struct {
        const char* name;
        std::string reply;
        bool abortOnData;
        const char* message;
    } cases[] = {
        {"abort while the body arrives", Reply("200 OK", "", "first part"), true, "Socket-Capture abgebrochen"},
        {"time-out waiting for the status line", "", false, "Socket-readln abgebrochen"},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server({{c.reply, true}});
        Client http;
        if (c.abortOnData) http.OnPacketRecvd = [&](TComponent*) { http.Abort(); };
        else http.TimeOut = 300;
        EXPECT_EQ(MessageOf<EAbortError>([&] { http.Get(server.Url("/a")); }), c.message) << c.name;
        EXPECT_EQ(http.TimedOut, !c.abortOnData) << c.name;
        EXPECT_FALSE(http.Connected) << c.name;
        EXPECT_TRUE(server.Finish().at(0).clientClosedFirst) << c.name;
    }
}

// With OutputFileMode, Put's data argument is a file name and its 9 bytes, NUL included, are sent.
// With InputFileMode, Header and Body name files that receive the reply's header and body.
TEST(HttpFileModes, DataFromAFileHeaderAndBodyIntoFiles) {
    TempFolder dir;
    TempFolder::Write(dir.File("data"), std::string("file\0data", 9));
    ScriptedHttpServer server({{Reply("200 OK", "X-Test: 1\r\n", "the body")}});
    Client http;
    http.OutputFileMode = true;
    http.InputFileMode = true;
    http.Header = dir.File("header");
    http.Body = dir.File("body");
    http.Put(server.Url("/a"), dir.File("data"));
    const std::string request = server.Finish().at(0).request;
    EXPECT_NE(HeaderOf(request).find("\r\nContent-Length: 9\r\n"), std::string::npos);
    EXPECT_EQ(DataOf(request), std::string("file\0data", 9));
    EXPECT_EQ(TempFolder::Read(http.Header), "HTTP/1.0 200 OK\r\nX-Test: 1\r\n\r\n");
    EXPECT_EQ(TempFolder::Read(http.Body), "the body");
}

// The missing data file raises EFOpenError before any connection is opened.
TEST(HttpFileModes, MissingDataFileRaisesBeforeConnecting) {
    TempFolder dir;
    ScriptedHttpServer server({});
    Client http;
    http.OutputFileMode = true;
    EXPECT_THROW(http.Put(server.Url("/a"), dir.File("missing")), EFOpenError);
    EXPECT_FALSE(server.ConnectionWaiting());
}

// A 600-character path and a 400-character cookie pass through unshortened. Only "c=value" is
// kept, without Path or HttpOnly, and is sent after the Accept lines on the second request only.
// URL ends as the Location exactly as given.
TEST(HttpRedirects, FollowsTheLocationWithTheCookieItSet) {
    const std::string longPath = "/" + std::string(600, 'p');
    const std::string longValue = std::string(400, 'v');
    ScriptedHttpServer server({
        {Reply("302 Found", "Location: " + longPath + "\r\nSet-Cookie: c=" + longValue + "; Path=/; HttpOnly\r\n")},
        {Reply("200 OK", "", "arrived")},
    });
    Client http;
    int redirects = 0;
    http.OnRedirect = [&](bool&) { ++redirects; };
    http.Get(server.Url("/a"));
    const auto& seen = server.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].request.find("Cookie:"), std::string::npos);
    EXPECT_EQ(HeaderOf(seen[1].request), "GET " + longPath + " HTTP/1.0\r\n" + HostLine(server) + kAccepts +
                                             "Cookie: c=" + longValue + "\r\n" + kContentType);
    EXPECT_EQ(redirects, 1);
    EXPECT_EQ(http.HeaderInfo.Cookie, "c=" + longValue);
    EXPECT_EQ(http.Body, "arrived");
    EXPECT_EQ(http.URL, longPath);
}

// "page.html" asked from /dir/a becomes /page.html on the same host and port, not /dir/page.html,
// and URL holds the full address.
TEST(HttpRedirects, APlainNameStaysOnTheRedirectingHostAndPort) {
    ScriptedHttpServer server({{RedirectTo("page.html")}, {Reply("200 OK")}});
    Client http;
    http.Get(server.Url("/dir/a"));
    const auto& seen = server.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].request.substr(0, seen[1].request.find("\r\n")), "GET /page.html HTTP/1.0");
    EXPECT_EQ(http.URL, server.Url("/page.html"));
}

// 303 turns the PUT into a GET with no data and no Content-Length; 301, 307 and 308 repeat the PUT
// with its data.
TEST(HttpRedirects, SeeOtherFetchesWithoutDataOthersRepeatTheRequest) {
    const struct {
        const char* status;
        const char* secondLine;
        bool data;
    } cases[] = {
        {"303 See Other", "GET /b HTTP/1.0", false},
        {"307 Temporary Redirect", "PUT /b HTTP/1.0", true},
        {"308 Permanent Redirect", "PUT /b HTTP/1.0", true},
        {"301 Moved Permanently", "PUT /b HTTP/1.0", true},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server({{RedirectTo("/b", c.status)}, {Reply("200 OK")}});
        Client http;
        http.Put(server.Url("/a"), "payload");
        const auto& seen = server.Finish();
        ASSERT_EQ(seen.size(), 2u) << c.status;
        EXPECT_EQ(seen[1].request.substr(0, seen[1].request.find("\r\n")), c.secondLine) << c.status;
        EXPECT_EQ(DataOf(seen[1].request), c.data ? "payload" : "") << c.status;
        EXPECT_EQ(seen[1].request.find("Content-Length") != std::string::npos, c.data) << c.status;
    }
}

// Neither a non-redirect status nor a 3xx outside the followed set, nor 302 without Location,
// leads to a second request, and URL stays as asked.
TEST(HttpRedirects, RepliesThatNameNoNewPlaceEndAfterOneRequest) {
    for (const std::string& reply : {Reply("299 Odd"), Reply("304 Not Modified"), RedirectTo("/b", "305 Use Proxy"),
                                     Reply("302 Found"), RedirectTo("/b", "399 Odd")}) {
        ScriptedHttpServer server({{reply}});
        Client http;
        http.Get(server.Url("/a"));
        EXPECT_FALSE(server.ConnectionWaiting()) << reply;
        EXPECT_EQ(http.URL, server.Url("/a")) << reply;
    }
}

// Setting handled stops the client before a second request, but URL and Location still take the
// new place.
TEST(HttpRedirects, HandledStopsFollowing) {
    ScriptedHttpServer server({{RedirectTo("/b")}});
    Client http;
    http.OnRedirect = [](bool& handled) { handled = true; };
    http.Get(server.Url("/a"));
    EXPECT_FALSE(server.ConnectionWaiting());
    EXPECT_EQ(http.URL, "/b");
    EXPECT_EQ(http.Location, "/b");
}

// Replies alternate between /b and /a for kMaxRequestsPerCall requests; after that many, the call
// raises a message naming the last location and opens nothing more.
TEST(HttpRedirects, ACycleEndsAfterTwentyRequests) {
    std::vector<Exchange> script;
    for (int i = 0; i < TCVHTTP::kMaxRequestsPerCall; ++i) script.push_back({RedirectTo(i % 2 == 0 ? "/b" : "/a")});
    ScriptedHttpServer server(script);
    Client http;
    EXPECT_EQ(MessageOf([&] { http.Get(server.Url("/a")); }), "Zu viele Weiterleitungen: /a");
    EXPECT_EQ(server.Finish().size(), static_cast<std::size_t>(TCVHTTP::kMaxRequestsPerCall));
    EXPECT_FALSE(server.ConnectionWaiting());
}

// Location and ReplyCookie from a 201 remain after that call, but the next request resets both, so
// a 302 without Location never falls back to the old "/elsewhere".
TEST(HttpRedirects, NoPreviousLocationIsFollowedAndNothingIsCutShort) {
    ScriptedHttpServer first({{Reply("201 Created", "Location: /elsewhere\r\nSet-Cookie: a=1\r\n")}});
    Client http;
    http.Put(first.Url("/a"), "x");
    EXPECT_EQ(http.Location, "/elsewhere");
    EXPECT_EQ(http.ReplyCookie, "a=1");

    ScriptedHttpServer second({{Reply("302 Found")}});
    http.Get(second.Url("/a"));
    EXPECT_FALSE(second.ConnectionWaiting());
    EXPECT_EQ(http.Location, "");
    EXPECT_EQ(http.ReplyCookie, "");
}

// Authorization goes on both requests to the asked host and port, including the relative redirect,
// but not to the other server reached by the absolute redirect.
TEST(HttpRedirects, CredentialsStayWithTheHostAndPortAsked) {
    ScriptedHttpServer other({{Reply("200 OK")}});
    ScriptedHttpServer asked({{RedirectTo("/again")}, {RedirectTo(other.Url("/b"))}});
    Client http;
    http.HeaderInfo.UserId = "user";
    http.HeaderInfo.Password = "pw";
    http.Get(asked.Url("/a"));
    const auto& seen = asked.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].request.find("\r\nAuthorization: "), std::string::npos);
    EXPECT_NE(seen[1].request.find("\r\nAuthorization: "), std::string::npos);
    EXPECT_EQ(other.Finish().at(0).request.find("Authorization"), std::string::npos);
}
