#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mail/mail_part_store.h"
#include "mail/pop3_message.h"
#include "mail/pop3_mime_parser.h"
#include "rtl/export.h"
#include "socket/raraduder.h"

namespace cvwire {

using TListEvent = std::function<void(int msg, int size)>;

// Reads mail from a POP3 server (RFC 1939): USER/PASS login, STAT, header
// summaries, retrieval with MIME parsing (the first part becomes the text
// body, later parts files in AttachFilePath), deletion, unique ids, RSET and
// LIST. Replies pass when their first word contains "+OK". Credentials travel
// in clear. GetSummary, GetMailMessage, List, DeleteMailMessage and UniqueID do
// nothing while one of them (or Connect) runs.
class CVWIRE_API TCVPOP3 : public TRaraduder {
public:
    static constexpr std::int64_t kDefaultMaxMessageSize = 64ll * 1024 * 1024;

    explicit TCVPOP3(TComponent* owner = nullptr);
    ~TCVPOP3() override;

    std::string UserID;
    std::string Password;
    bool Parse = false;
    bool DeleteOnRead = false;
    // Bytes of a retrieved message, each line counted with 64 more for what
    // keeping it costs, beyond which it is read to its end and dropped,
    // raising "Nachricht zu groß".
    std::int64_t MaxMessageSize = kDefaultMaxMessageSize;
    // Fires once, after a successful Connect (the socket base's OnConnect stays unset).
    TNotifyEvent OnConnect;
    THandlerEvent OnAuthenticationNeeded;
    THandlerEvent OnAuthenticationFailed;
    TNotifyEvent OnReset;
    TListEvent OnList;
    TNotifyEvent OnRetrieveStart;
    TNotifyEvent OnRetrieveEnd;
    TNotifyEvent OnSuccess;
    TNotifyEvent OnFailure;
    TVarFileNameEvent OnDecodeStart;
    TNotifyEvent OnDecodeEnd;  // declared for forms that set it; nothing fires it

    int MailCount = 0;
    TSummary Summary;
    TMailMessage MailMessage;

    // The folder extracted parts go to; "/" is appended unless empty or there.
    const std::string& AttachFilePath() const { return attachFilePath_; }
    void SetAttachFilePath(const std::string& path);

    // Logs in and reads the count. Raises "Die Authentifizierung ist
    // fehlgeschlagen", Exception with a refusing reply, "Nicht verbunden", and
    // what the socket base raises.
    void Connect() override;
    // Sends QUIT when connected and closes in every case; raises Exception
    // with a refusing reply.
    void Disconnect() override;
    void Abort() override;

    // TOP n 0 and LIST n into Summary. Raises Exception with a refusing reply,
    // "Nicht verbunden", EConvertError for a LIST answer without a size.
    void GetSummary(int number);
    // RETR n into MailMessage, parsed; files written into AttachFilePath.
    // RawBody keeps the lines as sent; Body has the doubled leading dots undone.
    // Raises Exception with a refusing reply, "Nicht verbunden", "Nachricht zu
    // groß", and file errors.
    void GetMailMessage(int number);
    // Calls OnList for each line of the LIST answer; sizes beyond an int
    // saturate. Raises Exception with a refusing reply, EConvertError for a
    // line that is not two numbers, after the answer was read to its end.
    void List();
    // Raises Exception with the reply when it starts with "-ERR".
    void DeleteMailMessage(int number);
    // The unique id of a message. Raises Exception with a refusing reply.
    std::string UniqueID(int number);
    void Reset();
    // The value (after the first ":", trimmed, at most 255 characters) of the
    // first line of MailMessage.Header containing name; empty when none does.
    std::string Extract(const std::string& name) const;

    // The parsing steps of GetMailMessage.
    void ReadHeader();
    bool ReadBody();
    void ReadMailParts();

private:
    // Header lines from the connection up to the empty line; false when the
    // message ended ("." or the connection) inside the header.
    bool ReadHeaderFromConnection(std::int64_t& bytes);
    void ReadBodyFromConnection(std::int64_t& bytes);
    void Login();
    void RetrieveMessage(int number);
    void ParseMessage();

    bool busy_ = false;
    std::string attachFilePath_;
    TMailPartFolder partFolder_;
    TMimeMessageParser parser_;
};

}  // namespace cvwire
