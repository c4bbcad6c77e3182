// The FTP component against a scripted server that records every command.
#include "ftp/cvftp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "message_of.h"
#include "rtl/convert.h"
#include "scripted_ftp_server.h"
#include "temp_folder.h"

using namespace cvwire;
using Commands = std::vector<std::string>;

namespace {

// The commands a plain login sends with the credentials Session sets.
const Commands kLogin = {"USER user", "PASS secret"};

// `a` is taken by value, so the caller's vector is left unchanged.
Commands Concat(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A client, its scripted server and what the client reported.
struct Session {
    // The handlers record every status text, success type and list line, so tests can check them
    // after the session.
    Session() {
        ftp.Host = "127.0.0.1";
        ftp.TimeOut = 5000;
        ftp.UserID = "user";
        ftp.Password = "secret";
        ftp.OnStatus = [this](TComponent*, const std::string& text) { statuses.push_back(text); };
        ftp.OnSuccess = [this](TCmdType type) { successes.push_back(type); };
        ftp.OnListItem = [this](const std::string& line) { items.push_back(line); };
    }
    // The server must be started first, because Start returns the port the client then connects
    // to.
    void Open() {
        ftp.Port = server.Start();
        ftp.Connect();
    }
    // Ends the session; returns the commands the server received.
    Commands Close() {
        try {
            if (ftp.Connected) ftp.Disconnect();
        } catch (const std::exception&) {
        }
        server.Finish();
        return server.Commands();
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    ScriptedFtpServer server;
    TCVFTP ftp{nullptr};
    std::vector<std::string> statuses;
    std::vector<TCmdType> successes;
    std::vector<std::string> items;
    TempFolder folder;
};

}  // namespace

// A multi-line "220-" greeting may contain plain and indented lines until the closing "220" line.
// A 120 reply is followed by a 220. A 230 reply to USER means PASS is never sent.
TEST(FtpLogin, GreetingsAndLoginRepliesDecideWhatIsSent) {
    const struct {
        const char* name;
        std::string greeting;
        std::string userReply;
        Commands sent;
    } cases[] = {
        {"plain", "220 ready\r\n", "331 Password\r\n", kLogin},
        {"multi-line with plain text", "220-Welcome\r\nplain text line\r\n 220 indented\r\n220 ready\r\n",
         "331 Password\r\n", kLogin},
        {"120 then 220", "120 Ready in 1 minute\r\n220 ready\r\n", "331 Password\r\n", kLogin},
        {"no password needed", "220 ready\r\n", "230 Logged in\r\n", {"USER user"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.server.greeting = c.greeting;
        s.server.Reply("USER", c.userReply);
        int connects = 0;
        s.ftp.OnConnect = [&](TComponent*) { ++connects; };
        s.Open();
        EXPECT_EQ(connects, 1);
        EXPECT_EQ(s.Close(), Concat(c.sent, {"QUIT"}));
    }
}

// A greeting of 400 or above, or one without a code, counts as a refusal, and so do refused or
// codeless USER and PASS replies. QUIT is still sent. The exception text is the refusing reply
// without its CR LF, even when QUIT fails too.
TEST(FtpLogin, RefusalsRaiseTheRefusingReplyAfterTheConnectionFailedEvent) {
    const struct {
        const char* name;
        std::string greeting, userReply, passReply, quitReply;
        std::string message;
        Commands sent;
    } cases[] = {
        {"greeting above 400", "421 Too many users\r\n", "331 P\r\n", "230 ok\r\n", "221 bye\r\n", "421 Too many users",
         {"QUIT"}},
        {"greeting of 400", "400 odd\r\n", "331 P\r\n", "230 ok\r\n", "221 bye\r\n", "400 odd", {"QUIT"}},
        {"greeting without a code", "hello\r\n", "331 P\r\n", "230 ok\r\n", "221 bye\r\n", "hello", {"QUIT"}},
        {"USER answered without a code", "220 ok\r\n", "hello there\r\n", "230 ok\r\n", "221 bye\r\n", "hello there",
         {"USER user", "QUIT"}},
        {"USER refused", "220 ok\r\n", "530 Not allowed\r\n", "230 ok\r\n", "221 bye\r\n", "530 Not allowed",
         {"USER user", "QUIT"}},
        {"PASS refused, QUIT fails too", "220 ok\r\n", "331 P\r\n", "530 Login incorrect.\r\n", "500 what\r\n",
         "530 Login incorrect.", Concat(kLogin, {"QUIT"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.server.greeting = c.greeting;
        s.server.Reply("USER", c.userReply);
        s.server.Reply("PASS", c.passReply);
        s.server.Reply("QUIT", c.quitReply);
        int failed = 0;
        s.ftp.OnConnectionFailed = [&](TComponent*) { ++failed; };
        s.ftp.Port = s.server.Start();
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Connect(); }), c.message);
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(s.ftp.Connected);
        EXPECT_TRUE(Contains(s.statuses, "Verbindung abgebrochen"));
        s.server.Finish();
        EXPECT_EQ(s.server.Commands(), c.sent);
    }
}

// With FWAuthenticate, the firewall's USER and PASS come before the user's. With a proxy, the host
// is sent as user@host, in an OPEN command, or in a SITE command, according to FirewallType. The
// password never appears in a status text: the status shows "PASS " alone.
TEST(FtpLogin, PasswordsAreMaskedAndFirewallsGetTheirCommands) {
    const struct {
        const char* name;
        bool fwAuthenticate;
        bool proxy;
        TFirewallType type;
        Commands sent;
    } cases[] = {
        {"firewall login first", true, false, FTUser, {"USER fw", "PASS fwsecret", "USER user", "PASS secret"}},
        {"proxy, user@host", false, true, FTUser, {"USER user@ftp.invalid", "PASS secret"}},
        {"proxy, OPEN", false, true, FtOpen, {"OPEN ftp.invalid", "USER user", "PASS secret"}},
        {"proxy, SITE", false, true, FtSite, {"SITE ftp.invalid", "USER user", "PASS secret"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        // OPEN and SITE need a positive reply before the client goes on to USER.
        s.server.Reply("OPEN", "220 connected\r\n");
        s.server.Reply("SITE", "220 connected\r\n");
        s.ftp.FWAuthenticate = c.fwAuthenticate;
        s.ftp.FWUserID = "fw";
        s.ftp.FWPassword = "fwsecret";
        s.ftp.FirewallType = c.type;
        const int port = s.server.Start();
        if (c.proxy) {
            // Only the proxy is ever contacted; the host name is not looked up.
            s.ftp.Host = "ftp.invalid";
            s.ftp.Proxy = "127.0.0.1";
            s.ftp.ProxyPort = port;
        } else {
            s.ftp.Port = port;
        }
        s.ftp.Connect();
        EXPECT_EQ(s.Close(), Concat(c.sent, {"QUIT"}));
        for (const std::string& status : s.statuses) {
            EXPECT_EQ(status.find("secret"), std::string::npos) << status;
        }
        EXPECT_TRUE(Contains(s.statuses, "PASS "));
    }
}

// An empty greeting, or a command that gets no reply, ends with EAbortError once the time-out
// passes, and TimedOut is then set. The outer bound checks that both waits end long before 20 s.
TEST(FtpControl, ASilentServerEndsAtTheTimeOut) {
    const auto started = std::chrono::steady_clock::now();
    {
        Session s;
        s.server.greeting = "";
        s.ftp.TimeOut = 300;
        s.ftp.Port = s.server.Start();
        EXPECT_THROW(s.ftp.Connect(), EAbortError);
        EXPECT_TRUE(s.ftp.TimedOut);
        EXPECT_FALSE(s.ftp.Connected);
    }
    {
        Session s;
        s.server.Silent("NOOP");
        s.Open();
        // The time-out is shortened only after login, so only the NOOP wait uses 300.
        s.ftp.TimeOut = 300;
        EXPECT_THROW(s.ftp.DoCommand("NOOP"), EAbortError);
        EXPECT_TRUE(s.ftp.TimedOut);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// Each helper sends exactly its command text, and ALLO carries a size above 32 bits. Of the five
// Mode values only three send a TYPE command. The successes list shows that REIN, ALLO and those
// three each report cmdDoCommand, and the other two Mode values report nothing.
TEST(FtpCommands, SendExactlyTheCommandTexts) {
    Session s;
    s.server.Reply("CWD", "250 ok\r\n");
    s.server.Reply("MKD", "257 \"new dir\" created\r\n");
    s.server.Reply("RMD", "250 ok\r\n");
    s.server.Reply("DELE", "250 ok\r\n");
    s.server.Reply("REIN", "220 ok\r\n");
    s.server.Reply("ALLO", "202 not needed\r\n");
    s.Open();
    s.ftp.ChangeDir("pub");
    s.ftp.MakeDirectory("new dir");
    s.ftp.RemoveDir("old");
    s.ftp.Delete("f.txt");
    s.ftp.Reinitialize();
    s.ftp.Allocate(5368709120LL);
    for (int mode = 0; mode <= 4; ++mode) s.ftp.Mode(mode);
    EXPECT_EQ(s.ftp.GetCurrentDir(), "/home/user");
    EXPECT_EQ(s.successes, (std::vector<TCmdType>{cmdChangeDir, cmdMakeDir, cmdRemoveDir, cmdDelete, cmdDoCommand,
                                                  cmdDoCommand, cmdDoCommand, cmdDoCommand, cmdDoCommand,
                                                  cmdCurrentDir}));
    EXPECT_EQ(s.Close(), Concat(kLogin, {"CWD pub", "MKD new dir", "RMD old", "DELE f.txt", "REIN", "ALLO 5368709120",
                                         "TYPE A", "TYPE I", "TYPE L 8", "PWD", "QUIT"}));
}

// Replies starting 1 to 3 succeed, such as 250 and 350. Everything else fails, including a reply
// without a code or with 2 or 4 digits. A failure raises the reply text, unless OnFailure sets
// handled to true. Replies 500, 501 and 502 also raise OnUnSupportedFunction, but 503 does not.
TEST(FtpCommands, TheFailureRuleWithAndWithoutHandlers) {
    enum Handler { None, Unhandled, Handled };
    const struct {
        std::string reply;
        Handler handler;
        bool raises;
        bool unsupported;
        bool success;
    } cases[] = {
        {"250 ok\r\n", Handled, false, false, true},
        {"350 pending\r\n", None, false, false, true},
        {"550 No such directory\r\n", None, true, false, false},
        {"550 No such directory\r\n", Unhandled, true, false, false},
        {"550 No such directory\r\n", Handled, false, false, false},
        {"500 Unknown\r\n", Handled, false, true, false},
        {"501 Syntax\r\n", Unhandled, true, true, false},
        {"502 Not implemented\r\n", None, true, true, false},
        {"503 Bad sequence\r\n", Handled, false, false, false},
        {"421 Closing\r\n", None, true, false, false},
        {"Permission denied\r\n", None, true, false, false},
        {"25 short code\r\n", Handled, false, false, false},
        {"2500 long code\r\n", Unhandled, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Session s;
        s.server.Reply("CWD", c.reply);
        std::vector<TCmdType> unsupported, failures;
        s.ftp.OnUnSupportedFunction = [&](TCmdType type) { unsupported.push_back(type); };
        // No handler is installed for None, so the path with no OnFailure at all is tested.
        if (c.handler != None)
            s.ftp.OnFailure = [&](bool& handled, TCmdType type) {
                failures.push_back(type);
                handled = c.handler == Handled;
            };
        s.Open();
        const std::string message = MessageOf<FTPException>([&] { s.ftp.DoCommand("CWD pub"); });
        // The expected message is the reply without its CR LF. MessageOf yields "(nothing raised)"
        // when nothing was thrown.
        EXPECT_EQ(message, c.raises ? c.reply.substr(0, c.reply.size() - 2) : "(nothing raised)");
        EXPECT_EQ(unsupported, c.unsupported ? std::vector<TCmdType>{cmdChangeDir} : std::vector<TCmdType>{});
        // OnFailure is offered every failure, whether the failure raised or was handled.
        const bool failed = c.raises || !c.success;
        EXPECT_EQ(failures.size(), c.handler != None && failed ? 1u : 0u);
        EXPECT_EQ(s.successes, c.success ? std::vector<TCmdType>{cmdChangeDir} : std::vector<TCmdType>{});
        s.Close();
    }
}

// A server closing the connection in reply to NOOP makes the command fail with that message. A
// close in answer to QUIT does not raise, and the client ends up disconnected.
TEST(FtpCommands, AClosedConnectionFailsEveryTestButQuit) {
    {
        Session s;
        s.server.CloseOn("NOOP");
        s.Open();
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.DoCommand("NOOP"); }), "Connection closed by server");
    }
    {
        Session s;
        s.server.CloseOn("QUIT");
        s.Open();
        EXPECT_NO_THROW(s.ftp.Disconnect());
        EXPECT_FALSE(s.ftp.Connected);
    }
}

// RNTO follows a 350 or 351 reply to RNFR, or a failure that OnFailure handled. A 352 raises
// before RNTO.
TEST(FtpCommands, RenameGoesOnAfter350And351AndAHandledFailure) {
    const struct {
        std::string rnfr;
        bool handled;
        bool rntoSent;
        bool raises;
    } cases[] = {
        {"350 Ready for RNTO\r\n", false, true, false},
        {"351 Odd but fine\r\n", false, true, false},
        {"352 No\r\n", false, false, true},
        {"550 No such file\r\n", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rnfr);
        Session s;
        s.server.Reply("RNFR", c.rnfr);
        s.server.Reply("RNTO", "250 Renamed\r\n");
        if (c.handled) s.ftp.OnFailure = [](bool& handled, TCmdType) { handled = true; };
        s.Open();
        if (c.raises)
            EXPECT_THROW(s.ftp.Rename("old name", "new name"), FTPException);
        else
            s.ftp.Rename("old name", "new name");
        Commands expected = Concat(kLogin, {"RNFR old name"});
        if (c.rntoSent) expected.push_back("RNTO new name");
        expected.push_back("QUIT");
        EXPECT_EQ(s.Close(), expected);
    }
}

// CR, LF or NUL inside an argument is refused before anything is sent, for commands and transfers
// alike, so no injected DELE reaches the server.
TEST(FtpCommands, LineBreaksInArgumentsAreRefusedBeforeSending) {
    Session s;
    s.Open();
    for (const std::string& bad : {std::string("pub\r\nDELE x"), std::string("pub\nDELE x"), std::string("a\0b", 3)}) {
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.ChangeDir(bad); }), "Invalid character in FTP command");
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Download(bad, s.folder.File("x")); }),
                  "Invalid character in FTP command");
    }
    for (const std::string& command : s.Close()) EXPECT_EQ(command.find("DELE"), std::string::npos) << command;
}

