// The FTP component's control connection: login, single commands, replies.
#include "ftp/cvftp.h"

#include <chrono>

#include "rtl/application.h"
#include "socket/reply_deadline.h"
#include "socket/text_utils.h"

namespace cvwire {

namespace {

// The exception text used when the reply is empty, which means the server closed instead of
// answering.
constexpr const char* kConnectionClosed = "Connection closed by server";
// 1.1e-5 of a day.
constexpr auto kFlushWait = std::chrono::microseconds(950'400);

}  // namespace

TCVFTP::TCVFTP(TComponent* owner) : TRaraduder(owner) {
    Port = 21;
    // Replies stay queued until an operation reads them.
    OnDataReady = [](TComponent*) {};
}

TCVFTP::~TCVFTP() {
    Destroying();
    Cancel();
}

void TCVFTP::ReportCommand(const std::string& shown) { StatusMessage(1, shown); }

void TCVFTP::DropStaleInput() {
    // Discards anything already queued, so that a late reply to an earlier command is not taken as
    // the answer to the next one.
    if (DataAvailable()) Read(0);
}

void TCVFTP::PrepareCommand() {
    Canceled = false;
    CertifyConnect();
}

void TCVFTP::CheckCommandText(const std::string& command) {
    // A CR or LF inside the text would end the command line early and make the rest a second
    // command.
    if (!IsSafeCommandText(command)) throw FTPException("Invalid character in FTP command");
}

std::string TCVFTP::Transaction(const std::string& command) {
    CheckCommandText(command);
    TReplyDeadline deadline(*this);
    const std::string reply = TRaraduder::Transaction(command);
    // The rest of a multi-line reply is read and reported here so that it is not left queued; only
    // the first line is returned.
    ReadExtraLines(reply);
    return reply;
}

std::string TCVFTP::Command(const std::string& command, const std::string& shown) {
    if (!shown.empty()) ReportCommand(shown);
    DropStaleInput();
    return Transaction(command);
}

std::string TCVFTP::CommandCountingBytes(const std::string& command, const std::string& shown) {
    if (!shown.empty()) ReportCommand(shown);
    DropStaleInput();
    CheckCommandText(command);
    TReplyDeadline deadline(*this);
    const std::string first = TRaraduder::Transaction(command);
    // The first line's count is the starting value; it stays 0 when that line names none.
    BytesTotal = BytesNamedInReply(first);
    const std::string last = ReadExtraLines(first, [this](const std::string& line) {
        // Only the first continuation line that names a count sets it; later lines leave it
        // unchanged.
        if (BytesTotal == 0) BytesTotal = BytesNamedInReply(line);
    });
    // A closing line without a count keeps the count found before it.
    if (const std::int64_t closing = BytesNamedInReply(last); closing != 0) BytesTotal = closing;
    return first;
}

std::string TCVFTP::ReadExtraLines(const std::string& first) { return ReadExtraLines(first, nullptr); }

std::string TCVFTP::ReadExtraLines(const std::string& first,
                                   const std::function<void(const std::string&)>& eachLine) {
    std::string last = first;
    // A single-line reply needs nothing more read.
    if (!OpensMultiLineReply(first)) return last;
    // kMaxReplyLines bounds the loop, so a reply that never closes cannot keep it reading forever.
    for (int read = 0; read < kMaxReplyLines; ++read) {
        const std::string line = ReadLn();
        // An empty line ends the reading, and the last line read so far is returned.
        if (line.empty()) break;
        StatusMessage(1, line);
        if (eachLine) eachLine(line);
        last = line;
        if (ClosesMultiLineReply(first, line)) break;
    }
    return last;
}

std::string TCVFTP::ReadReply() {
    TReplyDeadline deadline(*this);
    const std::string reply = ReadLn();
    TransactionReply = reply;
    const int number = LeadingReplyNumber(reply);
    ReplyNumber = static_cast<std::int16_t>(number);
    // An empty reply (closed connection) is not shown as a status.
    if (!reply.empty()) StatusMessage(1, reply);
    ReadExtraLines(reply);
    return reply;
}

std::string TCVFTP::ReplyMessage(const std::string& reply) {
    return reply.empty() ? kConnectionClosed : ReplyLineText(reply);
}

bool TCVFTP::Fails(const std::string& reply, int low, int high) {
    // A reply without a code, the empty one included, fails whatever the range.
    if (!HasReplyCode(reply)) return true;
    const int number = LeadingReplyNumber(reply);
    // For example, "550 No such file" fails the range 400..599, and "250 Done" passes it.
    return number >= low && number <= high;
}

void TCVFTP::Fail(TCmdType type, const std::string& reply, bool offerUnsupported) {
    const int number = LeadingReplyNumber(reply);
    // Codes 500..502 are first offered as an unsupported function; OnFailure still decides whether
    // the failure is handled.
    if (offerUnsupported && OnUnSupportedFunction && number >= 500 && number <= 502) OnUnSupportedFunction(type);
    if (OnFailure) {
        bool handled = false;
        OnFailure(handled, type);
        // Returning leaves the operation to its caller, which must stop at once.
        if (handled) return;
    }
    throw FTPException(ReplyMessage(reply));
}

void TCVFTP::Connect() {
    Canceled = false;
    // An existing connection is kept as it is, without a new login.
    if (Connected) return;
    ClearInput();
    TRaraduder::Connect();
    try {
        Login();
    } catch (...) {
        // The refusing reply is what the caller must see, not a clean-up error.
        const bool timedOut = TimedOut;
        try {
            Disconnect();
        } catch (...) {
        }
        TimedOut = timedOut;
        StatusMessage(1, "Verbindung abgebrochen");
        throw;
    }
}

void TCVFTP::LoginStep(const std::string& command, const std::string& shown) {
    const std::string reply = Command(command, shown);
    // Replies 401..599, and replies without a code, fail; 331 passes, so the PASS step can follow.
    if (!Fails(reply, 401, 599)) return;
    if (TRaraduder::OnConnectionFailed) TRaraduder::OnConnectionFailed(this);
    throw FTPException(ReplyMessage(reply));
}

void TCVFTP::Login() {
    // A 1xx greeting announces the real one (RFC 959, 120 "ready in nnn minutes").
    std::string greeting;
    {
        TReplyDeadline deadline(*this);
        // ReadReply sets ReplyNumber, which the loop below tests for a preliminary 1xx greeting.
        greeting = ReadReply();
        while (ReplyNumber >= 100 && ReplyNumber <= 199) greeting = ReadReply();
    }
    // Any greeting from 400 up, or one without a code, refuses the connection.
    if (Fails(greeting, 400, 999)) {
        if (OnConnectionFailed) OnConnectionFailed(this);
        throw FTPException(ReplyMessage(greeting));
    }
    if (FWAuthenticate) {
        LoginStep("USER " + FWUserID, "USER " + FWUserID);
        // "PASS " is the status shown, so that the password never appears in status messages.
        if (ReplyNumber == 331) LoginStep("PASS " + FWPassword, "PASS ");
    }
    // The handler runs before any USER command is built, so it can still fill in UserID and
    // Password.
    if ((UserID.empty() || Password.empty()) && OnAuthenticationNeeded) {
        bool handled = false;
        OnAuthenticationNeeded(handled);
    }
    if (!Proxy.empty()) {
        std::string command;
        switch (FirewallType) {
        // Here the user name with the host is the login itself, which is why the plain USER step
        // below is skipped.
        case FTUser: command = "USER " + UserID + "@" + Host; break;
        case FtOpen: command = "OPEN " + Host; break;
        case FtSite: command = "SITE " + Host; break;
        }
        Command(command, command);
    }
    if (Proxy.empty() || FirewallType != FTUser) LoginStep("USER " + UserID, "USER " + UserID);
    // ReplyNumber is the reply to the last USER step; only its 331 asks for a password.
    if (ReplyNumber == 331) LoginStep("PASS " + Password, "PASS ");
    if (OnConnect) OnConnect(this);
}

void TCVFTP::Disconnect() {
    Canceled = false;
    if (Connected) {
        try {
            ReportCommand("QUIT");
            directoryList_.reset();
            // The next connection then detects the server type afresh through DetectServerType.
            Vendor = kVendorAutomatic;
            DropStaleInput();
            const std::string reply = Transaction("QUIT");
            // After QUIT the server may simply close.
            if (!reply.empty() && Fails(reply, 301, 599)) throw FTPException(ReplyMessage(reply));
        } catch (...) {
            // The control connection is closed even when QUIT fails, before the error is passed
            // on.
            TRaraduder::Disconnect();
            throw;
        }
    }
    TRaraduder::Disconnect();
}

void TCVFTP::Abort() {
    // The data connection is cancelled first, so a running transfer stops waiting on it.
    if (data_ != nullptr) data_->Cancel();
    TRaraduder::Abort();
}

void TCVFTP::DoCommand(const std::string& command) {
    PrepareCommand();
    const std::string reply = Command(command, command);
    const TCmdType type = CmdTypeOfCommand(command);
    if (Fails(reply, 400, 599)) {
        // A handled failure returns here, so OnSuccess does not run for it.
        Fail(type, reply, true);
        return;
    }
    if (OnSuccess) OnSuccess(type);
}

void TCVFTP::ChangeDir(const std::string& directory) { DoCommand("CWD " + directory); }
void TCVFTP::MakeDirectory(const std::string& directory) { DoCommand("MKD " + directory); }
void TCVFTP::RemoveDir(const std::string& directory) { DoCommand("RMD " + directory); }
void TCVFTP::Delete(const std::string& fileName) { DoCommand("DELE " + fileName); }
void TCVFTP::Reinitialize() { DoCommand("REIN"); }
void TCVFTP::Allocate(std::int64_t bytes) { DoCommand("ALLO " + std::to_string(bytes)); }

std::string TCVFTP::GetCurrentDir() {
    DoCommand("PWD");
    // DoCommand has set TransactionReply; the directory is read as the second '"'-separated field
    // of that PWD reply.
    return NthWord(TransactionReply, '"', 2);
}

void TCVFTP::Mode(int mode) {
    switch (mode) {
    case 1: DoCommand("TYPE A"); break;
    case 2: DoCommand("TYPE I"); break;
    case 3: DoCommand("TYPE L 8"); break;
    default: break;
    }
}

void TCVFTP::Rename(const std::string& oldName, const std::string& newName) {
    PrepareCommand();
    const std::string from = Command("RNFR " + oldName, "RNFR " + oldName);
    // A handled RNFR failure still goes on to RNTO.
    if (Fails(from, 352, 599)) Fail(cmdRename, from, false);
    const std::string to = Command("RNTO " + newName, "RNTO " + newName);
    if (Fails(to, 301, 599)) {
        Fail(cmdRename, to, true);
        return;
    }
    if (OnSuccess) OnSuccess(cmdRename);
}

void TCVFTP::Flush() {
    Canceled = false;
    const auto end = std::chrono::steady_clock::now() + kFlushWait;
    std::string text;
    // Waits for the first text to arrive, at most kFlushWait; ProcessMessages(end) lets it come in
    // without passing the deadline.
    while (text.empty() && std::chrono::steady_clock::now() < end) {
        text = Read(0);
        if (text.empty()) ProcessMessages(end);
    }
    if (!text.empty()) StatusMessage(1, text);
}

// A data connection exists only while a transfer runs, so outside one the count is 0.
std::int64_t TCVFTP::GetBytesRcvd() const { return data_ != nullptr ? data_->BytesRecvd : 0; }
std::int64_t TCVFTP::GetBytesSent() const { return data_ != nullptr ? data_->BytesSent : 0; }

}  // namespace cvwire
