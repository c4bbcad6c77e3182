/*
 * Implements the POP3 client. Connect makes sure there are credentials, then reads the greeting,
 * logs in with USER/PASS and takes the message count from STAT. GetMailMessage sends RETR, passes
 * header lines to the MIME parser and collects body lines into RawBody under MaxMessageSize;
 * ParseMessage then decides how Body and the attachments are made. Most operations check busy_, so
 * a call made while one runs returns at once. The retrievals fire OnRetrieveEnd through a scope
 * however they end.
 */
#include "mail/pop3_client.h"

#include <algorithm>

#include "mail/busy_scope.h"
#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "mail/mail_reply.h"
#include "mail/mail_session.h"
#include "mail/multi_line_answer.h"
#include "mail/pop3_sizes.h"
#include "rtl/convert.h"
#include "rtl/exception.h"
#include "rtl/stream.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

constexpr const char* kAuthenticationFailed = "Die Authentifizierung ist fehlgeschlagen";
constexpr const char* kMessageTooLarge = "Nachricht zu groß";
constexpr int kPop3Port = 110;
constexpr std::size_t kMaxMessageIdChars = 256;
constexpr std::size_t kMaxExtractChars = 255;

// Fires OnRetrieveEnd however the retrieval ends.
class TRetrieveEndScope {
public:
    // This is built right after OnRetrieveStart fires, so each start is paired with one end, even
    // when an exception is thrown.
    TRetrieveEndScope(TNotifyEvent& event, TComponent* sender) : event_(event), sender_(sender) {}
    ~TRetrieveEndScope() {
        if (!event_) return;
        try {
            event_(sender_);
        } catch (...) {
            // The retrieval's own failure, if any, is the one that propagates.
        }
    }

private:
    TNotifyEvent& event_;
    TComponent* sender_;
};

}  // namespace

TCVPOP3::TCVPOP3(TComponent* owner)
    : TRaraduder(owner),
      partFolder_("", [this](const std::string& text) { StatusMessage(8, text); }),
      parser_(MailMessage, partFolder_) {
    Port = kPop3Port;
    // An abort-resume leaves the connection as it is.
    OnAbortResume = [](TComponent*) {};
    parser_.OnStatus = [this](const std::string& text) { StatusMessage(8, text); };
    parser_.OnLineCopied = [this] {
        BytesRecvd = parser_.LinesCopied;
        if (OnPacketRecvd) OnPacketRecvd(this);
    };
    parser_.OnDecodeStart = [this](std::string& name) {
        if (OnDecodeStart) OnDecodeStart(name);
    };
}

TCVPOP3::~TCVPOP3() = default;

void TCVPOP3::SetAttachFilePath(const std::string& path) {
    attachFilePath_ = AttachFolder(path);
    partFolder_.SetFolder(attachFilePath_);
}

void TCVPOP3::Connect() {
    // On the first pass a handler may supply the missing values. If they are still missing on the
    // second pass, the loop ends and Connect goes on with them. Without a handler, it raises.
    for (int pass = 0; Password.empty() || UserID.empty(); ++pass) {
        if (!OnAuthenticationNeeded) throw Exception(kAuthenticationFailed);
        if (pass > 0) break;
        bool handled = false;
        OnAuthenticationNeeded(handled);
        if (!handled) throw Exception(kAuthenticationFailed);
    }
    RefuseHeaderLineBreaks(UserID);
    RefuseHeaderLineBreaks(Password);
    OpenMailSession(
        *this, busy_,
        [this] {
            RequirePositiveReply(ReadLn());
            Login();
            const std::string reply = Transaction("STAT");
            RequirePositiveReply(reply);
            // The STAT reply is "+OK count size", so "+OK 3 4200" gives a MailCount of 3.
            MailCount = StrToIntDef(NthWord(WithoutLineEnd(reply), ' ', 2), 0);
        },
        OnConnect);
}

void TCVPOP3::Login() {
    // The first failure may be handled by OnAuthenticationFailed, for example by setting new
    // credentials, after which USER/PASS is sent once more; a second failure raises.
    for (bool retried = false;; retried = true) {
        std::string reply = Transaction("USER " + UserID);
        if (reply.empty()) throw Exception(kNotConnectedText);
        if (IsPositiveReply(reply)) {
            reply = Transaction("PASS " + Password);
            if (reply.empty()) throw Exception(kNotConnectedText);
            if (IsPositiveReply(reply)) return;
        }
        bool handled = false;
        if (!retried && OnAuthenticationFailed) OnAuthenticationFailed(handled);
        if (!handled) throw Exception(kAuthenticationFailed);
    }
}