// The extra "211" line after the login reply must be dropped, or PWD would read it in place of its
// own reply.
TEST(FtpCommands, StaleInputIsDroppedBeforeTheNextCommand) {
    Session s;
    s.server.Reply("PASS", "230 Logged in.\r\n211 Late news\r\n");
    s.Open();
    EXPECT_EQ(s.ftp.GetCurrentDir(), "/home/user");
    s.Close();
}

// SYST is sent once and its reply picks the listing parser for both listings. A failed SYST gives
// kVendorOther. The Unix parser keeps the name "my file.txt" with its blank, while the other
// parser yields "file.txt".
TEST(FtpListing, SystSelectsTheParserOnce) {
    const std::string unixLines = "total 2\r\ndrwxr-xr-x 2 o g 512 Jan 1 12:00 pub\r\n"
                                  "-rw-r--r-- 1 o g 7 Feb 2 2020 my file.txt\r\n";
    const struct {
        std::string syst;
        int vendor;
        std::string line;
        std::string name;
    } cases[] = {
        {"215 UNIX Type: L8\r\n", kVendorUnix, "", "my file.txt"},
        {"215 Windows_NT\r\n", kVendorOther, "", "file.txt"},
        {"500 SYST not understood\r\n", kVendorOther, "", "file.txt"},
        {"215 VMS\r\n", kVendorVms, "a b c 1024 Jan 1 12:00 NAME;1 x\r\n", "NAME;1"},
        {"215 NETWARE\r\n", kVendorNetware, "a b c 1024 Jan 1 12:00 NAME x\r\n", "NAME"},
        {"215 OS/400 is the remote operating system.\r\n", kVendorAs400, "OWNER 1024 01/01/20 *MEM\r\n", "*MEM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.syst);
        Session s;
        s.server.Reply("SYST", c.syst);
        s.server.Transfer("LIST", {"150 Here it comes\r\n", c.line.empty() ? unixLines : c.line, "226 Done\r\n"});
        s.ftp.Passive = true;
        s.ftp.ParseList = true;
        s.Open();
        s.ftp.List();
        s.ftp.List();
        EXPECT_EQ(s.ftp.Vendor, c.vendor);
        ASSERT_NE(s.ftp.DirectoryList(), nullptr);
        const TStringList& names = s.ftp.DirectoryList()->NameList;
        ASSERT_GE(names.Count(), 1);
        EXPECT_EQ(names[names.Count() - 1], c.name);
        EXPECT_EQ(s.successes.back(), cmdList);
        const Commands sent = s.Close();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "SYST"), 1);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "LIST"), 2);
    }
}

