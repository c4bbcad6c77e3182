// Against real servers on 127.0.0.1 that mail_servers.sh starts: a capturing
// SMTP server that also delivers into the Maildirs, and a POP3 server over
// those Maildirs (see seed_mailboxes.py for the seeded messages).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixture_state.h"
#include "mail/pop3_client.h"
#include "mail/smtp_client.h"
#include "rtl/exception.h"
#include "temp_folder.h"

using namespace cvwire;
namespace fs = std::filesystem;

namespace {

// Key handed to the fixture lookups that give the server ports, the spool folder and the expected
// files.
constexpr const char* kState = "CVWIRE_MAIL_STATE";

// Unique within this machine's runs, so concurrent tests find their own mail.
std::string UniqueTag() {
    std::random_device random;
    // Process id plus a random number. It goes into subjects so each run can find its own messages
    // in the shared spool and mailboxes.
    return std::to_string(getpid()) + "-" + std::to_string(random());
}

// Each test talks to live servers. SetUp looks up both ports, and a zero for either one skips the
// test before its body runs.
class MailServers : public ::testing::Test {
protected:
    void SetUp() override {
        smtpPort = FixturePort(kState, "smtp_port");
        pop3Port = FixturePort(kState, "pop3_port");
        if (smtpPort == 0 || pop3Port == 0) GTEST_SKIP() << "the mail servers are not running";
    }

    void Prepare(TCVPOP3& pop3, const std::string& user) {
        pop3.Host = "127.0.0.1";
        pop3.Port = pop3Port;
        pop3.TimeOut = 10000;
        pop3.UserID = user;
        // These credentials rely on the fixture servers accepting the user name followed by "pw".
        // Saved attachments land in this fixture's own temp folder.
        pop3.Password = user + "pw";
        pop3.SetAttachFilePath(folder.Path());
    }

    void Prepare(TCVSMTP& smtp) {
        smtp.Host = "127.0.0.1";
        smtp.Port = smtpPort;
        smtp.TimeOut = 10000;
        smtp.UserID = "client.test";
    }

    // The number of the message whose summary has this subject; 0 when none.
    static int FindBySubject(TCVPOP3& pop3, const std::string& subject) {
        // Message numbers run from 1 to MailCount inclusive, and each GetSummary call replaces
        // pop3.Summary.
        for (int i = 1; i <= pop3.MailCount; ++i) {
            pop3.GetSummary(i);
            // Summary subjects keep the space after the colon, so one is put in front of the
            // subject being searched for.
            if (pop3.Summary.Subject == " " + subject) return i;
        }
        return 0;
    }

    // The captured text of the message whose subject line is given.
    static std::string Captured(const std::string& subjectLine) {
        for (const auto& entry : fs::directory_iterator(FixtureStatePath(kState, "spool"))) {
            if (entry.path().extension() != ".eml") continue;
            const std::string text = TempFolder::Read(entry.path().string());
            // The whole line must sit between CRLFs, so a subject ending in tag -1 cannot match
            // one ending in -12. The first match in directory order wins.
            if (text.find("\r\n" + subjectLine + "\r\n") != std::string::npos) return text;
        }
        return {};
    }

    int smtpPort = 0;
    int pop3Port = 0;
    TempFolder folder;
};

// Pseudo-random bytes fixed by the seed, so the reading side can rebuild the sent content from
// size and seed alone. Each byte keeps the low eight bits of one generator word.
std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

}  // namespace

TEST_F(MailServers, SmtpMessageWithTwoAttachmentsArrivesByteExact) {
    TempFolder files;
    TempFolder::Write(files.File("a.txt"), "abc");
    TempFolder::Write(files.File("b.bin"), std::string(14, 'x'));  // a uuencoded line starting with "."
    TCVSMTP smtp;
    Prepare(smtp);
    const std::string subject = "capture " + UniqueTag();
    TPostMessage& m = smtp.PostMessage;
    m.FromAddress = "me@example.com";
    m.FromName = "Tester";
    m.ToAddress.Add("someone@localhost");
    // The server is expected to refuse this address. It must reach OnRecipientNotFound while the
    // mail still goes to the others.
    m.ToAddress.Add("refused@localhost");
    m.ToCarbonCopy.Add("Copy <copy@localhost>");
    // The blind copy recipient must not appear anywhere in the captured header below.
    m.ToBlindCarbonCopy.Add("hidden@localhost");
    m.Subject = subject;
    m.Body.Add("Hi");
    // A lone dot and a line starting with dots must arrive unchanged and must not end the message
    // early.
    m.Body.Add(".");
    m.Body.Add("..two");
    m.Attachments.Add(files.File("a.txt"));
    m.Attachments.Add(files.File("b.bin"));
    smtp.EncodeType = UUMethods::uuCode;
    std::vector<std::string> refused;
    smtp.OnRecipientNotFound = [&](const std::string& r) { refused.push_back(r); };
    bool success = false;
    smtp.OnSuccess = [&](TComponent*) { success = true; };
    smtp.Connect();
    smtp.SendMail();
    smtp.Disconnect();
    EXPECT_TRUE(success);
    EXPECT_EQ(refused, std::vector<std::string>{"refused@localhost"});

    const std::string contentType = smtp.FinalHeader[smtp.FinalHeader.Count() - 1];
    // The last final header line is the Content-Type, and the boundary is taken as the 35
    // characters after its first quote.
    const std::string boundary = contentType.substr(contentType.find('"') + 1, 35);
    const auto part = [&](const std::string& name, const std::string& lines) {
        return "--" + boundary + "\r\n" +
               "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n" +
               "Content-Transfer-Encoding: X-UUENCODE\r\n" +
               "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + lines;
    };
    // The comparison is byte-exact. From has no space before the angle bracket, To is joined by
    // commas without spaces, and no blind copy line appears.
    EXPECT_EQ(Captured("Subject: " + subject),
              "From: Tester<me@example.com>\r\n"
              "To: someone@localhost,refused@localhost\r\n"
              "CC: Copy <copy@localhost>\r\n"
              "Subject: " + subject + "\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n"
              "\r\n"
              "--" + boundary + "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
              "Hi\r\n.\r\n..two\r\n" +
              part("a.txt", "#86)C\r\n`\r\n") +
              part("b.bin", ".>'AX>'AX>'AX>'AX>'@\r\n`\r\n") +
              "--" + boundary + "--\r\n");
}

