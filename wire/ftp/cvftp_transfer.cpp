// The FTP component's data connections and transfers.
#include <chrono>
#include <utility>

#include "ftp/cvftp.h"
#include "rtl/application.h"
#include "rtl/stream.h"

namespace cvwire {

namespace {

constexpr const char* kTransferBusy = "A transfer is already being processed!";
constexpr const char* kListingTooLarge = "Verzeichnisliste zu groß";
// What keeping a listing line costs beyond its bytes (items, list entries),
// so that a flood of empty lines counts too.
constexpr std::int64_t kListingLineOverhead = 64;
// How long ABOR's own reply may take when no TimeOut is set.
constexpr int kAbortReplyWaitMs = 5000;

// The part of a file from a start position on, as a stream of its own.
class FileTailStream : public TStream {
public:
    FileTailStream(const std::string& fileName, std::int64_t start) : file_(fileName, fmOpenRead) {
        const std::int64_t size = file_.Size();
        start_ = start < 0 ? 0 : (start > size ? size : start);
        size_ = size - start_;
        file_.SetPosition(start_);
    }
    std::size_t Read(void* buffer, std::size_t count) override { return file_.Read(buffer, count); }
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, int origin) override {
        if (origin == soFromBeginning) return file_.Seek(start_ + offset, soFromBeginning) - start_;
        return file_.Seek(offset, origin) - start_;
    }
    std::int64_t Size() override { return size_; }

private:
    TFileStream file_;
    std::int64_t start_ = 0;
    std::int64_t size_ = 0;
};

std::int64_t SizeOfFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    return file.Size();
}

// The line without its line end, unless it is too short to have more.
// Holds the transfer lock for a scope.
class TransferLock {
public:
    explicit TransferLock(TCriticalSection& lock) : lock_(lock) { lock_.Enter(); }
    ~TransferLock() { lock_.Leave(); }
    TransferLock(const TransferLock&) = delete;
    TransferLock& operator=(const TransferLock&) = delete;

private:
    TCriticalSection& lock_;
};

std::string ListingText(std::string line) {
    // A last line cut off by the close has no line end to lose.
    if (line.size() > 2 && line.back() == '\n') line.resize(line.size() - (line[line.size() - 2] == '\r' ? 2 : 1));
    return line;
}

}  // namespace

enum class TransferKind { List, Nlist, Download, Upload };

struct TCVFTP::TransferPlan {
    TransferPlan(TCmdType type, TransferKind kind, std::string command, std::string shown)
        : type(type), kind(kind), command(std::move(command)), shown(std::move(shown)) {}

    TCmdType type;
    TransferKind kind;
    std::string command;  // "RETR name", "LIST", ...
    std::string shown;    // the status shown before the first command
    std::string restart;          // "REST n", or empty
    bool alwaysActive = false;    // NLST and STOU always use PORT
    int failFrom = 301;           // the transfer command fails from this number on
    bool offerUnsupported = false;
    bool bytesFromReply = false;  // BytesTotal from the RETR/NLST reply
    bool secondStop = false;      // OnTransactionStop again after the final reply
    std::function<void(TRaraduder& data)> moveData;  // downloads and uploads
};

void TCVFTP::FailTransfer(const TransferPlan& plan, const std::string& reply, bool offerUnsupported) {
    // Nlist offers its failures to nobody.
    if (plan.kind == TransferKind::Nlist) throw FTPException(ReplyMessage(reply));
    Fail(plan.type, reply, offerUnsupported);
}

void TCVFTP::FreeDataConnection() {
    delete data_;
    data_ = nullptr;
}

void TCVFTP::KeepDataTimerAlive() {
    // An idle time-out: restart the countdown while bytes keep moving, at most
    // a few times per time-out so that fast transfers do not pay for it.
    if (data_ == nullptr || TimeOut <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - dataTimerStart_ < std::chrono::milliseconds(TimeOut / 4)) return;
    data_->TimerOff();
    data_->TimerOn();
    dataTimerStart_ = now;
}