// A preset Vendor means SYST is never sent, and an unknown vendor gives no DirectoryList. Without
// Passive, PORT comes right after USER and PASS.
TEST(FtpListing, ItemsLoseTheirLineEndsAndUnknownVendorsAreNotParsed) {
    Session s;
    s.server.Transfer("LIST", {"150 Here\r\n", "x\n-rw-r--r-- 1 o g 7 Feb 2 2020 a\r\nshort line\n", "226 Done\r\n"});
    s.ftp.ParseList = true;
    s.ftp.Vendor = 1234;
    s.Open();
    s.ftp.List();
    EXPECT_EQ(s.items, (std::vector<std::string>{"x\n", "-rw-r--r-- 1 o g 7 Feb 2 2020 a", "short line"}));
    EXPECT_EQ(s.ftp.DirectoryList(), nullptr);
    const Commands sent = s.Close();
    EXPECT_FALSE(Contains(sent, "SYST"));
    EXPECT_EQ(sent[2].substr(0, 5), "PORT ");
    EXPECT_EQ(sent[3], "LIST");
}

// Each of the two list lines tries a nested List and a nested Download. All four attempts are
// refused while the first listing runs.
TEST(FtpListing, NoSecondTransferFromAListItemHandler) {
    Session s;
    s.server.Transfer("LIST", {"150 Here\r\n", "one\r\ntwo\r\n", "226 Done\r\n"});
    s.ftp.Passive = true;
    std::vector<std::string> refusals;
    s.ftp.OnListItem = [&](const std::string&) {
        try {
            s.ftp.List();
        } catch (const Exception& e) {
            refusals.push_back(e.Message());
        }
        try {
            s.ftp.Download("f", s.folder.File("f"));
        } catch (const Exception& e) {
            refusals.push_back(e.Message());
        }
    };
    s.Open();
    s.ftp.List();
    EXPECT_EQ(refusals, (std::vector<std::string>{"A list command is already being processed!",
                                                  "A transfer is already being processed!",
                                                  "A list command is already being processed!",
                                                  "A transfer is already being processed!"}));
    s.Close();
}