TEST_F(MailServers, Pop3SummariesAndUniqueIds) {
    TCVPOP3 pop3;
    Prepare(pop3, "alice");
    pop3.Connect();
    // The seeded alice mailbox holds four messages, and their subjects are checked in order.
    EXPECT_EQ(pop3.MailCount, 4);
    const char* subjects[] = {" Plain message", " Multipart message", " Base64 body", " Header only"};
    for (int i = 1; i <= 4; ++i) {
        pop3.GetSummary(i);
        EXPECT_EQ(pop3.Summary.Subject, subjects[i - 1]) << i;
        EXPECT_GT(pop3.Summary.Bytes, 0) << i;
        // The summary header keeps the closing dot line as its last entry.
        EXPECT_EQ(pop3.Summary.Header[pop3.Summary.Header.Count() - 1], ".") << i;
    }
    pop3.GetSummary(1);
    EXPECT_EQ(pop3.Summary.From, " Sender One <sender1@example.com>");
    EXPECT_EQ(pop3.Summary.MessageId, "<plain1@example.com>");
    const std::string uid = pop3.UniqueID(1);
    // The server's unique ids are 16 characters long and differ between messages.
    EXPECT_EQ(uid.size(), 16u) << uid;
    EXPECT_NE(uid, pop3.UniqueID(2));
    try {
        // A message number beyond the mailbox raises the server's -ERR reply.
        pop3.GetSummary(99);
        ADD_FAILURE() << "message 99 was summarised";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().starts_with("-ERR")) << error.Message();
    }
    pop3.Disconnect();
}

TEST_F(MailServers, Pop3MultipartGivesTheTextAndByteIdenticalFilesTwice) {
    TCVPOP3 pop3;
    Prepare(pop3, "alice");
    pop3.Connect();
    pop3.GetMailMessage(2);
    ASSERT_EQ(pop3.MailMessage.Body.Count(), 4);
    EXPECT_EQ(pop3.MailMessage.Body[0], "Hello Alice,");
    EXPECT_EQ(pop3.MailMessage.Body[1], "two files are attached.");
    // After the text comes one line per extracted file, each starting with CRLF.
    EXPECT_EQ(pop3.MailMessage.Body[2], "\r\nDatei \"report.bin\" extrahiert");
    EXPECT_EQ(pop3.MailMessage.Body[3], "\r\nDatei \"photo.jpg\" extrahiert");
    const std::string expected = FixtureStatePath(kState, "expected/");
    EXPECT_EQ(TempFolder::Read(folder.File("report.bin")), TempFolder::Read(expected + "report.bin"));
    EXPECT_EQ(TempFolder::Read(folder.File("photo.jpg")), TempFolder::Read(expected + "photo.jpg"));
    // Fetching again cannot reuse the taken names, so each file gets _1 before its extension and
    // keeps the same bytes.
    pop3.GetMailMessage(2);
    ASSERT_EQ(pop3.MailMessage.Attachments.Count(), 2);
    EXPECT_EQ(pop3.MailMessage.Attachments[0], "report_1.bin");
    EXPECT_EQ(pop3.MailMessage.Attachments[1], "photo_1.jpg");
    EXPECT_EQ(TempFolder::Read(folder.File("photo_1.jpg")), TempFolder::Read(expected + "photo.jpg"));
    pop3.Disconnect();
}

