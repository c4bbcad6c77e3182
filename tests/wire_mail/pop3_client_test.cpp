/*
 * Tests TCVPOP3 against a ScriptedMailServer that sends a greeting, then the scripted replies in
 * order, and reports what the client sent through Received. Pop3Session wires a client to such a
 * server with fixed credentials and a temp attachment folder. kLogin holds the replies to the
 * USER, PASS and STAT that Connect sends, so AfterLogin lists only the replies that follow. Tests
 * check results, events and the exact command stream, including that a failed command leaves the
 * next reply matched to the next command.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mail/pop3_client.h"
#include "message_of.h"
#include "rtl/convert.h"
#include "rtl/exception.h"
#include "scripted_mail_server.h"
#include "temp_folder.h"

using namespace cvwire;

namespace {

// Replies to USER, PASS and STAT, in that order. The first number in the STAT reply, 2, becomes
// MailCount.
const std::vector<std::string> kLogin = {"+OK user\r\n", "+OK logged in\r\n", "+OK 2 320\r\n"};

std::vector<std::string> AfterLogin(std::vector<std::string> replies) {
    std::vector<std::string> all = kLogin;
    all.insert(all.end(), replies.begin(), replies.end());
    return all;
}

// folder and server are declared before pop3, so they exist when the client is set up and are
// destroyed after it.
struct Pop3Session {
    explicit Pop3Session(std::vector<std::string> replies, std::string greeting = "+OK ready\r\n")
        : server(std::move(greeting), std::move(replies)) {
        pop3.Host = "127.0.0.1";
        pop3.Port = server.Port();
        pop3.TimeOut = 5000;
        pop3.UserID = "alice";
        pop3.Password = "secret";
        pop3.SetAttachFilePath(folder.Path());
    }
    TempFolder folder;
    ScriptedMailServer server;
    TCVPOP3 pop3;
};

}  // namespace

TEST(Pop3Connect, LoginCountAndOneConnectEvent) {
    // Connect uses the three login replies, and the QUIT sent by Disconnect takes "+OK bye".
    Pop3Session s(AfterLogin({"+OK bye\r\n"}));
    int connects = 0;
    s.pop3.OnConnect = [&](TComponent*) { ++connects; };
    s.pop3.Connect();
    EXPECT_EQ(s.pop3.MailCount, 2);
    EXPECT_EQ(connects, 1);
    s.pop3.Disconnect();
    EXPECT_EQ(s.server.Received(), "USER alice\r\nPASS secret\r\nSTAT\r\nQUIT\r\n");
}

TEST(Pop3Connect, RefusalsAndTheOneRetry) {
    const struct {
        const char* name;
        std::string greeting;
        std::vector<std::string> replies;
        // When set, an OnAuthenticationFailed handler marks the failure handled, so a refused USER
        // is tried once more; a second refusal raises the authentication message.
        bool retry;
        // Expected message, or "(nothing raised)" when Connect succeeds.
        const char* raised;
    } cases[] = {
        {"greeting refused", "-ERR go away\r\n", {"+OK\r\n"}, false, "-ERR go away"},
        {"password refused", "+OK\r\n", {"+OK\r\n", "-ERR wrong\r\n", "+OK\r\n"}, false,
         "Die Authentifizierung ist fehlgeschlagen"},
        {"retried login passes", "+OK\r\n", {"-ERR who\r\n", "+OK\r\n", "+OK\r\n", "+OK 0 0\r\n"}, true,
         "(nothing raised)"},
        {"second refusal", "+OK\r\n", {"-ERR who\r\n", "-ERR who\r\n", "+OK\r\n"}, true,
         "Die Authentifizierung ist fehlgeschlagen"},
        {"gone after USER", "+OK\r\n", {""}, false, "Nicht verbunden"},
        {"STAT refused", "+OK\r\n", {"+OK\r\n", "+OK\r\n", "-ERR no\r\n", "+OK\r\n"}, false, "-ERR no"},
    };
    for (const auto& c : cases) {
        Pop3Session s(c.replies, c.greeting);
        int calls = 0;
        if (c.retry)
            s.pop3.OnAuthenticationFailed = [&](bool& handled) {
                ++calls;
                handled = true;
            };
        // In the passing retry row, USER is first refused, then the retried USER and the PASS get
        // +OK, and "+OK 0 0" answers STAT. The EXPECT_LE below shows the handler never runs twice.
        EXPECT_EQ(MessageOf([&] { s.pop3.Connect(); }), c.raised) << c.name;
        EXPECT_LE(calls, 1) << c.name;
        s.pop3.RequestCloseSocket();
    }
}

TEST(Pop3Connect, MissingOrUnsafeCredentialsFailBeforeConnecting) {
    TCVPOP3 pop3;
    pop3.Host = "127.0.0.1";
    pop3.Port = 1;
    pop3.UserID = "alice";
    // With no password, Connect is refused with the authentication message.
    EXPECT_EQ(MessageOf([&] { pop3.Connect(); }), "Die Authentifizierung ist fehlgeschlagen");
    int asked = 0;
    pop3.OnAuthenticationNeeded = [&](bool& handled) {
        ++asked;
        handled = false;
    };
    // A handler that leaves handled false is asked once, and the refusal stands.
    EXPECT_EQ(MessageOf([&] { pop3.Connect(); }), "Die Authentifizierung ist fehlgeschlagen");
    EXPECT_EQ(asked, 1);
    pop3.Password = "pw\r\nDELE 1";
    // A CR or LF in the password is refused with the header message, so it cannot add a DELE line
    // to the session.
    EXPECT_EQ(MessageOf([&] { pop3.Connect(); }), "Ungültiges Zeichen im Header");
}

TEST(Pop3Summary, CaseSensitivePrefixesAndTheSize) {
    // Field prefixes match case-sensitively, so the lowercase subject line is not taken. Subject
    // and From keep their leading space; MessageId does not.
    Pop3Session s(AfterLogin({"+OK top\r\n"
                              "Subject: Hi there\r\n"
                              "subject: ignored\r\n"
                              "From: a@x\r\n"
                              "Message-ID: <id@x>\r\n"
                              ".\r\n",
                              "+OK 1 4711\r\n"}));
    std::string events;
    s.pop3.OnRetrieveStart = [&](TComponent*) { events += "start;"; };
    s.pop3.OnRetrieveEnd = [&](TComponent*) { events += "end;"; };
    s.pop3.Connect();
    s.pop3.GetSummary(1);
    EXPECT_EQ(s.pop3.Summary.Subject, " Hi there");
    EXPECT_EQ(s.pop3.Summary.From, " a@x");
    EXPECT_EQ(s.pop3.Summary.MessageId, "<id@x>");
    EXPECT_EQ(s.pop3.Summary.Bytes, 4711);
    // Five header lines: the four after +OK, plus the closing dot.
    ASSERT_EQ(s.pop3.Summary.Header.Count(), 5);
    EXPECT_EQ(s.pop3.Summary.Header[4], ".");
    EXPECT_EQ(events, "start;end;");
    s.pop3.RequestCloseSocket();
    // GetSummary sends TOP n 0 for the header, then LIST n, whose second number, 4711, is the
    // size.
    EXPECT_EQ(s.server.Received(), "USER alice\r\nPASS secret\r\nSTAT\r\nTOP 1 0\r\nLIST 1\r\n");
}

// Whatever fails, OnRetrieveEnd fires exactly once. A refused LIST shows up as a failed integer
// read of the missing size.
TEST(Pop3Summary, FailuresStillEndTheRetrieval) {
    const struct {
        const char* name;
        std::vector<std::string> replies;
        const char* raised;
    } cases[] = {
        {"TOP refused", {"-ERR no such message\r\n"}, "-ERR no such message"},
        {"gone inside the header", {"+OK\r\nSubject: x\r\n<close>"}, "Nicht verbunden"},
        {"LIST without size", {"+OK\r\n.\r\n", "-ERR no\r\n"}, "'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        Pop3Session s(AfterLogin(c.replies));
        int ends = 0;
        s.pop3.OnRetrieveEnd = [&](TComponent*) { ++ends; };
        s.pop3.Connect();
        EXPECT_EQ(MessageOf([&] { s.pop3.GetSummary(1); }), c.raised) << c.name;
        EXPECT_EQ(ends, 1) << c.name;
        s.pop3.RequestCloseSocket();
    }
}

TEST(Pop3List, RefusalRaisesInsteadOfWaitingForADot) {
    Pop3Session s(AfterLogin({"-ERR not now\r\n", "+OK 2 messages\r\n1 120\r\n2 200\r\n.\r\n"}));
    s.pop3.Connect();
    // A refused LIST raises at once instead of waiting for a dot line, so the second List still
    // gets the listing meant for it.
    EXPECT_EQ(MessageOf([&] { s.pop3.List(); }), "-ERR not now");
    std::vector<std::pair<int, int>> listed;
    s.pop3.OnList = [&](int msg, int size) { listed.emplace_back(msg, size); };
    s.pop3.List();
    EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{1, 120}, {2, 200}}));
    s.pop3.RequestCloseSocket();
    // LIST is sent with a trailing space and no number.
    EXPECT_EQ(s.server.Received(), "USER alice\r\nPASS secret\r\nSTAT\r\nLIST \r\nLIST \r\n");
}

TEST(Pop3Commands, UidlDeleAndReset) {
    Pop3Session s(AfterLogin({"+OK 1 abc123\r\n", "-ERR no such message\r\n", "-ERR gone\r\n", "+OK deleted\r\n",
                              "+OK\r\n", "+OK bye\r\n"}));
    std::string events;
    s.pop3.OnSuccess = [&](TComponent*) { events += "success;"; };
    s.pop3.OnFailure = [&](TComponent*) { events += "failure;"; };
    s.pop3.OnReset = [&](TComponent*) { events += "reset;"; };
    s.pop3.Connect();
    EXPECT_EQ(s.pop3.UniqueID(1), "abc123");
    EXPECT_EQ(MessageOf([&] { s.pop3.UniqueID(9); }), "-ERR no such message");
    EXPECT_EQ(MessageOf([&] { s.pop3.DeleteMailMessage(9); }), "-ERR gone");
    s.pop3.DeleteMailMessage(1);
    s.pop3.Reset();
    s.pop3.Disconnect();
    // A successful UIDL fires no event. The failed UIDL and DELE fire OnFailure, the good DELE
    // fires OnSuccess, and RSET fires OnReset.
    EXPECT_EQ(events, "failure;failure;success;reset;");
    EXPECT_EQ(s.server.Received(),
              "USER alice\r\nPASS secret\r\nSTAT\r\nUIDL 1\r\nUIDL 9\r\nDELE 9\r\nDELE 1\r\nRSET\r\nQUIT\r\n");
}

TEST(Pop3Retrieve, HeaderOnlyMessageEndsAtTheDot) {
    Pop3Session s(AfterLogin({"+OK 40 octets\r\nFrom: a@x\r\nSubject: Only\r\n.\r\n", "+OK 1 x\r\n"}));
    s.pop3.Connect();
    s.pop3.GetMailMessage(1);
    EXPECT_EQ(s.pop3.MailMessage.Header.Count(), 2);
    EXPECT_EQ(s.pop3.MailMessage.Subject, " Only");
    // Unlike Summary.From, MailMessage.From has no leading space, while Subject keeps one.
    EXPECT_EQ(s.pop3.MailMessage.From, "a@x");
    EXPECT_EQ(s.pop3.MailMessage.RawBody.Count(), 0);
    // Reading stopped at the dot line, so UIDL gets its own reply "+OK 1 x" and no leftover
    // message text.
    EXPECT_EQ(s.pop3.UniqueID(1), "x") << "the next reply is read in step";
    s.pop3.RequestCloseSocket();
}

TEST(Pop3Retrieve, BodyUndoesDotStuffingRawBodyKeepsItAndDeleteOnRead) {
    for (const bool parse : {false, true}) {
        Pop3Session s(AfterLogin({"+OK\r\nSubject: s\r\n\r\nfirst\r\n..dotted\r\n...\r\n.\r\n", "+OK deleted\r\n"}));
        s.pop3.DeleteOnRead = true;
        s.pop3.Parse = parse;
        s.pop3.Connect();
        s.pop3.GetMailMessage(2);
        // In both modes Body removes one dot from each leading pair, turning "..." into "..",
        // while RawBody keeps the lines as sent.
        EXPECT_EQ(s.pop3.MailMessage.Body.Text(), "first\r\n.dotted\r\n..\r\n") << parse;
        EXPECT_EQ(s.pop3.MailMessage.RawBody.Text(), "first\r\n..dotted\r\n...\r\n") << parse;
        s.pop3.RequestCloseSocket();
        // DeleteOnRead sends DELE for the message right after its RETR.
        EXPECT_TRUE(s.server.Received().ends_with("RETR 2\r\nDELE 2\r\n"));
    }
}

TEST(Pop3Retrieve, Base64BodyIsDecodedIntoAFileAndLoaded) {
    Pop3Session s(AfterLogin({"+OK\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                              "T25lDQpUd28NCg==\r\n.\r\n"}));
    s.pop3.Parse = true;
    s.pop3.Connect();
    s.pop3.GetMailMessage(1);
    ASSERT_EQ(s.pop3.MailMessage.Attachments.Count(), 1);
    // With Parse set, the base64 body is decoded into text.tmp in the attachment folder and then
    // read back as Body lines.
    EXPECT_EQ(s.pop3.MailMessage.Attachments[0], "text.tmp");
    EXPECT_EQ(TempFolder::Read(s.folder.File("text.tmp")), "One\r\nTwo\r\n");
    ASSERT_EQ(s.pop3.MailMessage.Body.Count(), 2);
    EXPECT_EQ(s.pop3.MailMessage.Body[0], "One");
    s.pop3.RequestCloseSocket();
}

TEST(Pop3Retrieve, FailuresEndTheRetrievalAndKeepTheSessionInStep) {
    const struct {
        const char* name;
        std::vector<std::string> replies;
        std::int64_t maxSize;
        const char* raised;
    } cases[] = {
        {"RETR refused", {"-ERR no such message\r\n", "+OK 1 next\r\n"}, 1000, "-ERR no such message"},
        {"too large", {"+OK\r\nSubject: big\r\n\r\n" + std::string(500, 'x') + "\r\nmore\r\n.\r\n", "+OK 1 next\r\n"},
         100, "Nachricht zu groß"},
        {"gone inside the body", {"+OK\r\nSubject: s\r\n\r\nline\r\n<close>"}, 1000, "Nicht verbunden"},
        {"a flood of empty lines costs more than its bytes",
         {"+OK\r\nSubject: s\r\n\r\n" + [] {
              std::string lines;
              for (int i = 0; i < 1000; ++i) lines += "\r\n";
              // A thousand empty lines are 2000 bytes, well under the 10000 limit, yet this row
              // expects the size refusal.
              return lines;
          }() + ".\r\n",
          "+OK 1 next\r\n"},
         10000, "Nachricht zu groß"},
    };
    // After each failure other than a lost connection, UniqueID(1) must get "next". This shows the
    // rest of the refused message was read off before the error was raised.
    for (const auto& c : cases) {
        Pop3Session s(AfterLogin(c.replies));
        s.pop3.MaxMessageSize = c.maxSize;
        int ends = 0;
        s.pop3.OnRetrieveEnd = [&](TComponent*) { ++ends; };
        s.pop3.Connect();
        EXPECT_EQ(MessageOf([&] { s.pop3.GetMailMessage(1); }), c.raised) << c.name;
        EXPECT_EQ(ends, 1) << c.name;
        // With the connection gone, no session is left to check.
        if (std::string(c.raised) != "Nicht verbunden") {
            EXPECT_EQ(s.pop3.UniqueID(1), "next") << c.name;
        }
        s.pop3.RequestCloseSocket();
    }
}

TEST(Pop3Retrieve, ExtractFindsTheFirstLineContainingTheName) {
    Pop3Session s(AfterLogin({"+OK\r\nX-Info: mentions Reply-To here\r\nReply-To:   r@x  \r\n\r\nbody\r\n.\r\n"}));
    s.pop3.Connect();
    s.pop3.GetMailMessage(1);
    // Extract takes the first line that contains the name anywhere, here the X-Info line, and
    // returns that line's value; the match is case-sensitive.
    EXPECT_EQ(s.pop3.Extract("Reply-To"), "mentions Reply-To here");
    EXPECT_EQ(s.pop3.Extract("reply-to"), "");
    EXPECT_EQ(s.pop3.Extract("X-Missing"), "");
    s.pop3.RequestCloseSocket();
}

TEST(Pop3Paths, AttachFilePathGetsOneSlash) {
    TCVPOP3 pop3;
    pop3.SetAttachFilePath("");
    // An empty path stays empty; otherwise exactly one trailing slash is kept.
    EXPECT_EQ(pop3.AttachFilePath(), "");
    pop3.SetAttachFilePath("/tmp/mail");
    EXPECT_EQ(pop3.AttachFilePath(), "/tmp/mail/");
    pop3.SetAttachFilePath("/tmp/mail/");
    EXPECT_EQ(pop3.AttachFilePath(), "/tmp/mail/");
}

TEST(Pop3Summary, SizesBeyond2GiBSaturate) {
    Pop3Session s(AfterLogin({"+OK top\r\nSubject: s\r\n.\r\n", "+OK 1 5000000000\r\n"}));
    s.pop3.Connect();
    s.pop3.GetSummary(1);
    // 5000000000 does not fit in an int, so Bytes is clamped to 2147483647.
    EXPECT_EQ(s.pop3.Summary.Bytes, 2147483647);
    s.pop3.RequestCloseSocket();
}