// 14 bytes are the two 7-byte lines "a.txt\r\n" and "b.txt\r\n". PORT carries the loopback address
// of the control connection.
TEST(FtpListing, NlistUsesPortAndReportsTheBytes) {
    Session s;
    s.server.Transfer("NLST", {"150 Here\r\n", "a.txt\r\nb.txt\r\n", "226 Done\r\n"});
    s.ftp.Passive = true;  // NLST is always active
    s.Open();
    s.ftp.Nlist();
    EXPECT_EQ(s.items, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(s.ftp.BytesTotal, 14);
    EXPECT_TRUE(Contains(s.statuses, "Empfangen 14 Byte"));
    EXPECT_EQ(s.successes, std::vector<TCmdType>{cmdNList});
    const Commands sent = s.Close();
    EXPECT_EQ(sent[2].substr(0, 15), "PORT 127,0,0,1,");
    EXPECT_EQ(sent[3], "NLST");
}

// A failed NLST raises at once, and OnFailure is never offered the failure.
TEST(FtpListing, NlistRaisesAtOnceEvenWithAFailureHandler) {
    Session s;
    s.server.Transfer("NLST", {"550 No files found.\r\n"});
    int offered = 0;
    s.ftp.OnFailure = [&](bool& handled, TCmdType) {
        ++offered;
        handled = true;
    };
    s.Open();
    EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Nlist(); }), "550 No files found.");
    EXPECT_EQ(offered, 0);
    s.Close();
}

