// TCVHTTP against nginx on 127.0.0.1, started by the CTest fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_state.h"
#include "message_of.h"
#include "protocols/http_client.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

class Nginx : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = FixturePort("CVWIRE_HTTP_STATE");
        ASSERT_NE(port_, 0) << "no web server: run the tests through ctest";
        http.TimeOut = 10000;
        http.OnSuccess = [this](TComponent*, CmdType) { events.push_back("success"); };
        http.OnFailure = [this](TComponent*, CmdType) { events.push_back("failure"); };
        http.OnAuthenticationNeeded = [this](TComponent*) { events.push_back("authentication needed"); };
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // A name of its own under /dav/, so that parallel runs do not meet.
    std::string DavUrl(const std::string& name) const {
        return Url("/dav/" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name);
    }

    TCVHTTP http{nullptr};
    std::vector<std::string> events;

private:
    int port_ = 0;
};

}  // namespace

TEST_F(Nginx, GetIntoAStringAndIntoAFile) {
    http.Get(Url("/index.html"));
    EXPECT_EQ(http.ReplyNumber, 200);
    EXPECT_EQ(http.Body, "<html><body>hello from the test server</body></html>\n");
    EXPECT_EQ(http.BytesTotal, 53);
    EXPECT_EQ(http.Header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(http.Header.substr(http.Header.size() - 4), "\r\n\r\n");

    TempFolder dir;
    http.InputFileMode = true;
    http.Body = dir.File("page");
    http.Get(Url("/index.html"));
    EXPECT_EQ(TempFolder::Read(dir.File("page")), "<html><body>hello from the test server</body></html>\n");
    EXPECT_EQ(events, (std::vector<std::string>{"success", "success"}));
}

TEST_F(Nginx, HeadReadsTheHeaderOnly) {
    http.Head(Url("/index.html"));
    EXPECT_EQ(http.ReplyNumber, 200);
    EXPECT_NE(http.Header.find("Content-Length: 53\r\n"), std::string::npos);
    EXPECT_EQ(http.Body, "");
}

TEST_F(Nginx, PostIsEchoedEncodedOrAsGiven) {
    http.Post(Url("/echo"), "name=a b&x=1");
    EXPECT_EQ(http.Body, "name%3Da+b%26x%3D1");
    http.EncodePostData = false;
    http.Post(Url("/echo"), "name=a+b&x=1");
    EXPECT_EQ(http.Body, "name=a+b&x=1");
}

TEST_F(Nginx, PutStoresWhatGetReturnsAndDeleteRemovesIt) {
    const std::string url = DavUrl("stored.txt");
    const std::string data = std::string("line one\r\nwith a NUL \0 inside\r\n", 31) + std::string(100000, 'z');
    http.Put(url, data);
    EXPECT_EQ(http.ReplyNumber, 201);
    http.Get(url);
    EXPECT_EQ(http.ReplyNumber, 200);
    EXPECT_TRUE(http.Body == data);
    http.Delete(url);
    EXPECT_EQ(http.ReplyNumber, 204);
    http.Get(url);
    EXPECT_EQ(http.ReplyNumber, 404);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "success", "success", "failure"}));
}

TEST_F(Nginx, NotFoundIsReportedNotRaised) {
    http.Get(Url("/nope"));
    EXPECT_EQ(http.ReplyNumber, 404);
    EXPECT_NE(http.Body.find("404 Not Found"), std::string::npos);
    EXPECT_EQ(events, (std::vector<std::string>{"failure"}));
}

TEST_F(Nginx, RedirectIsFollowedWithItsCookie) {
    int redirects = 0;
    http.OnRedirect = [&](bool&) { ++redirects; };
    http.Get(Url("/cookie/set"));
    EXPECT_EQ(redirects, 1);
    EXPECT_EQ(http.URL, Url("/cookie/show"));
    EXPECT_EQ(http.HeaderInfo.Cookie, "session=abc123");
    EXPECT_EQ(http.Body, "cookie=session=abc123\n");
}

TEST_F(Nginx, RedirectCycleEndsWithAnError) {
    int redirects = 0;
    http.OnRedirect = [&](bool&) { ++redirects; };
    EXPECT_EQ(MessageOf([&] { http.Get(Url("/loop/a")); }), "Zu viele Weiterleitungen: " + Url("/loop/a"));
    EXPECT_EQ(redirects, TCVHTTP::kMaxRequestsPerCall);
    EXPECT_FALSE(http.Connected);
}

TEST_F(Nginx, UnauthorisedReportsFailureThenAuthenticationNeeded) {
    http.Get(Url("/private/"));
    EXPECT_EQ(http.ReplyNumber, 401);
    EXPECT_EQ(events, (std::vector<std::string>{"failure", "authentication needed"}));

    events.clear();
    http.HeaderInfo.UserId = "tester";
    http.HeaderInfo.Password = "secret";
    http.Get(Url("/private/"));
    EXPECT_EQ(http.ReplyNumber, 200);
    EXPECT_EQ(http.Body, "members only\n");
    EXPECT_EQ(events, (std::vector<std::string>{"success"}));
}

// A WebDAV server wants the target in a Destination field; the component names
// it in "URI-header", so nginx refuses the request, and says so with a code.
TEST_F(Nginx, CopyWithoutDestinationFieldIsRefusedByTheServer) {
    http.Copy(Url("/dav/a.txt"), Url("/dav/b.txt"));
    EXPECT_EQ(http.ReplyNumber, 400);
    EXPECT_EQ(events, (std::vector<std::string>{"failure"}));
}
