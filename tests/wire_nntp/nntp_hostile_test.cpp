// TCVNNTP against a server that trickles a body or drops a large post
// halfway: a post is reported once, as failed, and never as posted.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hostile_peer.h"
#include "mail/nntp_client.h"
#include "message_of.h"

using namespace cvwire;

namespace {

// Points the client at the loopback peer's port with a fixed TimeOut, so a stalled exchange ends
// the test instead of hanging it.
struct News : TCVNNTP {
    explicit News(const HostilePeer& peer) {
        Host = "127.0.0.1";
        Port = peer.Port();
        TimeOut = 5000;
    }
};

}  // namespace

// The peer accepts POST with 340. It then drops the connection after 1 MiB, by reset or by close,
// or reads the whole article up to "\r\n.\r\n" and answers 441.
TEST(NntpHostile, ALargePostTheServerDropsIsAFailure) {
    const struct {
        const char* name;
        std::function<void(HostileConnection&)> afterPost;
    } cases[] = {
        {"reset halfway",
         [](HostileConnection& c) {
             c.AwaitBytes(1 << 20);
             c.Reset();
         }},
        {"closed halfway",
         [](HostileConnection& c) {
             c.AwaitBytes(1 << 20);
             c.Close();
         }},
        {"refused after the whole article",
         [](HostileConnection& c) {
             c.AwaitText("\r\n.\r\n");
             c.Send("441 posting failed\r\n");
             c.AwaitClientClose();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostilePeer peer([&](HostileConnection& connection) {
            connection.Send("200 ready\r\n");
            // Any command other than POST ends the session, and the post then fails without the
            // 340 step.
            if (connection.AwaitLine() != "POST\r\n") return;
            connection.Send("340 send\r\n");
            c.afterPost(connection);
        });
        News news(peer);
        news.PostHeader.SetText("From: a@b\r\nNewsgroups: local.test\r\nSubject: big");
        // At 4 MiB the body is larger than the 1 MiB the peer reads, so the drop happens while the
        // client is still sending.
        news.PostBody.SetText(std::string(4 << 20, 'p'));
        int posted = 0, failed = 0;
        news.OnPosted = [&](TComponent*) { ++posted; };
        news.OnPostFailed = [&](TComponent*, std::uint16_t, const std::string&) { ++failed; };
        news.Connect();
        // PostArticle must raise, and OnPostFailed must fire exactly once while OnPosted never
        // fires.
        EXPECT_NE(MessageOf([&] { news.PostArticle(); }), "(nothing raised)");
        EXPECT_EQ(posted, 0);
        EXPECT_EQ(failed, 1);
        news.RequestCloseSocket();
    }
}

TEST(NntpHostile, ATrickledBodyArrivesWholeWithItsDotsUndone) {
    HostilePeer peer([](HostileConnection& c) {
        c.Send("200 ready\r\n");
        if (c.AwaitLine().empty()) return;
        // The reply arrives in small pieces. "..one" must come back as ".one", "..." as "..", and
        // the closing "." stays in Body.
        c.Trickle("222 7 <b> body\r\n..one\r\n...\r\ntwo\r\n.\r\n");
        c.AwaitClientClose();
    });
    News news(peer);
    news.Connect();
    news.GetArticleBody(7);
    EXPECT_EQ(news.Body.Text(), ".one\r\n..\r\ntwo\r\n.\r\n");
    news.RequestCloseSocket();
}