// The 150 reply spans three lines. The test expects BytesTotal to be 11 already when the start
// handler runs, and two stop events per download. PASV or PORT comes right after login, then RETR
// with the remote path.
TEST(FtpTransfers, DownloadInBothModes) {
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        Session s;
        s.server.pasvAddress = "192,0,2,1";  // never used: the data goes to the control peer
        s.server.Transfer("RETR", {"150-Opening data connection\r\n (11 bytes)\r\n150 go\r\n", "hello world",
                                   "226 Transfer complete.\r\n"});
        s.ftp.Passive = passive;
        int stops = 0;
        std::int64_t totalSeenDuringTransfer = -1;
        s.ftp.OnTransactionStop = [&](TComponent*) { ++stops; };
        s.ftp.OnTransactionStart = [&](TComponent*) { totalSeenDuringTransfer = s.ftp.BytesTotal; };
        s.Open();
        const std::string local = s.folder.File("copy.txt");
        s.ftp.Download("dir/remote.txt", local);
        EXPECT_EQ(TempFolder::Read(local), "hello world");
        EXPECT_EQ(totalSeenDuringTransfer, 11);
        EXPECT_EQ(s.ftp.BytesTotal, 11);
        EXPECT_EQ(stops, 2);
        EXPECT_TRUE(Contains(s.statuses, "Empfangen 11 Byte"));
        EXPECT_EQ(s.successes, std::vector<TCmdType>{cmdDownload});
        const Commands sent = s.Close();
        EXPECT_EQ(sent[2].substr(0, 4), passive ? "PASV" : "PORT");
        EXPECT_EQ(sent[3], "RETR dir/remote.txt");
    }
}

