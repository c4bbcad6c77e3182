/*
 * Drives the NNTP client against a scripted loopback server that sends a greeting, answers each
 * command with the next canned reply, and records every byte it receives. Each test checks the
 * client's state and events, and also the exact command stream. NewsSession bundles that server
 * with a client that has credentials and an attachment folder. ConnectInGroup's SetGroup consumes
 * the GROUP reply that InGroup puts first. Cases cover login at connect time and on demand,
 * re-selection after a lost group, group list and overview parsing, article retrieval with size
 * limits, attachment extraction, and posting with dot-stuffing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mail/nntp_client.h"
#include "message_of.h"
#include "rtl/exception.h"
#include "scripted_news_server.h"
#include "socket/sock_errors.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

// The greeting used unless a case gives another. With it, Connect sends nothing before QUIT.
const std::string kReady = "200 ready\r\n";
// Reports 3 articles numbered 1 to 3, so LoArticle becomes 1 and HiArticle 3.
const std::string kGroupReply = "211 3 1 3 local.test\r\n";

struct NewsSession {
    // The credentials set here are what the USER, PASS and AUTHINFO lines in the expected
    // transcripts carry.
    explicit NewsSession(std::vector<std::string> replies, std::string greeting = kReady)
        : server(std::move(greeting), std::move(replies)) {
        news.Host = "127.0.0.1";
        news.Port = server.Port();
        news.TimeOut = 5000;
        news.UserId = "alice";
        news.Password = "secret";
        news.SetAttachFilePath(folder.Path());
    }
    // Connects and selects local.test, the first reply of the script.
    void ConnectInGroup() {
        news.Connect();
        news.SetGroup("local.test");
    }
    TempFolder folder;
    ScriptedNewsServer server;
    TCVNNTP news;
};

// Puts the GROUP reply first, where the SetGroup inside ConnectInGroup takes it.
std::vector<std::string> InGroup(std::vector<std::string> replies) {
    replies.insert(replies.begin(), kGroupReply);
    return replies;
}

// Copies the list so gtest can compare it with a vector and print both on failure.
std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

}  // namespace

// A 200 greeting needs no login. A 480 or 381 greeting leads to USER, and PASS follows only if
// USER gets 381. A 502 to the greeting or to USER raises the login error without firing
// OnAuthenticationFailed. A 481 to PASS raises the authentication error and fires it once. A
// missing greeting leaves the client not connected.
TEST(NntpConnect, GreetingsAndLoginAtConnect) {
    const struct {
        const char* name;
        std::string greeting;
        std::vector<std::string> replies;
        const char* raised;
        const char* sent;
        int authFailures;
    } cases[] = {
        {"posting allowed", kReady, {}, "(nothing raised)", "QUIT\r\n", 0},
        {"login asked by 480", "480 login\r\n", {"381 more\r\n", "281 ok\r\n"}, "(nothing raised)",
         "USER alice\r\nPASS secret\r\nQUIT\r\n", 0},
        {"login asked by 381, USER enough", "381 login\r\n", {"281 ok\r\n"}, "(nothing raised)",
         "USER alice\r\nQUIT\r\n", 0},
        {"greeting refused", "502 go away\r\n", {}, "Anmeldung am Server ist fehlgeschlagen", "", 0},
        {"USER refused", "381 login\r\n", {"502 no\r\n"}, "Anmeldung am Server ist fehlgeschlagen",
         "USER alice\r\n", 0},
        {"PASS refused", "381 login\r\n", {"381 more\r\n", "481 wrong\r\n"},
         "Die Authentifizierung ist fehlgeschlagen", "USER alice\r\nPASS secret\r\n", 1},
        {"no greeting", "", {}, "Nicht verbunden", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewsSession s(c.replies, c.greeting);
        int connects = 0;
        int authFailures = 0;
        s.news.OnConnect = [&](TComponent*) { ++connects; };
        s.news.OnAuthenticationFailed = [&](TComponent*) { ++authFailures; };
        EXPECT_EQ(MessageOf([&] { s.news.Connect(); }), c.raised);
        // OnConnect fires and Connected holds only in cases where Connect raised nothing.
        const bool passed = std::string(c.raised) == "(nothing raised)";
        EXPECT_EQ(connects, passed ? 1 : 0);
        EXPECT_EQ(s.news.Connected, passed);
        EXPECT_EQ(authFailures, c.authFailures);
        s.news.Disconnect();
        EXPECT_EQ(s.server.Received(), c.sent);
    }
}

// With no password and no handler, Connect raises the authentication error. With a handler that
// supplies one and sets handled, PASS goes out with the new value.
TEST(NntpConnect, MissingCredentialsAskTheHandlerOnce) {
    NewsSession s({"281 ok\r\n"}, "480 login\r\n");
    s.news.Password.clear();
    EXPECT_EQ(MessageOf([&] { s.news.Connect(); }), "Die Authentifizierung ist fehlgeschlagen");
    NewsSession t({"381 more\r\n", "281 ok\r\n"}, "480 login\r\n");
    t.news.Password.clear();
    t.news.OnAuthenticationNeeded = [&](bool& handled) {
        t.news.Password = "late";
        handled = true;
    };
    t.news.Connect();
    t.news.Disconnect();
    EXPECT_EQ(t.server.Received(), "USER alice\r\nPASS late\r\nQUIT\r\n");
}

// MODE READER is sent right after connecting, before any other command.
TEST(NntpConnect, ModeReaderAfterLogin) {
    NewsSession s({"200 reader\r\n"});
    s.news.ModeReader = true;
    s.news.Connect();
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(), "MODE READER\r\nQUIT\r\n");
}

// A 480 to a command leads to AUTHINFO USER, plus AUTHINFO PASS if USER gets 381, and then the
// command is sent once more. A 480 after that retry is not followed by another login; SetGroup
// fails with its own error. A lost server gives the not-connected error.
TEST(NntpTransaction, LoginOn480AndReselectionOn412RepeatTheCommand) {
    const struct {
        const char* name;
        std::vector<std::string> replies;
        const char* raised;
        const char* sent;
        int authFailures;
    } cases[] = {
        {"480 logs in and repeats",
         {"480 auth\r\n", "381 pass\r\n", "281 ok\r\n", kGroupReply}, "(nothing raised)",
         "GROUP local.test\r\nAUTHINFO USER alice\r\nAUTHINFO PASS secret\r\nGROUP local.test\r\n", 0},
        {"281 to AUTHINFO USER is enough", {"480 auth\r\n", "281 ok\r\n", kGroupReply}, "(nothing raised)",
         "GROUP local.test\r\nAUTHINFO USER alice\r\nGROUP local.test\r\n", 0},
        {"wrong credentials fail once", {"480 auth\r\n", "381 pass\r\n", "481 wrong\r\n"},
         "Die Authentifizierung ist fehlgeschlagen",
         "GROUP local.test\r\nAUTHINFO USER alice\r\nAUTHINFO PASS secret\r\n", 1},
        {"AUTHINFO USER refused", {"480 auth\r\n", "502 no\r\n"}, "Die Authentifizierung ist fehlgeschlagen",
         "GROUP local.test\r\nAUTHINFO USER alice\r\n", 1},
        {"second 480 is returned", {"480 auth\r\n", "281 ok\r\n", "480 auth\r\n"}, "Ungültige Gruppe",
         "GROUP local.test\r\nAUTHINFO USER alice\r\nGROUP local.test\r\n", 0},
        {"server gone after GROUP", {""}, "Nicht verbunden", "GROUP local.test\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewsSession s(c.replies);
        int authFailures = 0;
        s.news.OnAuthenticationFailed = [&](TComponent*) { ++authFailures; };
        s.news.Connect();
        EXPECT_EQ(MessageOf([&] { s.news.SetGroup("local.test"); }), c.raised);
        EXPECT_EQ(authFailures, c.authFailures);
        // A short time-out so Disconnect does not wait 5 seconds for a QUIT reply the script no
        // longer has.
        s.news.TimeOut = 300;  // the closing QUIT may go unanswered
        s.news.Disconnect();
        std::string sent = s.server.Received();
        // QUIT is stripped because it is absent when the connection is already gone, so the
        // comparison covers only the commands before it.
        if (sent.ends_with("QUIT\r\n")) sent.resize(sent.size() - 6);
        EXPECT_EQ(sent, c.sent);
    }
}

// A 412 makes the client send GROUP for the current group and repeat the command. The first block
// passes after one re-selection. In the second, three 412 and GROUP rounds are followed by a
// fourth 412 that fails, so four HEADs go out. In the third, with no current group and no handler,
// BODY fails after one 412.
TEST(NntpTransaction, Reselects412AtMostThreeTimes) {
    const std::string head = "221 5 <a@b> head\r\nSubject: x\r\n.\r\n";
    {
        NewsSession s(InGroup({"412 no group\r\n", kGroupReply, head}));
        s.ConnectInGroup();
        s.news.GetArticleHeader(5);
        // The header keeps the terminating "." line, and the client adds an "ArtId" line after it.
        EXPECT_EQ(Lines(s.news.Header), (std::vector<std::string>{"Subject: x", ".", "ArtId: 5"}));
        s.news.Disconnect();
        EXPECT_EQ(s.server.Received(),
                  "GROUP local.test\r\nHEAD 5\r\nGROUP local.test\r\nHEAD 5\r\nQUIT\r\n");
    }
    {
        std::vector<std::string> replies;
        for (int i = 0; i < 3; ++i) replies.insert(replies.end(), {"412 no group\r\n", kGroupReply});
        replies.push_back("412 no group\r\n");
        NewsSession s(InGroup(replies));
        s.ConnectInGroup();
        EXPECT_EQ(MessageOf([&] { s.news.GetArticleHeader(5); }), "Es ist keine Gruppe ausgewählt");
        s.news.Disconnect();
        std::string expected = "GROUP local.test\r\n";
        for (int i = 0; i < 3; ++i) expected += "HEAD 5\r\nGROUP local.test\r\n";
        EXPECT_EQ(s.server.Received(), expected + "HEAD 5\r\nQUIT\r\n");
    }
    {
        NewsSession s({"412 no group\r\n"});
        s.news.Connect();
        EXPECT_EQ(MessageOf([&] { s.news.GetArticleBody(5); }), "Es ist keine Gruppe ausgewählt");
    }
    {
        // Without a current group the handler may name one.
        NewsSession s({"412 no group\r\n", kGroupReply, "222 5 body\r\n.\r\n"});
        int asked = 0;
        s.news.OnGroupSelectRequired = [&](bool& handled) {
            ++asked;
            s.news.CurrentGroup = "local.test";
            handled = true;
        };
        s.news.Connect();
        s.news.GetArticleBody(5);
        EXPECT_EQ(asked, 1);
        // HiArticle 3 shows the GROUP reply sent during the handler's re-selection was parsed.
        EXPECT_EQ(s.news.HiArticle, 3);
        s.news.Disconnect();
        EXPECT_EQ(s.server.Received(), "BODY 5\r\nGROUP local.test\r\nBODY 5\r\nQUIT\r\n");
    }
}

// "211 12 4 15" gives LoArticle 4 and HiArticle 15. A 411 raises and keeps the previous group. In
// cmLocal mode, SetGroup records the name without a command or OnGroupSelect and leaves HiArticle
// at 0, and GetGroupList sends nothing, so only two GROUP lines reach the server.
TEST(NntpGroups, SelectionNumbersAndLocalMode) {
    NewsSession s({"211 12 4 15 local.test\r\n", "411 no such group\r\n"});
    int selects = 0;
    s.news.OnGroupSelect = [&](TComponent*) { ++selects; };
    s.ConnectInGroup();
    EXPECT_EQ(s.news.CurrentGroup, "local.test");
    EXPECT_EQ(s.news.LoArticle, 4);
    EXPECT_EQ(s.news.HiArticle, 15);
    EXPECT_EQ(MessageOf([&] { s.news.SetGroup("nope"); }), "Ungültige Gruppe");
    EXPECT_EQ(s.news.CurrentGroup, "local.test");
    s.news.CacheMode = TCacheMode::cmLocal;
    s.news.SetGroup("offline.group");
    EXPECT_EQ(s.news.CurrentGroup, "offline.group");
    EXPECT_EQ(s.news.HiArticle, 0);
    EXPECT_EQ(selects, 1);
    s.news.GetGroupList();
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(), "GROUP local.test\r\nGROUP nope\r\nQUIT\r\n");
}

// Each LIST line reads name, last, first, flag. The event gets first before last without leading
// zeros, so "0000000015 0000000004" reports 4 and 15. "y" and "F" count as posting allowed, and
// "n" does not. GroupList keeps three lines plus ".", and the later 503 raises the fetch error.
TEST(NntpGroups, GroupListEventsTakeLastBeforeFirst) {
    NewsSession s({"215 list\r\nlocal.test 0000000015 0000000004 y\r\nlocal.ro 7 2 n\r\n"
                   "local.f 3 1 F\r\n.\r\n",
                   "503 later\r\n"});
    struct Group {
        std::string name;
        int first, last;
        bool posting;
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups;
    s.news.OnGroupListUpdate = [&](const std::string& name, int first, int last, bool posting) {
        groups.push_back({name, first, last, posting});
    };
    s.news.Connect();
    s.news.GetGroupList();
    EXPECT_EQ(groups, (std::vector<Group>{{"local.test", 4, 15, true}, {"local.ro", 2, 7, false},
                                         {"local.f", 1, 3, true}}));
    EXPECT_EQ(s.news.GroupList.Count(), 4);
    EXPECT_EQ(s.news.GroupList[3], ".");
    EXPECT_EQ(MessageOf([&] { s.news.GetGroupList(); }), "Holen der Daten fehlgeschlagen");
}

// With these arguments, the range sent is LoArticle to HiArticle, 1-3. Tab-separated fields are
// labelled in order, from Artid to Optional-Header. A short line yields fewer entries, and fields
// past the ninth are dropped. OverviewList holds both lines plus ".".
TEST(NntpOverview, XoverFieldsAndTheStartArticle) {
    NewsSession s(InGroup({"224 overview\r\n"
                           "1\tShort\tme@x\r\n"
                           "2\tS\tF\tD\t<m>\t<r>\t100\t4\tXref: a\tTenth\tEleventh\r\n"
                           ".\r\n"}));
    std::vector<std::vector<std::string>> entries;
    s.news.OnHeaderList = [&](TComponent*) { entries.push_back(Lines(s.news.Header)); };
    s.ConnectInGroup();
    s.news.GetArticleList(false, -5);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::vector<std::string>{"Artid: 1", "Subject: Short", "From: me@x"}));
    EXPECT_EQ(entries[1], (std::vector<std::string>{"Artid: 2", "Subject: S", "From: F", "Date: D",
                                                    "Message-Id: <m>", "References: <r>", "Bytecount: 100",
                                                    "Lines: 4", "Optional-Header: Xref: a"}));
    EXPECT_EQ(s.news.OverviewList.Count(), 3);
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(), "GROUP local.test\r\nXOVER 1-3\r\nQUIT\r\n");
}

// After a 500 to XOVER, the client sends HEAD for each article from 1 to 3. The 423 for article 2
// raises nothing and fires no OnHeaderList. Header lines in this path keep their doubled dot.
TEST(NntpOverview, RefusedXoverFallsBackToHeadPerArticle) {
    NewsSession s(InGroup({"500 what\r\n", "221 1 <a>\r\nSubject: one\r\n.\r\n", "423 gone\r\n",
                           "221 3 <c>\r\nSubject: three\r\n..dotted\r\n.\r\n"}));
    std::vector<std::vector<std::string>> entries;
    s.news.OnHeaderList = [&](TComponent*) { entries.push_back(Lines(s.news.Header)); };
    s.ConnectInGroup();
    s.news.GetArticleList(true, 2);
    EXPECT_EQ(entries, (std::vector<std::vector<std::string>>{{"Subject: one", "."},
                                                              {"Subject: three", "..dotted", "."}}));
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(),
              "GROUP local.test\r\nXOVER 1-3\r\nHEAD 1\r\nHEAD 2\r\nHEAD 3\r\nQUIT\r\n");
}

// Abort in the first OnHeaderList stops the walk before HEAD 2 is sent, raises EAbortError and
// drops the connection.
TEST(NntpOverview, AbortStopsTheHeadWalkBetweenCommands) {
    NewsSession s(InGroup({"500 what\r\n", "221 1 <a>\r\nSubject: one\r\n.\r\n", "221 2 <b>\r\n.\r\n"}));
    s.news.OnHeaderList = [&](TComponent*) { s.news.Abort(); };
    s.ConnectInGroup();
    EXPECT_THROW(s.news.GetArticleList(true, 0), EAbortError);
    EXPECT_FALSE(s.news.Connected);
    EXPECT_EQ(s.server.Received(), "GROUP local.test\r\nXOVER 1-3\r\nHEAD 1\r\n");
}

// BODY output loses one dot of a leading pair and keeps empty lines and the terminator. ARTICLE
// splits at the first empty line, which stays in Header before "ArtId", and the body follows. A
// failed HEAD leaves CurrentArticle at 9 and fires neither OnBody nor OnArticle.
TEST(NntpArticles, HeaderBodyAndArticleAsReceived) {
    NewsSession s(InGroup({"222 7 <b> body\r\n..dotted\r\nplain\r\n\r\n.\r\n",
                           "220 8 <c> article\r\nSubject: s\r\nLines: 2\r\n\r\n..x\r\ny\r\n.\r\n",
                           "220 9 <d> article\r\nSubject: only\r\n.\r\n", "430 no such article\r\n"}));
    int bodies = 0;
    int articles = 0;
    s.news.OnBody = [&](TComponent*) { ++bodies; };
    s.news.OnArticle = [&](TComponent*) { ++articles; };
    s.ConnectInGroup();
    s.news.GetArticleBody(7);
    // The body is the text as written: one dot of a pair goes.
    EXPECT_EQ(Lines(s.news.Body), (std::vector<std::string>{".dotted", "plain", "", "."}));
    s.news.GetArticle(8);
    EXPECT_EQ(Lines(s.news.Header), (std::vector<std::string>{"Subject: s", "Lines: 2", "", "ArtId: 8"}));
    EXPECT_EQ(Lines(s.news.Body), (std::vector<std::string>{".x", "y", "."}));
    EXPECT_EQ(s.news.BytesTotal, 2);
    EXPECT_EQ(s.news.CurrentArticle, 8);
    s.news.GetArticle(9);  // header lines only
    EXPECT_EQ(Lines(s.news.Body), (std::vector<std::string>{"."}));
    EXPECT_EQ(s.news.BytesTotal, 0);
    EXPECT_EQ(MessageOf([&] { s.news.GetArticleHeader(10); }), "Holen der Daten fehlgeschlagen");
    EXPECT_EQ(s.news.CurrentArticle, 9);
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(articles, 2);
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(),
              "GROUP local.test\r\nBODY 7\r\nARTICLE 8\r\nARTICLE 9\r\nHEAD 10\r\nQUIT\r\n");
}

// A 423 to ARTICLE raises a message with the number and the server's reply and fires
// OnInvalidArticle once. A body cut off before its terminator gives the not-connected error.
TEST(NntpArticles, RefusedArticleAndCutShortLists) {
    NewsSession s(InGroup({"423 no such article\r\n", "222 7 body\r\nline\r\n<close>"}));
    int invalid = 0;
    s.news.OnInvalidArticle = [&](TComponent*) { ++invalid; };
    s.ConnectInGroup();
    EXPECT_EQ(MessageOf([&] { s.news.GetArticle(9); }), "Artikel 9 nicht abrufbar: 423 no such article");
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(MessageOf([&] { s.news.GetArticleBody(7); }), "Nicht verbunden");
}

// The body is 100 lines of 72 bytes each, counting CR LF, or 7200 bytes against a 1000-byte limit.
// The refusal comes only after the body has been read to its terminator, which is why BODY 8 then
// gets its own reply.
TEST(NntpArticles, OversizedBodyIsDrainedAndRefused) {
    std::string big = "222 7 body\r\n";
    for (int i = 0; i < 100; ++i) big += std::string(70, 'x') + "\r\n";
    big += ".\r\n";
    NewsSession s(InGroup({big, "222 8 body\r\nsmall\r\n.\r\n"}));
    s.news.MaxBodyBytes = 1000;
    s.ConnectInGroup();
    EXPECT_EQ(MessageOf([&] { s.news.GetArticleBody(7); }), "Holen der Daten fehlgeschlagen");
    s.news.GetArticleBody(8);
    EXPECT_EQ(Lines(s.news.Body), (std::vector<std::string>{"small", "."}));
}

// The uuencoded block leaves the body and is replaced by an empty line and an "extrahiert" line
// naming the written file. OnDecodeStart gets the file name first. The 61-character text and dash
// lines stay in the body.
TEST(NntpArticles, ParsedArticleKeepsTextAndExtractsTheBlocks) {
    // "hi!" uuencoded, after a dot-stuffed text line.
    NewsSession s(InGroup({"220 3 <e> article\r\nSubject: files\r\n\r\n..text first\r\nbegin 644 hi.txt\r\n"
                           "#:&DA\r\n`\r\nend\r\n"
                           "a sixty-one character line with blanks, kept in the body.....\r\n"
                           "-------------------------------------------------------------\r\n"
                           ".\r\n"}));
    std::vector<std::string> decoded;
    s.news.OnDecodeStart = [&](std::string& name) { decoded.push_back(name); };
    s.news.ParseAttachments = true;
    s.ConnectInGroup();
    s.news.GetArticle(3);
    EXPECT_EQ(decoded, std::vector<std::string>{"hi.txt"});
    EXPECT_EQ(Lines(s.news.Attachments), std::vector<std::string>{"hi.txt"});
    EXPECT_EQ(TempFolder::Read(s.folder.File("hi.txt")), "hi!");
    EXPECT_EQ(Lines(s.news.Body),
              (std::vector<std::string>{".text first", "", "Datei \"" + s.folder.Path() + "/hi.txt\" extrahiert",
                                        "a sixty-one character line with blanks, kept in the body.....",
                                        std::string(61, '-'), "."}));
}

// The header is followed by two empty lines. Each attachment goes as "begin 666 name" through
// "end", framed by two empty lines on each side, and "." ends the article. Body lines and
// uuencoded lines that start with "." are sent with the dot doubled.
TEST(NntpPost, ArticleWithTwoAttachmentsIsDotStuffed) {
    NewsSession s({"340 send\r\n", "240 posted\r\n"});
    TempFolder::Write(s.folder.File("one.bin"), std::string(14, 'A'));
    TempFolder::Write(s.folder.File("two.txt"), "hi!");
    s.news.PostHeader.SetText("From: a@b\r\nNewsgroups: local.test\r\nSubject: files");
    s.news.PostBody.SetText("first\r\n.starts with a dot");
    s.news.PostAttachments.Add(s.folder.File("one.bin"));
    s.news.PostAttachments.Add(s.folder.File("two.txt"));
    int posted = 0;
    s.news.OnPosted = [&](TComponent*) { ++posted; };
    s.news.Connect();
    s.news.PostArticle();
    EXPECT_EQ(posted, 1);
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(),
              "POST\r\n"
              "From: a@b\r\nNewsgroups: local.test\r\nSubject: files\r\n\r\n\r\n"
              "first\r\n..starts with a dot\r\n"
              "\r\n\r\nbegin 666 one.bin\r\n..04%!04%!04%!04%!04$\r\n`\r\nend\r\n\r\n\r\n"
              "\r\n\r\nbegin 666 two.txt\r\n#:&DA\r\n`\r\nend\r\n\r\n\r\n"
              ".\r\nQUIT\r\n");
}

// Both the 64 KiB and the 1 MiB body appear unbroken on the wire. The GROUP after posting gets its
// own reply, HiArticle 3, which shows that posting read exactly its two replies.
TEST(NntpPost, ArticlesOf64KiBAndMoreGoWholeAndTheSessionStaysInStep) {
    for (const std::size_t size : {std::size_t{65536}, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        NewsSession s({"340 send\r\n", "240 posted\r\n", "211 3 1 3 local.test\r\n"});
        const std::string bytes(size, 'z');
        TempFolder::Write(s.folder.File("big.bin"), bytes);
        s.news.PostHeader.SetText("From: a@b\r\nNewsgroups: local.test\r\nSubject: big");
        s.news.PostBody.SetText(std::string(size, 't'));
        s.news.PostAttachments.Add(s.folder.File("big.bin"));
        int posted = 0;
        s.news.OnPosted = [&](TComponent*) { ++posted; };
        s.news.Connect();
        s.news.PostArticle();
        EXPECT_EQ(posted, 1);
        s.news.SetGroup("local.test");
        EXPECT_EQ(s.news.HiArticle, 3);
        s.news.Disconnect();
        const std::string received = s.server.Received();
        EXPECT_NE(received.find("\r\n" + std::string(size, 't') + "\r\n"), std::string::npos);
        EXPECT_TRUE(received.ends_with("end\r\n\r\n\r\n.\r\nGROUP local.test\r\nQUIT\r\n"));
    }
}

// The flood is only 2000 bytes on the wire, yet it is refused under a 10000-byte limit, so the
// limit charges each stored line more than its bytes. BODY 8 afterwards shows the session stayed
// in step.
TEST(NntpArticles, AFloodOfEmptyLinesCostsMoreThanItsBytes) {
    std::string flood = "222 7 body\r\n";
    for (int i = 0; i < 1000; ++i) flood += "\r\n";
    flood += ".\r\n";
    NewsSession s(InGroup({flood, "222 8 body\r\nsmall\r\n.\r\n"}));
    s.news.MaxBodyBytes = 10000;
    s.ConnectInGroup();
    EXPECT_EQ(MessageOf([&] { s.news.GetArticleBody(7); }), "Holen der Daten fehlgeschlagen");
    s.news.GetArticleBody(8);
    EXPECT_EQ(Lines(s.news.Body), (std::vector<std::string>{"small", "."}));
}

// Whether the failure is a 440 to POST, a 441 to the article, or a lost connection, OnPostFailed
// fires once with the reply code, or 0 when no reply came. OnPosted never fires. After a refused
// POST, no article is sent.
TEST(NntpPost, EveryFailureIsReportedOnceAndStopsTheArticle) {
    const struct {
        const char* name;
        std::vector<std::string> replies;
        const char* raised;
        const char* sent;
        int errorNumber;
    } cases[] = {
        {"POST refused", {"440 posting not allowed\r\n"}, "Schreiben der Daten fehlgeschlagen", "POST\r\n", 440},
        {"article refused", {"340 send\r\n", "441 rejected\r\n"}, "Schreiben der Daten fehlgeschlagen",
         "POST\r\nSubject: s\r\n\r\n\r\nbody\r\n.\r\n", 441},
        {"gone after the article", {"340 send\r\n", ""}, "Nicht verbunden",
         "POST\r\nSubject: s\r\n\r\n\r\nbody\r\n.\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewsSession s(c.replies);
        s.news.PostHeader.Add("Subject: s");
        s.news.PostBody.Add("body");
        std::vector<int> failures;
        int posted = 0;
        s.news.OnPosted = [&](TComponent*) { ++posted; };
        s.news.OnPostFailed = [&](TComponent*, std::uint16_t number, const std::string&) {
            failures.push_back(number);
        };
        s.news.Connect();
        EXPECT_EQ(MessageOf([&] { s.news.PostArticle(); }), c.raised);
        EXPECT_EQ(failures, std::vector<int>{c.errorNumber});
        EXPECT_EQ(posted, 0);
        s.news.TimeOut = 300;
        s.news.Disconnect();
        std::string sent = s.server.Received();
        if (sent.ends_with("QUIT\r\n")) sent.resize(sent.size() - 6);
        EXPECT_EQ(sent, c.sent);
    }
}

// The attachment is opened before POST is sent. EFOpenError is raised with one OnPostFailed call,
// and only QUIT reaches the server.
TEST(NntpPost, MissingAttachmentFailsBeforePost) {
    NewsSession s({});
    s.news.PostAttachments.Add(s.folder.File("missing.bin"));
    int failures = 0;
    s.news.OnPostFailed = [&](TComponent*, std::uint16_t, const std::string&) { ++failures; };
    s.news.Connect();
    EXPECT_THROW(s.news.PostArticle(), EFOpenError);
    EXPECT_EQ(failures, 1);
    s.news.Disconnect();
    EXPECT_EQ(s.server.Received(), "QUIT\r\n");
}
