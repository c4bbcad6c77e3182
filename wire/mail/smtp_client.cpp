/*
 * Sends mail over SMTP. Connect reads the greeting and sends HELO. SendMail builds the header and
 * body into body_, checks the envelope, sends RSET, MAIL, RCPT and DATA, streams header and body,
 * then ends with ".". Attachments become parts encoded by TCVUUProcessor and dot-stuffed. busy_
 * makes SendMail and ExpandList return at once while one of them or Connect runs.
 */
#include "mail/smtp_client.h"

#include <memory>

#include "mail/busy_scope.h"
#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "mail/mail_reply.h"
#include "mail/mail_session.h"
#include "mail/buffer_stream.h"
#include "rtl/exception.h"
#include "socket/reply_deadline.h"

namespace cvwire {
namespace {

constexpr const char* kAuthenticationFailed = "Die Authentifizierung ist fehlgeschlagen";
constexpr const char* kHeaderIncomplete = "Header nicht vollständig";
constexpr int kSmtpPort = 25;

std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

}  // namespace

TCVSMTP::TCVSMTP(TComponent* owner) : TRaraduder(owner) {
    Port = kSmtpPort;
    // An abort closes the socket through AbortResume and sends no QUIT.
    OnAbortResume = [this](TComponent* sender) { AbortResume(sender); };
}

TCVSMTP::~TCVSMTP() = default;

void TCVSMTP::ReadExtraLines(std::string& line) {
    TReplyDeadline deadline(*this);
    while (!line.empty() && (line[0] == ' ' || (line.size() >= 4 && line[3] == '-'))) line = ReadLn();
}

void TCVSMTP::Connect() {
    // UserID goes into the HELO command line, so line breaks in it are refused.
    RefuseHeaderLineBreaks(UserID);
    OpenMailSession(
        *this, busy_,
        [this] {
            std::string greeting;
            {
                TReplyDeadline deadline(*this);
                greeting = ReadLn();
                ReadExtraLines(greeting);
            }
            // A greeting of 400 or more is a refusal.
            if (RequireReplyNumber(greeting) >= 400) throw Exception(WithoutLineEnd(greeting));
            // OnAuthenticationFailed is asked only once; if it sets handled, HELO is sent once
            // more, and a second refusal raises.
            for (bool retried = false;; retried = true) {
                std::string reply = Transaction("HELO " + UserID);
                ReadExtraLines(reply);
                if (RequireReplyNumber(reply) < 300) break;
                bool handled = false;
                if (!retried && OnAuthenticationFailed) OnAuthenticationFailed(handled);
                if (!handled) throw Exception(kAuthenticationFailed);
            }
        },
        OnConnect);
}

void TCVSMTP::Disconnect() {
    Canceled = false;
    const auto reply = EndMailSession(*this, [this](std::string& first) { ReadExtraLines(first); });
    // When EndMailSession returns no reply nothing is checked; 221 passes, and anything above 339
    // raises.
    if (reply && RequireReplyNumber(*reply) > 339) throw Exception(WithoutLineEnd(*reply));
}

void TCVSMTP::Abort() { TRaraduder::Abort(); }

void TCVSMTP::AbortResume(TComponent*) {
    // No QUIT: in the middle of DATA it would become part of the message.
    RequestCloseSocket();
}

int TCVSMTP::Command(const std::string& command, int limit) {
    std::string reply = Transaction(command);
    ReadExtraLines(reply);
    const int number = RequireReplyNumber(reply);
    // limit is the highest number accepted: with 399, DATA's 354 passes and 451 raises.
    if (number > limit) throw Exception(WithoutLineEnd(reply));
    return number;
}

void TCVSMTP::AppendToBody(std::string_view text) { body_.WriteBuffer(text.data(), text.size()); }

void TCVSMTP::AssembleMail() {
    FinalHeader.Clear();
    CheckMessageValues(PostMessage, Charset);
    const int attachments = PostMessage.Attachments.Count();
    // Only a message with attachments gets a boundary; without one the body is the text alone.
    boundary_ = attachments > 0 ? boundaries_.Next() : std::string();
    ComposeHeader(PostMessage, boundary_, SubType, Charset, FinalHeader);
    body_.Clear();
    if (attachments == 0) {
        AppendToBody(ComposeBodyLines(PostMessage.Body));
        return;
    }
    AppendToBody("--" + boundary_ + "\r\nContent-Type: text/plain; charset=" + Charset + "\r\n\r\n");
    AppendToBody(ComposeBodyLines(PostMessage.Body));
    // Indexes are 1-based, matching SendAttachments.
    for (int i = 1; i <= attachments; ++i) SendAttachments(i);
    AppendToBody("--" + boundary_ + "--\r\n");
}

void TCVSMTP::SendAttachments(int index) {
    const std::string entry = PostMessage.Attachments[index - 1];
    AppendToBody(AttachmentPartHeader(boundary_, NamePart(entry), EncodeType));
    std::unique_ptr<TFileStream> file;
    try {
        // An attachment that cannot be opened is reported, then the exception goes on; SendMail
        // assembles before it connects or sends, so no command has gone out yet.
        file = std::make_unique<TFileStream>(entry, fmOpenRead);
    } catch (const Exception&) {
        if (OnAttachmentNotFound) OnAttachmentNotFound(entry);
        throw;
    }
    if (OnEncodeStart) OnEncodeStart(entry);
    TMemoryStream encoded;
    {
        TS_BufferStream buffered(encoded);
        TCVUUProcessor processor;
        processor.Method = EncodeType;
        processor.InputStream = file.get();
        processor.OutputStream = &buffered;
        processor.Encode();
        if (!buffered.FlushBuffer()) throw EWriteError("Stream write error");
    }
    if (OnEncodeEnd) OnEncodeEnd(entry);
    std::string stuffed;
    // Dot-stuffing keeps an encoded line starting with "." from being read as the end of DATA.
    AppendDotStuffed(stuffed, Contents(encoded));
    AppendToBody(stuffed);
}

void TCVSMTP::CheckHeaderComplete() {
    const TPostMessage& m = PostMessage;
    // The handler gets one chance: kind 1 when From is empty, else 2 for no recipients; the check
    // then repeats, and a second failure raises.
    for (int check = 0;; ++check) {
        const bool noRecipients =
            m.ToAddress.Count() == 0 && m.ToCarbonCopy.Count() == 0 && m.ToBlindCarbonCopy.Count() == 0;
        if (!m.FromAddress.empty() && !noRecipients) return;
        if (check > 0 || !OnHeaderIncomplete) throw Exception(kHeaderIncomplete);
        bool handled = false;
        OnHeaderIncomplete(handled, m.FromAddress.empty() ? 1 : 2);
        if (!handled) throw Exception(kHeaderIncomplete);
    }
}

void TCVSMTP::SendRecipients(const TStringList& recipients) {
    for (int i = 0; i < recipients.Count(); ++i) {
        // Blank addresses are skipped; a refused recipient (above 300) is reported with its entry
        // as given, and sending goes on.
        const std::string address = TrimBlanks(ExtractAddress(recipients[i]));
        if (address.empty()) continue;
        std::string reply = Transaction("RCPT TO:<" + address + ">");
        ReadExtraLines(reply);
        if (RequireReplyNumber(reply) > 300 && OnRecipientNotFound) OnRecipientNotFound(recipients[i]);
    }
}

void TCVSMTP::SendEnvelope() {
    // RSET first drops any transaction left open.
    Command("RSET", 399);
    Command("MAIL FROM:<" + PostMessage.FromAddress + ">", 399);
    SendRecipients(PostMessage.ToAddress);
    SendRecipients(PostMessage.ToCarbonCopy);
    SendRecipients(PostMessage.ToBlindCarbonCopy);
    Command("DATA", 399);
}

void TCVSMTP::SendMail() {
    if (busy_) return;
    bool complete = false;
    {
        TBusyScope busy(busy_);
        // Assembly comes first, so attachment and encoding errors raise before the connection is
        // even checked.
        AssembleMail();
        CertifyConnect();
        CheckHeaderComplete();
        // The handler may have changed the envelope.
        CheckMessageValues(PostMessage, Charset);
        if (OnSendStart) OnSendStart(this);
        SendEnvelope();
        // One blank line ends the header; every line of the text is dot-stuffed.
        std::string text;
        for (int i = 0; i < FinalHeader.Count(); ++i) AppendDotStuffed(text, FinalHeader[i] + "\r\n");
        text += "\r\n";
        TMemoryStream data;
        data.WriteBuffer(text.data(), text.size());
        data.CopyFrom(body_, 0);
        SendStream(data);
        try {
            // Only a refused end of data calls OnFailure; errors in earlier steps raise without
            // it.
            Command(".", 399);
        } catch (const Exception&) {
            if (OnFailure) OnFailure(this);
            throw;
        }
        complete = true;
        // Clears recipients and attachments only; body, sender and header values stay for the next
        // mail.
        if (ClearParams) ClearParameters();
    }
    // OnSuccess runs after the busy scope has closed, so its handler can call SendMail again.
    if (complete && OnSuccess) OnSuccess(this);
}

bool TCVSMTP::Verify(const std::string& address) {
    CertifyConnect();
    RefuseHeaderLineBreaks(address);
    std::string reply = Transaction("VRFY " + address);
    ReadExtraLines(reply);
    const int number = RequireReplyNumber(reply);
    // Only 250 and 251 count as verified; 252 and refusals give false.
    return number == 250 || number == 251;
}

bool TCVSMTP::ExpandList(const std::string& listName) {
    if (busy_) return false;
    TBusyScope busy(busy_);
    CertifyConnect();
    RefuseHeaderLineBreaks(listName);
    std::string reply = Transaction("EXPN " + listName);
    if (RequireReplyNumber(reply) >= 400) {
        ReadExtraLines(reply);
        return false;
    }
    // Only the first reply line reaches OnMailListReturn; the continuation lines are read and
    // dropped.
    if (OnMailListReturn) OnMailListReturn(WithoutLineEnd(reply));
    ReadExtraLines(reply);
    return true;
}

void TCVSMTP::ClearParameters() {
    PostMessage.ToAddress.Clear();
    PostMessage.ToCarbonCopy.Clear();
    PostMessage.ToBlindCarbonCopy.Clear();
    PostMessage.Attachments.Clear();
}

}  // namespace cvwire