// A 426, 451 or 552 final reply after the data turns the transfer into a failure carrying that
// reply, for download and upload alike. No success is reported.
TEST(FtpTransfers, TheFinalReplyIsTested) {
    for (const char* ending : {"426 Connection closed; transfer aborted.", "451 Local error", "552 Quota exceeded"}) {
        SCOPED_TRACE(ending);
        Session s;
        s.server.Transfer("RETR", {"150 go\r\n", "data", std::string(ending) + "\r\n"});
        s.server.Transfer("STOR", {"150 go\r\n", "", std::string(ending) + "\r\n"});
        s.ftp.Passive = true;
        s.Open();
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Download("f", s.folder.File("f")); }), ending);
        TempFolder::Write(s.folder.File("up"), "bytes");
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Upload(s.folder.File("up"), "up"); }), ending);
        EXPECT_TRUE(s.successes.empty());
        s.Close();
    }
}

// With no data connection, a 226 reply is taken as the final reply. The following NOOP then reads
// its own reply.
TEST(FtpTransfers, ACompletionReplyRightAwayIsTheFinalReply) {
    Session s;
    FtpReply done{"226 Nothing to send\r\n"};
    done.connect = false;
    s.server.Transfer("LIST", done);
    s.server.Reply("NOOP", "200 ok\r\n");
    s.ftp.Passive = true;
    s.Open();
    s.ftp.List();
    s.ftp.DoCommand("NOOP");
    EXPECT_EQ(s.successes, (std::vector<TCmdType>{cmdList, cmdDoCommand}));
    s.Close();
}

// The 5 local bytes of "hello" give REST 5, and the upload restarts at offset 4, so the server
// receives "456789". Any reply other than 350 to REST raises, and RETR and STOR are never sent.
TEST(FtpTransfers, RestartsNeedA350) {
    for (const char* rest : {"350 Restarting at 5\r\n", "502 REST not implemented\r\n", "500 What\r\n"}) {
        SCOPED_TRACE(rest);
        const bool restarts = rest[0] == '3';
        Session s;
        s.server.Reply("REST", rest);
        s.server.Transfer("RETR", {"150 go\r\n", " world", "226 ok\r\n"});
        s.server.Transfer("STOR", {"150 go\r\n", "", "226 ok\r\n"});
        s.ftp.Passive = true;
        s.Open();
        const std::string local = s.folder.File("part.txt");
        TempFolder::Write(local, "hello");
        const std::string upload = s.folder.File("up.bin");
        TempFolder::Write(upload, "0123456789");
        if (restarts) {
            s.ftp.DownloadRestore("part.txt", local);
            s.ftp.UploadRestore(upload, "up.bin", 4);
            EXPECT_EQ(TempFolder::Read(local), "hello world");
        } else {
            EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.DownloadRestore("part.txt", local); }),
                      std::string(rest).substr(0, std::string(rest).size() - 2));
            EXPECT_THROW(s.ftp.UploadRestore(upload, "up.bin", 4), FTPException);
            EXPECT_EQ(TempFolder::Read(local), "hello");
        }
        EXPECT_TRUE(Contains(s.statuses, "REST RETR part.txt"));
        EXPECT_TRUE(Contains(s.statuses, "REST 4STOR "));
        const Commands sent = s.Close();
        EXPECT_TRUE(Contains(sent, "REST 5"));
        EXPECT_TRUE(Contains(sent, "REST 4"));
        EXPECT_EQ(Contains(sent, "RETR part.txt"), restarts);
        EXPECT_EQ(Contains(sent, "STOR up.bin"), restarts);
        EXPECT_EQ(s.server.Uploaded(), restarts ? "456789" : "");
    }
}

// Without a local copy the restart offset is 0, and the local file is created.
TEST(FtpTransfers, RestoreWithoutALocalCopyStartsAtZeroAndCreatesIt) {
    Session s;
    s.server.Reply("REST", "350 ok\r\n");
    s.server.Transfer("RETR", {"150 go\r\n", "whole", "226 ok\r\n"});
    s.Open();
    const std::string local = s.folder.File("new.txt");
    s.ftp.DownloadRestore("new.txt", local);
    EXPECT_EQ(TempFolder::Read(local), "whole");
    EXPECT_TRUE(Contains(s.Close(), "REST 0"));
}