void TCVFTP::OpenDataConnection(const TransferPlan& plan, bool& handled) {
    handled = false;
    data_ = new TRaraduder(this);
    data_->TimeOut = TimeOut;
    data_->PartialLastLine = true;
    if (plan.kind == TransferKind::Upload)
        data_->OnPacketSent = [this](TComponent* sender) {
            KeepDataTimerAlive();
            if (OnPacketSent) OnPacketSent(sender);
        };
    else
        data_->OnPacketRecvd = [this](TComponent* sender) {
            KeepDataTimerAlive();
            if (OnPacketRecvd) OnPacketRecvd(sender);
        };
    if (Passive && !plan.alwaysActive) {
        const std::string reply = Command("PASV", "PASV");
        if (Fails(reply, 500, 599)) {
            FailTransfer(plan, reply, false);
            handled = true;
            return;
        }
        const int port = PortOfPassiveReply(reply);
        // The peer of the control connection: never the address in the reply,
        // which a hostile server could point anywhere.
        data_->Host = GetRemoteIP();
        data_->Port = port;
        data_->Connect();
        return;
    }
    // Listen where the control connection is, not on every interface.
    winsock::SockAddrIn local;
    winsock::GetSockName(Socket, local);
    data_->BindAddress = winsock::InetNtoa(local.address);
    data_->Port = 0;
    data_->Listen(true);
    const std::string portText = data_->GetPortString();
    if (portText == ",0,0") throw ESockError("Fehler beim Herstellen der Datenverbindung");
    const std::string command = "PORT " + GetLocalAddress() + portText;
    const std::string reply = Command(command, command);
    if (Fails(reply, 301, 599)) {
        FailTransfer(plan, reply, false);
        handled = true;
    }
}

TCVFTP::AcceptOutcome TCVFTP::AcceptDataConnection(bool replyEndsWait) {
    const std::uint32_t controlPeer = RemoteAddress.address;
    data_->TimerOn();
    for (;;) {
        while (!data_->WaitDone && !data_->Canceled && !Canceled && !(replyEndsWait && DataAvailable())) ProcessMessages();
        if (!data_->WaitDone || data_->Canceled || Canceled) break;
        const std::uint16_t accepted = data_->Accept();
        if (data_->RemoteAddress.address == controlPeer) {
            data_->TimerOff();
            data_->Close(data_->Socket);
            data_->Socket = accepted;
            data_->Connected = true;
            return AcceptOutcome::Accepted;
        }
        // Only the server may connect to the port it was given.
        data_->Close(accepted);
        data_->WaitDone = false;
    }
    data_->TimerOff();
    TimedOut = TimedOut || data_->TimedOut;
    if (replyEndsWait && !data_->Canceled && !Canceled && DataAvailable()) return AcceptOutcome::ReplyFirst;
    throw ESockError("Annahme abgebrochen");
}

void TCVFTP::AcceptAfterFinalReply() {
    // The final reply overtook the data connection: its data is still to
    // come, and only a time-out ends the wait for it.
    const int timeOut = data_->TimeOut;
    if (timeOut <= 0) data_->TimeOut = kAbortReplyWaitMs;
    AcceptDataConnection(false);
    data_->TimeOut = timeOut;
}

bool TCVFTP::RunListingLoop(bool parse) {
    std::int64_t kept = 0;
    for (;;) {
        const std::string line = data_->ReadLn();
        if (line.empty()) break;
        data_->BytesRecvd += static_cast<std::int64_t>(line.size());
        kept += static_cast<std::int64_t>(line.size()) + kListingLineOverhead;
        // The rest is dropped with the data connection.
        if (kept > MaxListingBytes) return false;
        const std::string text = ListingText(line);
        if (parse && ParseList && directoryList_) directoryList_->ParseLine(text);
        if (OnListItem) OnListItem(text);
        if (!data_->DataAvailable()) ProcessMessages();
        // A final reply may overtake data still in flight: the listing ends
        // with the data connection, not with the reply.
        if (!data_->Connected && !data_->DataAvailable()) break;
    }
    return true;
}

