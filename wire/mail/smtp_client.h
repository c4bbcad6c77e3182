#pragma once

#include <functional>
#include <string>

#include "mail/smtp_mail_composer.h"
#include "mail/smtp_post_message.h"
#include "rtl/export.h"
#include "rtl/stream.h"
#include "socket/ex_string_list.h"
#include "socket/raraduder.h"
#include "socket/uu_processor.h"

namespace cvwire {

using TRecipientNotFound = std::function<void(const std::string& recipient)>;
using THeaderInComplete = std::function<void(bool& handled, int hiType)>;
using TFileItem = std::function<void(const std::string& fileName)>;
using TMailListReturn = std::function<void(const std::string& mailAddress)>;

// Sends one message at a time to an SMTP server (RFC 5321): HELO at connect,
// then RSET, MAIL FROM, RCPT TO and DATA per message, with MIME attachments
// encoded as Base64 or uuencode. Credentials and text travel in clear.
// Connect, SendMail and ExpandList do nothing while one of them runs (e.g. when
// called again from an event handler).
class CVWIRE_API TCVSMTP : public TRaraduder {
public:
    explicit TCVSMTP(TComponent* owner = nullptr);
    ~TCVSMTP() override;

    // Fires once, at the end of a successful Connect (the socket base's
    // OnConnect stays unset).
    TNotifyEvent OnConnect;
    std::string UserID;  // the argument of HELO
    TPostMessage PostMessage;
    TExStringList FinalHeader;
    UUMethods EncodeType = UUMethods::uuMime;
    bool ClearParams = true;
    TSubType SubType = TSubType::mtPlain;
    std::string Charset = "us-ascii";
    TRecipientNotFound OnRecipientNotFound;
    THeaderInComplete OnHeaderIncomplete;
    TNotifyEvent OnSendStart;
    TNotifyEvent OnSuccess;
    TNotifyEvent OnFailure;  // the server refused the message after the final "."
    TFileItem OnEncodeStart;
    TFileItem OnEncodeEnd;
    TMailListReturn OnMailListReturn;
    TFileItem OnAttachmentNotFound;
    THandlerEvent OnAuthenticationFailed;

    // Connects, reads the greeting, sends HELO. Raises what the socket base
    // raises, Exception with the greeting when it is 400 or above, "Die
    // Authentifizierung ist fehlgeschlagen" when HELO is refused, "Nicht
    // verbunden" when the server goes away.
    void Connect() override;
    // Sends QUIT and closes in every case. Raises Exception with the reply when
    // it is above 339.
    void Disconnect() override;
    void Abort() override;

    // Composes and sends PostMessage. Raises Exception "Ungültiges Zeichen im
    // Header" before any command, "Header nicht vollständig", "Nicht
    // verbunden", or with the refusing reply line; file errors of attachments.
    void SendMail();
    // Fills FinalHeader and the body. Raises "Ungültiges Zeichen im Header" and
    // the file errors of attachments.
    void AssembleMail();
    // Appends the part of attachment index (from 1) to the body.
    void SendAttachments(int index);
    // True for 250 and 251.
    bool Verify(const std::string& address);
    // True when the server expands the list (below 400); fires OnMailListReturn
    // with the first reply line.
    bool ExpandList(const std::string& listName);
    void ClearParameters();
    // Replaces line by the following ones while it is a continuation line.
    void ReadExtraLines(std::string& line);

    // The composed body, as it follows the header.
    TMemoryStream& MailBody() { return body_; }

private:
    // The reply number of a command that must pass; above limit raises with the reply line.
    int Command(const std::string& command, int limit);
    void SendEnvelope();
    void SendRecipients(const TStringList& recipients);
    void CheckHeaderComplete();
    void AbortResume(TComponent* sender);
    void AppendToBody(std::string_view text);

    bool busy_ = false;
    std::string boundary_;
    TBoundaryGenerator boundaries_;
    TMemoryStream body_;
};

}  // namespace cvwire