// An empty remote name makes STOR use the local file's own name, while its status shows the full
// local path. STOU sends no name and reports cmdUpload. BytesTotal holds the last transfer's 11
// bytes.
TEST(FtpTransfers, UploadStoreAppendAndUnique) {
    Session s;
    s.server.Transfer("STOR", {"150 go\r\n", "", "226 ok\r\n"});
    s.server.Transfer("APPE", {"150 go\r\n", "", "226 ok\r\n"});
    s.server.Transfer("STOU", {"150 FILE: unique.1\r\n", "", "226 Transfer complete.\r\n"});
    s.ftp.Passive = true;
    s.Open();
    const std::string local = s.folder.File("local name.bin");
    TempFolder::Write(local, std::string("\0\1\2binary\r\n", 11));
    s.ftp.Upload(local, "");
    s.ftp.UploadAppend(local, "other.bin");
    s.ftp.UploadUnique(local);
    EXPECT_EQ(s.ftp.BytesTotal, 11);
    EXPECT_TRUE(Contains(s.statuses, "STOR " + local));
    EXPECT_TRUE(Contains(s.statuses, "226 Transfer complete.\r\n"));
    EXPECT_EQ(s.successes, (std::vector<TCmdType>{cmdUpload, cmdAppend, cmdUpload}));
    const Commands sent = s.Close();
    EXPECT_TRUE(Contains(sent, "STOR local name.bin"));
    EXPECT_TRUE(Contains(sent, "APPE other.bin"));
    EXPECT_TRUE(Contains(sent, "STOU"));
    const std::string bytes = TempFolder::Read(local);
    EXPECT_EQ(s.server.Uploaded(), bytes + bytes + bytes);
}

// Non-numeric PASV fields raise the conversion error. A number above 255 raises FTPException
// instead. In both cases RETR is never sent.
TEST(FtpTransfers, BadPassiveRepliesRaiseTheConversionError) {
    for (const bool numeric : {false, true}) {
        Session s;
        s.server.Reply("PASV", numeric ? "227 Entering Passive Mode (127,0,0,1,300,1)\r\n"
                                       : "227 Entering Passive Mode (127,0,0,1,x,y)\r\n");
        s.ftp.Passive = true;
        s.Open();
        if (numeric)
            EXPECT_THROW(s.ftp.Download("f", s.folder.File("f")), FTPException);
        else
            EXPECT_THROW(s.ftp.Download("f", s.folder.File("f")), EConvertError);
        EXPECT_FALSE(Contains(s.Close(), "RETR f"));
    }
}

// 64 MiB keeps the transfer running when the first packet's handler aborts. Afterwards PWD must
// get its own reply, not a leftover from RETR, and ABOR must have been sent.
TEST(FtpTransfers, AbortDuringADownloadLeavesTheNextReplyToItsCommand) {
    Session s;
    s.server.Transfer("RETR", {"150 go\r\n", std::string(64 << 20, 'z'), "226 ok\r\n"});
    s.ftp.Passive = true;
    s.ftp.OnPacketRecvd = [&](TComponent*) {
        if (s.ftp.GetBytesRcvd() > 0) s.ftp.Abort();
    };
    s.Open();
    EXPECT_THROW(s.ftp.Download("big", s.folder.File("big")), EAbortError);
    s.ftp.OnPacketRecvd = nullptr;
    EXPECT_EQ(s.ftp.GetCurrentDir(), "/home/user");
    EXPECT_TRUE(Contains(s.Close(), "ABOR"));
}

// In active mode, a 425 reply while waiting for the data connection ends the wait early, well
// within the 20000 time-out.
TEST(FtpTransfers, ActiveAcceptEndsWithAnEarlyReplyOrTheTimeOut) {
    {
        Session s;
        FtpReply refused{"150 go\r\n", "", "425 Can't open data connection.\r\n"};
        refused.connect = false;
        s.server.Transfer("RETR", refused);
        s.ftp.TimeOut = 20000;
        s.Open();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Download("f", s.folder.File("f")); }),
                  "425 Can't open data connection.");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        s.Close();
    }
    // Silent after 150, or a positive final reply: no data connection ever
    // comes, and the time-out ends the wait with a failure.
    for (const char* final : {"", "226 Transfer complete.\r\n"}) {
        SCOPED_TRACE(final);
        Session s;
        FtpReply silent{"150 go\r\n", "", final};
        silent.connect = false;
        s.server.Transfer("RETR", silent);
        s.Open();
        s.ftp.TimeOut = 300;
        // With no data connection, the accept wait ends at the 300 time-out and raises that socket
        // error. This happens even if a 226 reply arrived.
        EXPECT_EQ(MessageOf<ESockError>([&] { s.ftp.Download("f", s.folder.File("f")); }), "Annahme abgebrochen");
        EXPECT_TRUE(s.ftp.TimedOut);
        EXPECT_TRUE(s.successes.empty());
        s.Close();
    }
}

// The saved data is the server's, and PORT names the loopback control peer.
TEST(FtpTransfers, ActiveModeAcceptsOnlyTheServer) {
    Session s;
    FtpReply reply{"150 go\r\n", "from the server", "226 ok\r\n"};
    reply.strangerFirst = true;
    s.server.Transfer("RETR", reply);
    s.Open();
    s.ftp.Download("f", s.folder.File("f"));
    EXPECT_EQ(TempFolder::Read(s.folder.File("f")), "from the server");
    const Commands sent = s.Close();
    EXPECT_EQ(sent[2].substr(0, 15), "PORT 127,0,0,1,");
}