bool TCVFTP::TransferSteps(const TransferPlan& plan, bool& finalPending) {
    bool handled = false;
    OpenDataConnection(plan, handled);
    if (handled) return false;

    if (!plan.restart.empty()) {
        ReportCommand(plan.shown);
        const std::string reply = Command(plan.restart, "");
        // Without a restart the server would send or store from the start of
        // the file, and the result would silently be wrong.
        if (LeadingReplyNumber(reply) != 350) {
            FailTransfer(plan, reply, false);
            return false;
        }
    }
    const std::string shown = plan.restart.empty() ? plan.shown : "";
    if (plan.bytesFromReply) BytesTotal = 0;
    const std::string reply =
        plan.bytesFromReply ? CommandCountingBytes(plan.command, shown) : Command(plan.command, shown);
    if (Fails(reply, plan.failFrom, 599)) {
        FailTransfer(plan, reply, plan.offerUnsupported);
        return false;
    }
    const int number = LeadingReplyNumber(reply);
    // A completion reply right away: no data follows and no reply is left to read.
    const bool completed = number >= 200 && number <= 299;
    finalPending = !completed;

    const bool moveData = !completed;
    if (moveData && !(Passive && !plan.alwaysActive)) {
        if (AcceptDataConnection(true) == AcceptOutcome::ReplyFirst) {
            // Either the server gave up on the connection (425) before it
            // came, or its final reply simply came first.
            const std::string ending = ReadReply();
            finalPending = false;
            if (Fails(ending, 400, 599)) {
                FailTransfer(plan, ending, false);
                return false;
            }
            AcceptAfterFinalReply();
        }
    }

    if (OnTransactionStart) OnTransactionStart(this);
    bool listingWhole = true;
    if (moveData && !Canceled && !TimedOut) {
        dataTimerStart_ = std::chrono::steady_clock::now();
        switch (plan.kind) {
        case TransferKind::List:
        case TransferKind::Nlist: listingWhole = RunListingLoop(plan.kind == TransferKind::List); break;
        case TransferKind::Download:
        case TransferKind::Upload:
            if (TimeOut > 0) data_->TimerOn();
            plan.moveData(*data_);
            data_->TimerOff();
            break;
        }
    }
    if (OnTransactionStop) OnTransactionStop(this);
    if (plan.kind == TransferKind::Upload) winsock::SetLinger(data_->Socket, false, 0);
    data_->RequestCloseSocket();
    if (plan.kind == TransferKind::Download || plan.kind == TransferKind::Nlist) {
        BytesTotal = data_->BytesRecvd;
        StatusMessage(1, "Empfangen " + std::to_string(BytesTotal) + " Byte");
    }

    bool ranToEnd = moveData ? !Canceled && !TimedOut : true;
    if (finalPending && !Canceled && !TimedOut) {
        const std::string ending = ReadReply();
        finalPending = false;
        // A listing cut off here fails for that, whatever the server says to the cut.
        if (listingWhole && Fails(ending, 400, 599)) {
            FailTransfer(plan, ending, false);
            ranToEnd = false;
        }
    }
    if (plan.secondStop && OnTransactionStop) OnTransactionStop(this);
    if (ranToEnd && !listingWhole) {
        FailTransfer(plan, kListingTooLarge, false);
        return false;
    }
    return ranToEnd;
}

void TCVFTP::EndInterruptedTransfer(const TransferPlan& plan, bool finalPending) {
    const bool timedOut = TimedOut;
    try {
        if (plan.kind == TransferKind::Nlist) {
            Flush();
            return;
        }
        Canceled = false;
        ReportCommand("ABOR");
        DropStaleInput();
        const std::string first = Transaction("ABOR");
        if (first.empty() || !finalPending) {
            TimedOut = timedOut;
            return;
        }
        // RFC 959: the aborted command ends with its own reply (426, or 226 when
        // it had finished), then ABOR answers. Read both, so that the next
        // command does not take ABOR's reply for its own.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(TimeOut > 0 ? TimeOut : kAbortReplyWaitMs);
        while (!DataAvailable() && std::chrono::steady_clock::now() < end) ProcessMessages(end);
        if (DataAvailable()) ReadReply();
    } catch (...) {
        // The transfer's own outcome is what the caller must see.
    }
    TimedOut = timedOut;
}

bool TCVFTP::RunTransfer(const TransferPlan& plan) {
    if (data_ != nullptr) throw Exception(kTransferBusy);
    bool finalPending = false;
    bool ranToEnd = false;
    try {
        ranToEnd = TransferSteps(plan, finalPending);
    } catch (...) {
        if (data_ != nullptr) TimedOut = TimedOut || data_->TimedOut;
        FreeDataConnection();
        if (finalPending) EndInterruptedTransfer(plan, true);
        throw;
    }
    FreeDataConnection();
    if (finalPending || Canceled) EndInterruptedTransfer(plan, finalPending);
    if (ranToEnd && OnSuccess) OnSuccess(plan.type);
    return ranToEnd;
}

void TCVFTP::OfferEscapingFailure(TCmdType type, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception&) {
        if (!OnFailure) throw;
        bool handled = false;
        OnFailure(handled, type);
        if (!handled) throw;
    }
}

void TCVFTP::List() {
    if (listing_) throw Exception("A list command is already being processed!");
    TransferLock lock(transferLock_);
    listing_ = true;
    struct ListingFlag {
        bool& flag;
        ~ListingFlag() { flag = false; }
    } clearFlag{listing_};
    PrepareCommand();
    if (data_ != nullptr) throw Exception(kTransferBusy);
    if (ParseList) {
        if (!directoryList_) DetectServerType();
        if (directoryList_) directoryList_->Clear();
    }
    TransferPlan plan{cmdList, TransferKind::List, "LIST", "LIST"};
    plan.offerUnsupported = true;
    RunTransfer(plan);
}

