/*
 * Runs TCVSMTP against a ScriptedMailServer on the loopback. The server answers each command with
 * the next scripted reply and records everything the client sent. Each test builds an SmtpSession,
 * sets message fields and event handlers, and calls Connect, then SendMail, Verify or ExpandList,
 * then Disconnect or RequestCloseSocket. It compares the fired events, the text raised as caught
 * by MessageOf, and the exact command transcript.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/smtp_client.h"
#include "message_of.h"
#include "rtl/exception.h"
#include "scripted_mail_server.h"

using namespace cvwire;

namespace {

constexpr const char* kGreeting = "220 test ready\r\n";

// Members are destroyed in reverse order, so the client is destroyed before the server it talks
// to. UserID is what the client sends after HELO in every transcript.
struct SmtpSession {
    SmtpSession(std::vector<std::string> replies, std::string greeting = kGreeting)
        : server(std::move(greeting), std::move(replies)) {
        smtp.Host = "127.0.0.1";
        smtp.Port = server.Port();
        smtp.TimeOut = 5000;
        smtp.UserID = "client.test";
    }
    ScriptedMailServer server;
    TCVSMTP smtp;
};

// Recipients come in several forms: a display name with brackets, an empty entry, a "label:
// address" entry and one padded with spaces. The body line "." checks dot stuffing.
void Fill(TPostMessage& m) {
    m.FromAddress = "me@example.com";
    m.ToAddress.Add("Ann <ann@example.com>");
    m.ToAddress.Add("");
    m.ToCarbonCopy.Add("Copy: cc@example.com");
    m.ToBlindCarbonCopy.Add("  blind@example.com  ");
    m.Subject = "Hi";
    m.Body.Add(".");
    m.Body.Add("text");
}

}  // namespace

// Reply order: HELO, RSET, MAIL, three RCPTs (the first refused with 550, the second accepted with
// 251), DATA with 354, the final dot, then QUIT.
TEST(SmtpSend, EnvelopeDataAndEventsInOrder) {
    SmtpSession s({"250 hello\r\n", "250 reset\r\n", "250 sender ok\r\n", "550 no such user\r\n",
                   "251 will forward\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"});
    std::string events;
    s.smtp.OnConnect = [&](TComponent*) { events += "connect;"; };
    s.smtp.OnRecipientNotFound = [&](const std::string& r) { events += "refused " + r + ";"; };
    s.smtp.OnSendStart = [&](TComponent*) { events += "start;"; };
    s.smtp.OnSuccess = [&](TComponent*) { events += "success;"; };
    s.smtp.OnFailure = [&](TComponent*) { events += "failure;"; };
    Fill(s.smtp.PostMessage);
    s.smtp.Connect();
    s.smtp.SendMail();
    s.smtp.Disconnect();
    // The refused recipient fires OnRecipientNotFound, yet sending goes on to success; OnFailure
    // never fires.
    EXPECT_EQ(events, "connect;start;refused Ann <ann@example.com>;success;");
    EXPECT_EQ(s.smtp.PostMessage.ToAddress.Count(), 0) << "cleared after success";
    EXPECT_EQ(s.smtp.PostMessage.ToBlindCarbonCopy.Count(), 0);
    EXPECT_EQ(s.smtp.PostMessage.Body.Count(), 2) << "the body stays";
    EXPECT_EQ(s.smtp.PostMessage.FromAddress, "me@example.com");
    // The empty To entry sends no RCPT but leaves a trailing comma in the To line. Addresses are
    // cut out of the brackets and the padding, the blind copy appears only as an RCPT, the CC line
    // keeps the text as given, and the body's "." goes out as "..".
    EXPECT_EQ(s.server.Received(),
              "HELO client.test\r\n"
              "RSET\r\n"
              "MAIL FROM:<me@example.com>\r\n"
              "RCPT TO:<ann@example.com>\r\n"
              "RCPT TO:<cc@example.com>\r\n"
              "RCPT TO:<blind@example.com>\r\n"
              "DATA\r\n"
              "From: <me@example.com>\r\n"
              "To: Ann <ann@example.com>,\r\n"
              "CC: Copy: cc@example.com\r\n"
              "Subject: Hi\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=us-ascii\r\n"
              "\r\n"
              "..\r\n"
              "text\r\n"
              ".\r\n"
              "QUIT\r\n");
}

// Where the connection ends, what the client then sent last, and what it raised.
TEST(SmtpSend, LostConnectionIsNeverSuccess) {
    // Replies follow the order HELO, RSET, MAIL, RCPT, DATA, final dot. OnFailure is expected only
    // in the cases that got past a 354 reply. A lost connection raises "Nicht verbunden", and a
    // reply without a number or with a refusal code raises its own text.
    const struct {
        const char* name;
        std::vector<std::string> replies;
        const char* raised;
        bool failure;
    } cases[] = {
        {"before RSET reply", {"250 hello\r\n", ""}, "Nicht verbunden", false},
        {"before MAIL reply", {"250 hello\r\n", "250 ok\r\n", ""}, "Nicht verbunden", false},
        {"before DATA reply", {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", ""}, "Nicht verbunden", false},
        {"before the final reply",
         {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", ""}, "Nicht verbunden", true},
        {"final reply without a number",
         {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "queued\r\n"}, "queued", true},
        {"final dot refused",
         {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 spam\r\n"}, "554 spam", true},
        {"RSET refused", {"250 hello\r\n", "421 closing\r\n"}, "421 closing", false},
        {"MAIL refused", {"250 hello\r\n", "250 ok\r\n", "501 bad sender\r\n"}, "501 bad sender", false},
        {"DATA refused", {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "503 no\r\n"}, "503 no", false},
    };
    for (const auto& c : cases) {
        SmtpSession s(c.replies);
        bool success = false, failure = false;
        s.smtp.OnSuccess = [&](TComponent*) { success = true; };
        s.smtp.OnFailure = [&](TComponent*) { failure = true; };
        s.smtp.PostMessage.FromAddress = "me@x";
        s.smtp.PostMessage.ToAddress.Add("to@x");
        s.smtp.Connect();
        EXPECT_EQ(MessageOf([&] { s.smtp.SendMail(); }), c.raised) << c.name;
        EXPECT_FALSE(success) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        // In no case are the recipients cleared, since clearing is expected only after success.
        EXPECT_EQ(s.smtp.PostMessage.ToAddress.Count(), 1) << c.name << ": recipients kept";
        s.smtp.RequestCloseSocket();
    }
}

// The line break in the recipient is refused before any command, so the transcript holds only the
// HELO from Connect.
TEST(SmtpSend, RefusedValuesSendNoCommandAtAll) {
    SmtpSession s({"250 hello\r\n"});
    s.smtp.Connect();
    s.smtp.PostMessage.FromAddress = "me@x";
    s.smtp.PostMessage.ToAddress.Add("to@x>\r\nRCPT TO:<victim@y");
    EXPECT_EQ(MessageOf([&] { s.smtp.SendMail(); }), "Ungültiges Zeichen im Header");
    s.smtp.RequestCloseSocket();
    EXPECT_EQ(s.server.Received(), "HELO client.test\r\n");
}

// No recipient is ever added. The handler runs once with type 1 and sets FromAddress and handled,
// yet SendMail still raises; without a handler it raises the same text.
TEST(SmtpSend, IncompleteHeaderGetsOneHandlerChance) {
    SmtpSession s({"250 hello\r\n"});
    s.smtp.Connect();
    std::vector<int> types;
    s.smtp.OnHeaderIncomplete = [&](bool& handled, int type) {
        types.push_back(type);
        s.smtp.PostMessage.FromAddress = "me@x";
        handled = true;
    };
    EXPECT_EQ(MessageOf([&] { s.smtp.SendMail(); }), "Header nicht vollständig");
    EXPECT_EQ(types, std::vector<int>{1});
    s.smtp.OnHeaderIncomplete = nullptr;
    EXPECT_EQ(MessageOf([&] { s.smtp.SendMail(); }), "Header nicht vollständig");
    s.smtp.RequestCloseSocket();
}

// A multi-line greeting is read up to its last "220 " line. A greeting that is not 220, or has no
// number, raises its text and sends QUIT. A refused HELO calls OnAuthenticationFailed: if the
// handler sets handled, HELO is sent once more with the new UserID, and a second refusal raises
// and sends QUIT.
TEST(SmtpConnect, GreetingAndHeloRules) {
    const struct {
        const char* name;
        std::string greeting;
        std::vector<std::string> replies;
        bool handlerRetries;
        const char* raised;
        const char* sent;
    } cases[] = {
        {"multi-line greeting", "220-first\r\n220-second\r\n220 last\r\n", {"250 hi\r\n"}, false, "(nothing raised)",
         "HELO client.test\r\n"},
        {"greeting 421", "421 busy\r\n", {"221 bye\r\n"}, false, "421 busy", "QUIT\r\n"},
        {"greeting without number", "hello\r\n", {"221 bye\r\n"}, false, "hello", "QUIT\r\n"},
        {"HELO refused", kGreeting, {"501 who\r\n", "221 bye\r\n"}, false, "Die Authentifizierung ist fehlgeschlagen",
         "HELO client.test\r\nQUIT\r\n"},
        {"HELO retried once", kGreeting, {"501 who\r\n", "250 hi\r\n"}, true, "(nothing raised)",
         "HELO client.test\r\nHELO second.name\r\n"},
        {"HELO refused twice", kGreeting, {"501 who\r\n", "501 who\r\n", "221 bye\r\n"}, true,
         "Die Authentifizierung ist fehlgeschlagen", "HELO client.test\r\nHELO second.name\r\nQUIT\r\n"},
    };
    for (const auto& c : cases) {
        SmtpSession s(c.replies, c.greeting);
        int connects = 0, handlerCalls = 0;
        s.smtp.OnConnect = [&](TComponent*) { ++connects; };
        if (c.handlerRetries)
            s.smtp.OnAuthenticationFailed = [&](bool& handled) {
                ++handlerCalls;
                s.smtp.UserID = "second.name";
                handled = true;
            };
        EXPECT_EQ(MessageOf([&] { s.smtp.Connect(); }), c.raised) << c.name;
        // OnConnect fires once when Connect returns normally and never when it raises.
        EXPECT_EQ(connects, std::string(c.raised) == "(nothing raised)" ? 1 : 0) << c.name;
        EXPECT_LE(handlerCalls, 1) << c.name;
        s.smtp.RequestCloseSocket();
        EXPECT_EQ(s.server.Received(), c.sent) << c.name;
    }
}

TEST(SmtpQueries, VerifyAndExpandList) {
    SmtpSession s({"250 hi\r\n", "250 <a@x>\r\n", "251 forwarded\r\n", "252 cannot verify\r\n",
                   "250-first <a@x>\r\n250-second <b@x>\r\n250 third <c@x>\r\n", "550 no list\r\n", "221 bye\r\n"});
    s.smtp.Connect();
    EXPECT_TRUE(s.smtp.Verify("a"));
    EXPECT_TRUE(s.smtp.Verify("b"));
    EXPECT_FALSE(s.smtp.Verify("c"));
    std::vector<std::string> returned;
    s.smtp.OnMailListReturn = [&](const std::string& a) { returned.push_back(a); };
    EXPECT_TRUE(s.smtp.ExpandList("staff"));
    EXPECT_FALSE(s.smtp.ExpandList("none"));
    // Only the first reply line, with its "250-" code, is passed to OnMailListReturn.
    EXPECT_EQ(returned, std::vector<std::string>{"250-first <a@x>"});
    s.smtp.Disconnect();
    EXPECT_EQ(s.server.Received(), "HELO client.test\r\nVRFY a\r\nVRFY b\r\nVRFY c\r\nEXPN staff\r\nEXPN none\r\nQUIT\r\n");
}

// The refused QUIT raises the reply text, and the socket is closed anyway.
TEST(SmtpQueries, QuitRefusalRaisesButCloses) {
    SmtpSession s({"250 hi\r\n", "500 what\r\n"});
    s.smtp.Connect();
    EXPECT_EQ(MessageOf([&] { s.smtp.Disconnect(); }), "500 what");
    EXPECT_FALSE(s.smtp.Connected);
}

// Aborting from the first OnPacketSent raises EAbortError and closes the connection without QUIT,
// and the recipients are kept.
TEST(SmtpSend, AbortClosesWithoutQuit) {
    SmtpSession s({"250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n"});
    s.smtp.PostMessage.FromAddress = "me@x";
    s.smtp.PostMessage.ToAddress.Add("to@x");
    s.smtp.OnPacketSent = [&](TComponent*) { s.smtp.Abort(); };
    s.smtp.Connect();
    EXPECT_THROW(s.smtp.SendMail(), EAbortError);
    EXPECT_FALSE(s.smtp.Connected);
    EXPECT_EQ(s.smtp.PostMessage.ToAddress.Count(), 1);
    EXPECT_EQ(s.server.Received().find("QUIT"), std::string::npos);
}