void TCVPOP3::Disconnect() {
    // When EndMailSession yields a reply, it must be positive.
    if (const auto reply = EndMailSession(*this)) RequirePositiveReply(*reply);
}

void TCVPOP3::Abort() {
    Cancel();
    if (!Connected) return;
    // Pending input is dropped, and the socket is closed through the base Disconnect without QUIT.
    try {
        ClearInput();
    } catch (const Exception&) {
        // The connection is being dropped anyway.
    }
    TRaraduder::Disconnect();
}

void TCVPOP3::GetSummary(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    if (OnRetrieveStart) OnRetrieveStart(this);
    TRetrieveEndScope end(OnRetrieveEnd, this);
    // TOP with 0 lines returns only the header.
    RequirePositiveReply(Transaction("TOP " + std::to_string(number) + " 0"));
    Summary.Header.Clear();
    Summary.Subject.clear();
    Summary.From.clear();
    Summary.MessageId.clear();
    ReadMultiLineAnswer(*this, [this](const std::string& raw) {
        const std::string line = WithoutLineEnd(raw);
        if (line.starts_with("Subject:"))
            Summary.Subject = line.substr(8);
        else if (line.starts_with("From:"))
            Summary.From = line.substr(5);
        else if (line.starts_with("Message-ID:"))
            Summary.MessageId = line.substr(std::min<std::size_t>(12, line.size()), kMaxMessageIdChars);
        // Past the line limit, lines are no longer stored but are still scanned for the three
        // fields.
        if (Summary.Header.Count() < TMimeMessageParser::kMaxHeaderLines) Summary.Header.Add(line);
    });
    Summary.Header.Add(".");
    const std::string reply = Transaction("LIST " + std::to_string(number));
    if (reply.empty()) throw Exception(kNotConnectedText);
    // The LIST reply is "+OK n size", so the size is its third word.
    Summary.Bytes = SaturatedSize(TrimBlanks(NthWord(WithoutLineEnd(reply), ' ', 3)));
    StatusMessage(8, "Zusammenfassung erhalten");
}

bool TCVPOP3::ReadHeaderFromConnection(std::int64_t& bytes) {
    for (;;) {
        const std::string raw = ReadAnswerLine(*this);
        // Header bytes count toward the same total as the body, so MaxMessageSize covers the whole
        // message.
        bytes += static_cast<std::int64_t>(raw.size()) + kKeptLineOverhead;
        const std::string line = WithoutLineEnd(raw);
        // A message of header lines only ends without the empty line.
        if (line == ".") return false;
        if (line.empty()) break;
        parser_.HeaderLine(line);
    }
    parser_.EndTopHeader();
    return true;
}

void TCVPOP3::ReadBodyFromConnection(std::int64_t& bytes) {
    for (;;) {
        const std::string raw = ReadAnswerLine(*this);
        // The terminator is checked before counting. Lines past the cap are read and dropped, so
        // the connection stays in step, and RetrieveMessage raises afterwards. The lines stay
        // dot-stuffed in RawBody.
        if (IsTerminatorLine(raw)) break;
        bytes += static_cast<std::int64_t>(raw.size()) + kKeptLineOverhead;
        if (bytes <= MaxMessageSize) MailMessage.RawBody.Add(WithoutLineEnd(raw));
    }
}

void TCVPOP3::RetrieveMessage(int number) {
    RequirePositiveReply(Transaction("RETR " + std::to_string(number)));
    MailMessage.Header.Clear();
    MailMessage.Body.Clear();
    MailMessage.RawBody.Clear();
    MailMessage.Attachments.Clear();
    MailMessage.Subject.clear();
    MailMessage.ContentType.clear();
    BytesRecvd = 0;
    std::int64_t bytes = 0;
    if (ReadHeaderFromConnection(bytes)) ReadBodyFromConnection(bytes);
    // On overflow, the partial RawBody is discarded before raising.
    if (bytes > MaxMessageSize) {
        MailMessage.RawBody.Clear();
        throw Exception(kMessageTooLarge);
    }
}