void TCVFTP::DetectServerType() {
    if (Vendor == kVendorAutomatic) {
        try {
            DoCommand("SYST");
        } catch (const std::exception&) {
            // A server without SYST still gets the general parser.
        }
        Vendor = VendorFromSystReply(TransactionReply);
    }
    directoryList_ = MakeDirectoryList(Vendor);
}

void TCVFTP::Nlist() {
    PrepareCommand();
    TransferPlan plan{cmdNList, TransferKind::Nlist, "NLST", "NLST"};
    plan.alwaysActive = true;
    plan.bytesFromReply = true;
    RunTransfer(plan);
}

void TCVFTP::Download(const std::string& remoteFile, const std::string& localFile) {
    OfferEscapingFailure(cmdDownload, [&] {
        PrepareCommand();
        TransferLock lock(transferLock_);
        const std::string local = localFile.empty() ? LocalNameOfRemote(remoteFile) : localFile;
        TransferPlan plan{cmdDownload, TransferKind::Download, "RETR " + remoteFile, "RETR " + remoteFile};
        plan.bytesFromReply = true;
        plan.secondStop = true;
        plan.moveData = [&local](TRaraduder& data) { data.CaptureFile(local); };
        RunTransfer(plan);
    });
}

void TCVFTP::DownloadRestore(const std::string& remoteFile, const std::string& localFile) {
    PrepareCommand();
    const std::string local = localFile.empty() ? LocalNameOfRemote(remoteFile) : localFile;
    std::int64_t position = 0;
    try {
        position = SizeOfFile(local);
    } catch (const EStreamError&) {
        position = 0;
    }
    TransferPlan plan{cmdDownload, TransferKind::Download, "RETR " + remoteFile, "REST RETR " + remoteFile};
    plan.restart = "REST " + std::to_string(position);
    plan.bytesFromReply = true;
    plan.secondStop = true;
    plan.moveData = [&local](TRaraduder& data) {
        // A missing local copy is a restart from 0: make the file to append to.
        try {
            TFileStream exists(local, fmOpenWrite);
        } catch (const EStreamError&) {
            TFileStream created(local, fmCreate);
        }
        data.AppendFile(local);
    };
    RunTransfer(plan);
}

void TCVFTP::Upload(const std::string& localFile, const std::string& remoteFile) {
    OfferEscapingFailure(cmdUpload, [&] {
        PrepareCommand();
        TransferLock lock(transferLock_);
        UploadWith("STOR", cmdUpload, localFile, remoteFile);
    });
}

void TCVFTP::UploadAppend(const std::string& localFile, const std::string& remoteFile) {
    PrepareCommand();
    UploadWith("APPE", cmdAppend, localFile, remoteFile);
}

void TCVFTP::UploadWith(const std::string& verb, TCmdType type, const std::string& localFile,
                        const std::string& remoteFile) {
    BytesTotal = SizeOfFile(localFile);
    const std::string remote = remoteFile.empty() ? NamePartOfPath(localFile) : remoteFile;
    TransferPlan plan{type, TransferKind::Upload, verb + " " + remote,
                      verb + " " + (remoteFile.empty() ? localFile : remoteFile)};
    plan.offerUnsupported = true;
    plan.moveData = [&localFile](TRaraduder& data) { data.SendFile(localFile); };
    RunTransfer(plan);
}

void TCVFTP::UploadRestore(const std::string& localFile, const std::string& remoteFile, std::int64_t position) {
    PrepareCommand();
    BytesTotal = SizeOfFile(localFile);
    const std::string remote = remoteFile.empty() ? NamePartOfPath(localFile) : remoteFile;
    TransferPlan plan{cmdUpload, TransferKind::Upload, "STOR " + remote, "REST " + std::to_string(position) + "STOR "};
    plan.restart = "REST " + std::to_string(position);
    plan.failFrom = 400;
    plan.offerUnsupported = true;
    plan.moveData = [&localFile, position](TRaraduder& data) {
        FileTailStream tail(localFile, position);
        data.SendStream(tail);
    };
    RunTransfer(plan);
}

void TCVFTP::UploadUnique(const std::string& localFile) {
    PrepareCommand();
    BytesTotal = SizeOfFile(localFile);
    TransferPlan plan{cmdUpload, TransferKind::Upload, "STOU", "STOU"};
    plan.alwaysActive = true;
    plan.offerUnsupported = true;
    plan.moveData = [&localFile](TRaraduder& data) { data.SendFile(localFile); };
    RunTransfer(plan);
}

}  // namespace cvwire