TEST(FtpTransfers, TheDataTimeOutIsAnIdleTimeOut) {
    Session s;
    FtpReply slow{"150 go\r\n", std::string(1000, 's'), "226 ok\r\n"};
    slow.pauseMs = 150;  // ten pieces: 1.35 s in all, never 0.6 s without a byte
    s.server.Transfer("RETR", slow);
    s.ftp.Passive = true;
    s.Open();
    s.ftp.TimeOut = 600;
    s.ftp.Download("slow", s.folder.File("slow"));
    EXPECT_EQ(TempFolder::Read(s.folder.File("slow")), std::string(1000, 's'));
    EXPECT_FALSE(s.ftp.TimedOut);
    s.Close();
}

// A remote name whose last part is empty, "." or ".." leaves no local name to derive. The download
// raises before RETR is sent.
TEST(FtpTransfers, DownloadNamesTheLocalFileAfterTheRemoteNamesLastPart) {
    Session s;
    s.server.Transfer("RETR", {"150 go\r\n", "x", "226 ok\r\n"});
    s.ftp.Passive = true;
    s.Open();
    for (const char* bad : {"..", "dir/..", "dir/", "."})
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Download(bad, ""); }), "Invalid local file name") << bad;
    const Commands sent = s.Close();
    EXPECT_FALSE(Contains(sent, "RETR .."));
}

// Whether 226 arrives before the data connection, before its close or after it, all data is
// received. The final line counts even without a line end, and the NOOP reply shows that no reply
// was left unread.
TEST(FtpTransfers, AFinalReplyBeforeTheDataNeverEndsTheTransfer) {
    using FinalAt = FtpReply::FinalAt;
    const std::string data = "a.txt\r\nb.txt\r\nlast.txt";
    const struct {
        const char* name;
        FinalAt finalAt;
        bool passive;
    } cases[] = {
        {"226 before the connection, active", FinalAt::BeforeConnect, false},
        {"226 before the close, active", FinalAt::BeforeClose, false},
        {"226 before the close, passive", FinalAt::BeforeClose, true},
        {"226 after the close, active", FinalAt::AfterClose, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        for (const char* verb : {"RETR", "LIST", "NLST"}) {
            FtpReply reply{"150 go\r\n", data, "226 Transfer complete.\r\n"};
            reply.finalAt = c.finalAt;
            s.server.Transfer(verb, reply);
        }
        s.server.Reply("SYST", "215 UNIX Type: L8\r\n");
        s.server.Reply("NOOP", "200 still in step\r\n");
        s.ftp.Passive = c.passive;
        s.Open();
        const std::string local = s.folder.File("f");
        s.ftp.Download("f", local);
        EXPECT_EQ(TempFolder::Read(local), data);
        s.ftp.List();
        s.ftp.Nlist();
        // The last line lacks its line end and still counts, in both listings.
        const std::vector<std::string> listing{"a.txt", "b.txt", "last.txt"};
        EXPECT_EQ(s.items, Concat(listing, listing));
        EXPECT_EQ(s.successes, (std::vector<TCmdType>{cmdDownload, cmdList, cmdNList}));
        s.ftp.DoCommand("NOOP");
        EXPECT_EQ(s.ftp.TransactionReply, "200 still in step\r\n");
        s.Close();
    }
}

// The client enforces MaxListingBytes of 2000 against a 400000-byte flood, and empty lines count
// against the limit too. Both listings raise, report no success, and hand only a bounded number of
// lines to OnListItem.
TEST(FtpListing, ListingsBeyondMaxListingBytesAreDroppedAndFail) {
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"long lines", std::string(3000, 'n') + "\r\n"},
        {"empty lines, which cost memory too", std::string(20, '\n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        std::string flood;
        while (flood.size() < 400000) flood += c.data;
        s.server.Transfer("LIST", {"150 go\r\n", flood, "226 ok\r\n"});
        s.server.Transfer("NLST", {"150 go\r\n", flood, "226 ok\r\n"});
        s.ftp.MaxListingBytes = 2000;
        s.ftp.Passive = true;
        s.Open();
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.List(); }), "Verzeichnisliste zu groß");
        EXPECT_EQ(MessageOf<FTPException>([&] { s.ftp.Nlist(); }), "Verzeichnisliste zu groß");
        EXPECT_LE(s.items.size(), 2 * 40u);  // both listings
        EXPECT_TRUE(s.successes.empty());
        s.Close();
    }
}