void TCVPOP3::ParseMessage() {
    TMailMessage& m = MailMessage;
    // A multipart message with a boundary is split into parts. With Parse off, Body is the
    // unstuffed RawBody. A base64 single part is saved as an attachment, and Body is loaded from
    // the first saved file. Anything else is read as a plain body.
    if (ContainsText(m.ContentType, "multipart") && !m.Boundary.empty()) {
        ReadMailParts();
    } else if (!Parse) {
        // RawBody stays as the server sent it; Body is the text.
        m.Body.Clear();
        for (int i = 0; i < m.RawBody.Count(); ++i) m.Body.Add(std::string(DotUnstuffLine(m.RawBody[i])));
    } else if (ContainsText(parser_.TransferEncoding(), "BASE64")) {
        parser_.SetPartState(TMimeMessageParser::kAttachmentParts);
        ReadBody();
        m.Body.Clear();
        if (m.Attachments.Count() > 0) {
            TFileStream file(attachFilePath_ + m.Attachments[0], fmOpenRead);
            m.Body.LoadFromStream(file);
        }
    } else {
        ReadBody();
    }
}

void TCVPOP3::GetMailMessage(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    if (OnRetrieveStart) OnRetrieveStart(this);
    TRetrieveEndScope end(OnRetrieveEnd, this);
    parser_.Reset();
    RetrieveMessage(number);
    ParseMessage();
    // DELE is sent only after retrieval and parsing succeeded, so a failed read never deletes the
    // message.
    if (DeleteOnRead) {
        const std::string reply = Transaction("DELE " + std::to_string(number));
        if (reply.empty()) throw Exception(kNotConnectedText);
        if (NthWord(WithoutLineEnd(reply), ' ', 1) == "-ERR") throw Exception(WithoutLineEnd(reply));
    }
    StatusMessage(8, "Meldung erhalten");
}

void TCVPOP3::ReadHeader() { parser_.ReadHeader(); }

bool TCVPOP3::ReadBody() { return parser_.ReadBody(); }

void TCVPOP3::ReadMailParts() { parser_.ReadMailParts(); }

void TCVPOP3::List() {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    RequirePositiveReply(Transaction("LIST "));
    ReadMultiLineAnswer(*this, [this](const std::string& raw) {
        const TPop3ListLine entry = ParsePop3ListLine(raw);
        if (OnList) OnList(entry.Msg, entry.Size);
    });
}

void TCVPOP3::DeleteMailMessage(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    const std::string reply = Transaction("DELE " + std::to_string(number));
    if (reply.empty() || NthWord(WithoutLineEnd(reply), ' ', 1) == "-ERR") {
        if (OnFailure) OnFailure(this);
        throw Exception(reply.empty() ? std::string(kNotConnectedText) : WithoutLineEnd(reply));
    }
    if (OnSuccess) OnSuccess(this);
}

std::string TCVPOP3::UniqueID(int number) {
    if (busy_) return {};
    TBusyScope busy(busy_);
    const std::string reply = Transaction("UIDL " + std::to_string(number));
    if (reply.empty() || NthWord(WithoutLineEnd(reply), ' ', 1) != "+OK") {
        // OnFailure fires before the exception is raised. A reply of "+OK 2 abc" returns "abc".
        if (OnFailure) OnFailure(this);
        throw Exception(reply.empty() ? std::string(kNotConnectedText) : WithoutLineEnd(reply));
    }
    return NthWord(WithoutLineEnd(reply), ' ', 3);
}

void TCVPOP3::Reset() {
    CertifyConnect();
    Transaction("RSET");
    if (OnReset) OnReset(this);
}

// The first header line that contains name anywhere decides the result, since the match is by
// substring and case-sensitive. Its text after the first colon is cut to 255 characters and
// trimmed, so "Subject: Hi" gives "Hi". A matching line without a colon gives an empty value.
std::string TCVPOP3::Extract(const std::string& name) const {
    const TExStringList& header = MailMessage.Header;
    for (int i = 0; i < header.Count(); ++i) {
        const std::string& line = header[i];
        if (line.find(name) == std::string::npos) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return {};
        return TrimBlanks(std::string_view(line).substr(colon + 1, kMaxExtractChars));
    }
    return {};
}

}  // namespace cvwire