TEST_F(MailServers, Pop3PlainBase64AndHeaderOnlyMessages) {
    TCVPOP3 pop3;
    Prepare(pop3, "alice");
    pop3.Connect();
    pop3.GetMailMessage(1);
    EXPECT_EQ(pop3.MailMessage.RawBody.Count(), 3);
    // RawBody keeps the server's dot stuffing, while Body undoes it.
    EXPECT_EQ(pop3.MailMessage.RawBody[1], "..dot-stuffed line") << "kept as received";
    EXPECT_EQ(pop3.MailMessage.Body[1], ".dot-stuffed line") << "as written";
    EXPECT_EQ(pop3.Extract("Message-ID"), "<plain1@example.com>");
    // From here on Parse is set, so the base64 body of message 3 comes out as decoded text lines.
    pop3.Parse = true;
    pop3.GetMailMessage(3);
    ASSERT_EQ(pop3.MailMessage.Body.Count(), 2);
    EXPECT_EQ(pop3.MailMessage.Body[0], "Encoded first line");
    EXPECT_EQ(pop3.MailMessage.Body[1], "Encoded second line");
    pop3.GetMailMessage(4);
    EXPECT_EQ(pop3.MailMessage.Header.Count(), 3);
    EXPECT_EQ(pop3.MailMessage.Subject, " Header only");
    EXPECT_EQ(pop3.MailMessage.RawBody.Count(), 0);
    pop3.Disconnect();
}

TEST_F(MailServers, Pop3DeleteResetAndWrongPassword) {
    TCVPOP3 pop3;
    Prepare(pop3, "carol");
    pop3.Connect();
    const int count = pop3.MailCount;
    // Message 3 is deleted below, and every run commits one deletion to carol's mailbox.
    ASSERT_GE(count, 3);
    int failures = 0;
    pop3.OnFailure = [&](TComponent*) { ++failures; };
    pop3.DeleteMailMessage(1);
    // Deleting an already deleted message is refused; it raises and fires OnFailure exactly once.
    EXPECT_THROW(pop3.DeleteMailMessage(1), Exception);
    EXPECT_EQ(failures, 1);
    pop3.Reset();
    pop3.DeleteMailMessage(1);
    pop3.Reset();
    pop3.Disconnect();
    pop3.Connect();
    // Each Reset undid the deletion before it; only the QUIT sent at Disconnect commits one.
    EXPECT_EQ(pop3.MailCount, count) << "reset undid the deletions";
    pop3.DeleteMailMessage(3);
    pop3.Disconnect();
    pop3.Connect();
    EXPECT_EQ(pop3.MailCount, count - 1) << "QUIT committed the deletion";
    pop3.Disconnect();

    // Changing only the password makes login fail with the authentication message and leaves the
    // client disconnected.
    pop3.Password = "wrong";
    try {
        pop3.Connect();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Die Authentifizierung ist fehlgeschlagen");
    }
    EXPECT_FALSE(pop3.Connected);
}

// Sizes of 45 * k + 14 bytes give a last uuencoded line that starts with ".".
TEST_F(MailServers, RoundTripThroughBothServersKeepsAttachmentsIdentical) {
    const std::vector<std::size_t> sizes = {1, 14, 59, 149, 4514, 70000};
    TempFolder sent;
    const std::string tag = UniqueTag();
    // Sends one message per encoding, each carrying all six files. The tag in the subject lets
    // FindBySubject tell them apart from mail left by earlier runs.
    for (const UUMethods method : {UUMethods::uuMime, UUMethods::uuCode}) {
        const std::string name = method == UUMethods::uuMime ? "base64" : "uucode";
        TCVSMTP smtp;
        Prepare(smtp);
        smtp.EncodeType = method;
        smtp.PostMessage.FromAddress = "me@example.com";
        smtp.PostMessage.ToAddress.Add("bob@localhost");
        smtp.PostMessage.Subject = name + " " + tag;
        smtp.PostMessage.Body.Add("Files in " + name);
        for (const std::size_t size : sizes) {
            const std::string file = sent.File(name + "-" + std::to_string(size) + ".bin");
            TempFolder::Write(file, Bytes(size, static_cast<unsigned>(size)));
            smtp.PostMessage.Attachments.Add(file);
        }
        smtp.Connect();
        smtp.SendMail();
        smtp.Disconnect();
    }

    TCVPOP3 pop3;
    Prepare(pop3, "bob");
    pop3.Connect();
    // The fixture's temp folder starts empty, so each attachment is saved under the name it was
    // sent with.
    for (const std::string name : {"base64", "uucode"}) {
        const int number = FindBySubject(pop3, name + " " + tag);
        ASSERT_GT(number, 0) << name;
        pop3.GetMailMessage(number);
        EXPECT_EQ(pop3.MailMessage.Body[0], "Files in " + name);
        ASSERT_EQ(pop3.MailMessage.Attachments.Count(), static_cast<int>(sizes.size())) << name;
        for (const std::size_t size : sizes) {
            const std::string file = name + "-" + std::to_string(size) + ".bin";
            // The same seed rebuilds the sent bytes for the comparison.
            EXPECT_EQ(TempFolder::Read(folder.File(file)), Bytes(size, static_cast<unsigned>(size))) << file;
        }
    }
    pop3.Disconnect();
}
