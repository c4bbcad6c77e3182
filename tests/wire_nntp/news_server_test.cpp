/*
 * Runs the NNTP client against a live news server fixture whose port is read from fixture state,
 * and skips each test when the fixture is not running. The fixture class points the client at
 * loopback and gives decoded attachments a temporary folder. The tests read the group list,
 * overviews, bodies and headers of a seeded group. They post articles with two uuencoded
 * attachments and read them back byte for byte. They also check that a wrong password is reported
 * once through both the authentication and the post failure handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fixture_state.h"
#include "mail/nntp_client.h"
#include "rtl/exception.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

class NewsServer : public ::testing::Test {
protected:
    void SetUp() override {
        const int port = FixturePort("CVWIRE_NEWS_STATE");
        // A port of 0 means fixture state names no running server, so the test is skipped rather
        // than failed.
        if (port == 0) GTEST_SKIP() << "the news server fixture is not running";
        news.Host = "127.0.0.1";
        news.Port = port;
        news.TimeOut = 10000;
        // Decoded attachments land in this folder, which lasts the whole test, so both rounds of
        // the attachment test write into it.
        news.SetAttachFilePath(folder.Path());
    }
    void TearDown() override { news.Disconnect(); }

    TempFolder folder;
    TCVNNTP news;
};

// A fixed seed gives the same bytes every run, so a mismatch reproduces. Each byte takes its value
// from the low 8 bits of the generator.
std::string RandomBytes(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST_F(NewsServer, SeededGroupListAndOverviews) {
    news.Connect();
    std::vector<std::string> groups;
    news.OnGroupListUpdate = [&](const std::string& name, int, int, bool) { groups.push_back(name); };
    news.GetGroupList();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "local.seeded"), groups.end());
    EXPECT_NE(std::find(groups.begin(), groups.end(), "local.test"), groups.end());
    // The stored group list keeps the terminating "." line as its last entry.
    EXPECT_EQ(news.GroupList[news.GroupList.Count() - 1], ".");

    news.SetGroup("local.seeded");
    EXPECT_EQ(news.CurrentGroup, "local.seeded");
    EXPECT_EQ(news.LoArticle, 1);
    EXPECT_EQ(news.HiArticle, 3);
    std::vector<std::string> subjects;
    news.OnHeaderList = [&](TComponent*) { subjects.push_back(news.Header[1]); };
    news.GetArticleList(true, 0);
    EXPECT_EQ(subjects, (std::vector<std::string>{"Subject: Seed article 1", "Subject: Seed article 2",
                                                  "Subject: Seed article 3"}));

    news.GetArticleBody(2);
    EXPECT_EQ(news.Body[0], "Seed article 2.");
    EXPECT_EQ(news.Body[1], ".leading dot line");  // as written
    EXPECT_EQ(news.Body[news.Body.Count() - 1], ".");
    news.GetArticleHeader(3);
    EXPECT_EQ(news.Header.GetValue("Message-ID"), "<seed3@example.com>");
    EXPECT_EQ(news.Header.GetValue("ArtId"), "3");
    EXPECT_THROW(news.SetGroup("local.missing"), NNTPError);
}

TEST_F(NewsServer, PostedAttachmentsComeBackByteIdentical) {
    news.UserId = "newsuser";
    news.Password = "newspass";
    news.Connect();
    // The second size makes an article of well over 1 MiB, which goes in pieces.
    for (const std::size_t secondSize : {std::size_t{3000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(secondSize);
        // 45 * 20 + 14 bytes: the last uuencoded line starts with ".".
        const std::string first = RandomBytes(45 * 20 + 14, 1);
        const std::string second = RandomBytes(secondSize, 2);
        TempFolder source;
        TempFolder::Write(source.File("first.bin"), first);
        TempFolder::Write(source.File("second.bin"), second);
        // A random subject picks this run's article out of whatever earlier runs left in
        // local.test.
        const std::string subject = "Attachments " + std::to_string(std::random_device{}());
        news.PostRecord.SetPrFromAddress("Tester <tester@example.com>");
        news.PostRecord.SetPrNewsGroups("local.test");
        news.PostRecord.SetPrSubject(subject);
        news.PostBody.SetText("Two files follow.\r\n.a line with a dot");
        news.PostAttachments.Clear();
        news.PostAttachments.Add(source.File("first.bin"));
        news.PostAttachments.Add(source.File("second.bin"));
        int posted = 0;
        news.OnPosted = [&](TComponent*) { ++posted; };
        news.PostArticle();  // answered 480 first: the login happens on the way
        EXPECT_EQ(posted, 1);

        news.SetGroup("local.test");
        int number = 0;
        news.OnHeaderList = [&](TComponent*) {
            // Header[0] is an overview line such as "Artid: 12". Its first 7 characters are the
            // label, so substr(7) leaves the number.
            if (news.Header[1] == "Subject: " + subject) number = std::stoi(news.Header[0].substr(7));
        };
        news.GetArticleList(true, 0);
        ASSERT_NE(number, 0);
        // Enabled only around GetArticle and cleared at the end of each round, so the overview
        // listing is read without attachment parsing.
        news.ParseAttachments = true;
        news.GetArticle(number);
        ASSERT_EQ(news.Attachments.Count(), 2);
        // The second round finds the first round's files and takes new names.
        EXPECT_TRUE(news.Attachments[0].starts_with("first")) << news.Attachments[0];
        EXPECT_TRUE(news.Attachments[1].starts_with("second")) << news.Attachments[1];
        EXPECT_EQ(TempFolder::Read(folder.File(news.Attachments[0])), first);
        // Compared with == rather than EXPECT_EQ so a failure does not print a mebibyte of random
        // bytes.
        EXPECT_TRUE(TempFolder::Read(folder.File(news.Attachments[1])) == second);
        // The header's text ends with CR LF before the CR LF CR LF that follows it.
        EXPECT_EQ(news.Body[0], "");
        EXPECT_EQ(news.Body[1], "Two files follow.");
        EXPECT_EQ(news.Body[2], ".a line with a dot");
        EXPECT_EQ(news.Body[news.Body.Count() - 1], ".");
        news.ParseAttachments = false;
    }
}

// Logging in happens only when the post needs it, so Connect succeeds. PostArticle then fails
// once, and each failure handler fires exactly once.
TEST_F(NewsServer, WrongCredentialsFailOnce) {
    news.UserId = "newsuser";
    news.Password = "wrong";
    news.PostHeader.SetText("From: a@example.com\r\nNewsgroups: local.test\r\nSubject: never");
    int authFailures = 0;
    int postFailures = 0;
    news.OnAuthenticationFailed = [&](TComponent*) { ++authFailures; };
    news.OnPostFailed = [&](TComponent*, std::uint16_t, const std::string&) { ++postFailures; };
    news.Connect();
    try {
        news.PostArticle();
        ADD_FAILURE() << "posting passed";
    } catch (const NNTPError& error) {
        EXPECT_EQ(error.Message(), "Die Authentifizierung ist fehlgeschlagen");
    }
    EXPECT_EQ(authFailures, 1);
    EXPECT_EQ(postFailures, 1);
}
