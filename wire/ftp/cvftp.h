#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ftp/directory_list.h"
#include "ftp/ftp_exception.h"
#include "ftp/ftp_reply.h"
#include "rtl/critical_section.h"
#include "socket/raraduder.h"

namespace cvwire {

enum TFirewallType { FTUser = 0, FtOpen = 1, FtSite = 2 };

using TFailureEvent = std::function<void(bool& handled, TCmdType transType)>;
using TSuccessEvent = std::function<void(TCmdType transType)>;
using TCVListItem = std::function<void(const std::string& listing)>;
using TUnsupportedEvent = std::function<void(TCmdType transType)>;

// The FTP client. The inherited socket is the control connection; each
// transfer opens a data connection of its own and frees it at its end.
//
// A failing reply is offered to OnFailure (after OnUnSupportedFunction for
// 500..502 where the operation says so); a handled failure ends the operation
// quietly, otherwise FTPException with the reply line is raised. An empty
// reply (the server closed) fails with "Connection closed by server".
class CVWIRE_API TCVFTP : public TRaraduder {
public:
    explicit TCVFTP(TComponent* owner);
    ~TCVFTP() override;

    TNotifyEvent OnConnect;  // once after a successful login
    std::string UserID;
    std::string Password;
    TNotifyEvent OnTransactionStart;
    TNotifyEvent OnTransactionStop;
    THandlerEvent OnAuthenticationNeeded;
    THandlerEvent OnAuthenticationFailed;
    TFailureEvent OnFailure;
    TSuccessEvent OnSuccess;
    TCVListItem OnListItem;
    TUnsupportedEvent OnUnSupportedFunction;
    int Vendor = kVendorAutomatic;
    bool ParseList = false;
    // What List and Nlist keep of one listing (bytes plus a share per line);
    // beyond it the rest is dropped and the failure rule runs with
    // "Verzeichnisliste zu groß".
    static constexpr std::int64_t kDefaultMaxListingBytes = 64ll * 1024 * 1024;
    std::int64_t MaxListingBytes = kDefaultMaxListingBytes;
    bool Passive = false;
    TFirewallType FirewallType = FTUser;
    std::string FWUserID;
    std::string FWPassword;
    bool FWAuthenticate = false;

    // Connects and logs in. Raises ESockError from the connection, or
    // FTPException with the refusing reply (after OnConnectionFailed).
    void Connect() override;
    // Sends QUIT; raises FTPException for a 301..599 reply. Closes in any case.
    void Disconnect() override;
    // Sends the command and reads the whole reply; returns its first line.
    // Raises FTPException "Invalid character in FTP command" for CR, LF or NUL.
    std::string Transaction(const std::string& command) override;
    // Cancels the data connection, then the control connection's wait.
    void Abort() override;

    // Commands with a 400..599 failure test. Raise Exception "Nicht verbunden"
    // when not connected, FTPException for a failing reply.
    void DoCommand(const std::string& command);
    void ChangeDir(const std::string& directory);
    void MakeDirectory(const std::string& directory);
    void RemoveDir(const std::string& directory);
    void Delete(const std::string& fileName);
    std::string GetCurrentDir();
    void Reinitialize();
    void Allocate(std::int64_t bytes);
    // 1 ASCII, 2 binary, 3 local 8-bit; other values send nothing.
    void Mode(int mode);
    void Rename(const std::string& oldName, const std::string& newName);

    // Transfers. Besides the failure rule they raise Exception "A transfer is
    // already being processed!" while a data connection exists, the file
    // errors of the local file, ESockError/EAbortError of the data connection
    // and EConvertError for a 227 reply that is not numeric.
    void List();
    void Nlist();
    void Download(const std::string& remoteFile, const std::string& localFile);
    void DownloadRestore(const std::string& remoteFile, const std::string& localFile);
    void Upload(const std::string& localFile, const std::string& remoteFile);
    void UploadAppend(const std::string& localFile, const std::string& remoteFile);
    void UploadRestore(const std::string& localFile, const std::string& remoteFile, std::int64_t position);
    void UploadUnique(const std::string& localFile);
    // Reads and reports a late reply, waiting up to about 0.95 s for it.
    void Flush();

    std::int64_t GetBytesRcvd() const;
    std::int64_t GetBytesSent() const;
    static std::int64_t GetBytesTotal(const std::string& reply) { return BytesNamedInReply(reply); }

    TFTPDirectoryList* DirectoryList() const { return directoryList_.get(); }

    // Reads the rest of a multi-line reply that opened with first; returns the
    // last line read (first when there were none).
    std::string ReadExtraLines(const std::string& first);

private:
    struct TransferPlan;
    enum class AcceptOutcome { Accepted, ReplyFirst };

    // Clears Canceled, certifies the connection and drops stale input.
    void PrepareCommand();
    void DropStaleInput();
    void ReportCommand(const std::string& shown);
    // Shows shown (when not empty), drops stale input and runs the transaction.
    std::string Command(const std::string& command, const std::string& shown);
    // As Command, and BytesTotal from the reply: the first line's count, else
    // the first continuation line's; the closing line's count when it names one.
    std::string CommandCountingBytes(const std::string& command, const std::string& shown);
    static void CheckCommandText(const std::string& command);
    std::string ReadExtraLines(const std::string& first, const std::function<void(const std::string&)>& eachLine);
    // Reads one whole reply without sending; sets TransactionReply and ReplyNumber.
    std::string ReadReply();
    // The failure rule; returns when OnFailure handled the failure.
    void Fail(TCmdType type, const std::string& reply, bool offerUnsupported);
    static bool Fails(const std::string& reply, int low, int high);
    void Login();
    void LoginStep(const std::string& command, const std::string& shown);
    void DetectServerType();

    // Runs a whole transfer; true when it ran to the end.
    bool RunTransfer(const TransferPlan& plan);
    bool TransferSteps(const TransferPlan& plan, bool& finalPending);
    // Creates the data connection and sends PASV or PORT; handled is set
    // when a failing reply was handled by OnFailure.
    void OpenDataConnection(const TransferPlan& plan, bool& handled);
    // Waits for the server to connect to the PORT listener, up to TimeOut;
    // with replyEndsWait a reply on the control connection ends it first.
    AcceptOutcome AcceptDataConnection(bool replyEndsWait);
    // Waits for the data connection after a positive final reply.
    void AcceptAfterFinalReply();
    // The failure rule for a transfer's reply; Nlist raises at once.
    void FailTransfer(const TransferPlan& plan, const std::string& reply, bool offerUnsupported);
    void KeepDataTimerAlive();
    void FreeDataConnection();
    // Reads a listing to the close of the data connection; false when it
    // passed MaxListingBytes and the rest was left unread.
    bool RunListingLoop(bool parse);
    // After a cancelled or failed transfer: ABOR and the replies it brings
    // (Nlist: Flush), so that no late reply is taken for the next command's.
    void EndInterruptedTransfer(const TransferPlan& plan, bool finalPending);
    void UploadWith(const std::string& verb, TCmdType type, const std::string& localFile,
                    const std::string& remoteFile);
    // Offers an escaping exception to OnFailure once more (Upload, Download).
    void OfferEscapingFailure(TCmdType type, const std::function<void()>& body);
    // The exception text for a failing reply.
    static std::string ReplyMessage(const std::string& reply);

    std::unique_ptr<TFTPDirectoryList> directoryList_;
    TRaraduder* data_ = nullptr;
    bool listing_ = false;
    std::chrono::steady_clock::time_point dataTimerStart_;
    TCriticalSection transferLock_;
};

}  // namespace cvwire
