/*
 * Implements the news client on top of the socket base. Every command goes through Transaction,
 * which logs in once on 480 and re-selects the current group on 412 before sending the command
 * again. The public operations check busy_ first, so a call made from one of their own events
 * returns at once. Connect reads the greeting and may log in with USER/PASS. The list and article
 * reads share ReadTillDot, which caps each list by its byte limit and closes it with a "." entry.
 * GetArticle reads the header with ReadTillBlankLine and the body with ReadTillDot, then may hand
 * Body to an attachment extractor before the dot-stuffing is undone.
 */
#include "mail/nntp_client.h"

#include "mail/busy_scope.h"
#include "mail/dot_transparency.h"
#include "mail/mail_file_names.h"
#include "mail/mail_header_values.h"
#include "mail/mail_reply.h"
#include "mail/mail_session.h"
#include "mail/multi_line_answer.h"
#include "mail/nntp_overview.h"
#include "mail/pop3_mime_parser.h"
#include "rtl/convert.h"
#include "rtl/scoped_value.h"
#include "rtl/stream.h"
#include "socket/sock_errors.h"
#include "socket/text_utils.h"
#include "socket/uu_processor.h"

namespace cvwire {
namespace {

// The texts raised for this client's own refusals; kFetchFailed also reports a list that went over
// its cap.
constexpr const char* kLoginFailed = "Anmeldung am Server ist fehlgeschlagen";
constexpr const char* kAuthenticationFailed = "Die Authentifizierung ist fehlgeschlagen";
constexpr const char* kInvalidGroup = "Ungültige Gruppe";
constexpr const char* kFetchFailed = "Holen der Daten fehlgeschlagen";
constexpr const char* kWriteFailed = "Schreiben der Daten fehlgeschlagen";
constexpr const char* kNoGroupSelected = "Es ist keine Gruppe ausgewählt";
constexpr const char* kWalkCanceled = "Abfrage abgebrochen";
constexpr int kNntpPort = 119;
constexpr int kMaxReselections = 3;

// Tells whether the reply carries a number at all; an empty reply, as after a lost connection,
// gives false.
bool StartsWithDigit(const std::string& reply) { return !reply.empty() && reply[0] >= '0' && reply[0] <= '9'; }

// 3xx asks for the next step, and 480 is included so that a greeting or USER reply of 480 also
// leads to a login. For example, 381 leads to PASS and 200 does not.
bool IsContinueReply(int number) { return (number >= 301 && number <= 399) || number == 480; }

// The text lines as written: one "." of each leading ".." pair goes; the
// closing "." entry stays.
void UndoDotStuffing(TStringList& body) {
    // Because of the bound, the closing "." entry is never touched, and an empty list is left
    // alone.
    for (int i = 0; i + 1 < body.Count(); ++i)
        if (body[i].starts_with("..")) body.SetStrings(i, std::string(DotUnstuffLine(body[i])));
}

}  // namespace

NNTPError::~NNTPError() = default;

// The part folder starts empty until SetAttachFilePath sets it, and its status texts go out
// through StatusMessage.
TCVNNTP::TCVNNTP(TComponent* owner)
    : TRaraduder(owner), partFolder_("", [this](const std::string& text) { StatusMessage(8, text); }) {
    Port = kNntpPort;
    // An abort-resume drops the socket through the base Disconnect, without QUIT and without
    // Cancel.
    OnAbortResume = [this](TComponent* sender) { AbortResume(sender); };
}

TCVNNTP::~TCVNNTP() = default;

void TCVNNTP::SetAttachFilePath(const std::string& path) {
    // The same folder goes to the part store that writes the files and, through Extractor, to the
    // folder shown in the extraction lines.
    attachFilePath_ = AttachFolder(path);
    partFolder_.SetFolder(attachFilePath_);
}

void TCVNNTP::SetNewsDir(const std::string& path) { newsDir_ = AttachFolder(path); }

void TCVNNTP::AbortResume(TComponent*) { TRaraduder::Disconnect(); }

void TCVNNTP::Connect() {
    // This is read inside the busy block so that OnConnect can fire after busy_ is released,
    // letting its handler call the operations.
    bool connected = false;
    {
        TBusyScope busy(busy_);
        TRaraduder::Connect();
        try {
            const std::string greeting = ReadLn();
            TransactionReply = greeting;
            const int number = RequireReplyNumber(greeting);
            // A 2xx greeting goes straight on, 4xx or 5xx other than 480 refuses, and 480 or 3xx
            // leads to the login. For example, 502 raises and 480 logs in.
            if (number >= 400 && number != 480) throw ESockError(kLoginFailed);
            if (IsContinueReply(number)) LoginAtConnect();
            // This goes through this class's Transaction, so a 480 to MODE READER still triggers
            // AUTHINFO.
            if (ModeReader) RequireReplyNumber(Transaction("MODE READER"));
        } catch (...) {
            TRaraduder::Disconnect();
            throw;
        }
        connected = Connected;
    }
    if (connected && OnConnect) OnConnect(this);
}

void TCVNNTP::FailAuthentication() {
    if (OnAuthenticationFailed) OnAuthenticationFailed(this);
    throw NNTPError(kAuthenticationFailed);
}

// When either value is empty, a handler may fill them in and set handled; without a handler, or
// when it leaves handled false, authentication fails.
void TCVNNTP::EnsureCredentials() {
    if (UserId.empty() || Password.empty()) {
        bool handled = false;
        if (OnAuthenticationNeeded) OnAuthenticationNeeded(handled);
        if (!handled) FailAuthentication();
    }
    // Both values end up on command lines, where a CR or LF would start another command.
    RefuseHeaderLineBreaks(UserId);
    RefuseHeaderLineBreaks(Password);
}

// Uses the base Transaction so that a 480 here cannot recurse into AuthInfo. For example, USER 381
// and then PASS 281 succeeds, a USER reply of 281 skips PASS, and a final reply of 300 or more
// fails.
void TCVNNTP::LoginAtConnect() {
    EnsureCredentials();
    int number = RequireReplyNumber(TRaraduder::Transaction("USER " + UserId));
    if (number >= 400 && number != 480) throw ESockError(kLoginFailed);
    if (IsContinueReply(number)) number = RequireReplyNumber(TRaraduder::Transaction("PASS " + Password));
    if (number >= 300) FailAuthentication();
}

// Uses the base Transaction to avoid recursing on 480. Only a final 281 counts, so a USER reply of
// 281 succeeds without PASS, and 482 fails.
void TCVNNTP::AuthInfo() {
    EnsureCredentials();
    int number = RequireReplyNumber(TRaraduder::Transaction("AUTHINFO USER " + UserId));
    if (number == 381) number = RequireReplyNumber(TRaraduder::Transaction("AUTHINFO PASS " + Password));
    // 481 to wrong credentials must end here, not start the login again.
    if (number != 281) FailAuthentication();
}

void TCVNNTP::ReselectGroup() {
    if (CurrentGroup.empty() && !OnGroupSelectRequired) throw Exception(kNoGroupSelected);
    // While busy_ is set, SetGroup and any calls from the handler would return at once, so busy_
    // is cleared here and the scope restores it.
    TScopedValue<bool> lifted(busy_, false);
    bool handled = false;
    if (OnGroupSelectRequired) OnGroupSelectRequired(handled);
    if (!handled && CurrentGroup.empty()) throw Exception(kNoGroupSelected);
    // If a handler set handled but left no group, nothing is selected here and Transaction sends
    // the command again.
    if (CurrentGroup.empty()) return;
    // A GROUP answered 412 in turn fails as an invalid group instead of recursing.
    TScopedValue<bool> reselecting(reselecting_, true);
    SetGroup(CurrentGroup);
}

std::string TCVNNTP::Transaction(const std::string& command) {
    // Clearing the flag per command keeps an earlier cancel from counting against this one.
    Canceled = false;
    bool loggedIn = false;
    int reselections = 0;
    for (;;) {
        std::string reply = TRaraduder::Transaction(command);
        // Without a digit, ReplyNumber does not describe this reply, so the reply is returned
        // untouched.
        if (!StartsWithDigit(reply)) return reply;
        // A login is tried at most once per command, and a second 480 goes back to the caller.
        if (ReplyNumber == 480 && !loggedIn) {
            loggedIn = true;
            AuthInfo();
            continue;
        }
        if (ReplyNumber == 412 && !reselecting_) {
            // The post-increment lets three re-selections run: the counts go 0, 1 and 2 for the
            // first three 412 replies, and the fourth reply of 412 raises.
            if (reselections++ == kMaxReselections) throw Exception(kNoGroupSelected);
            ReselectGroup();
            continue;
        }
        return reply;
    }
}

void TCVNNTP::Disconnect() {
    // A walk that is running is cancelled first, and QUIT goes through the base Transaction so
    // that the 480 and 412 handling stays out.
    if (busy_) Cancel();
    if (Connected) {
        try {
            TRaraduder::Transaction("QUIT");
        } catch (const Exception&) {
            // The connection is closed below either way.
        }
    }
    TRaraduder::Disconnect();
}

void TCVNNTP::Abort() { Cancel(); }

void TCVNNTP::SetGroup(const std::string& name) {
    if (busy_) return;
    TBusyScope busy(busy_);
    // In local mode the name is only recorded and the range is reset to 0..0, with no server
    // contact and no OnGroupSelect.
    if (CacheMode == TCacheMode::cmLocal) {
        CurrentGroup = name;
        LoArticle = 0;
        HiArticle = 0;
        return;
    }
    RefuseHeaderLineBreaks(name);
    CertifyConnect();
    const std::string reply = Transaction("GROUP " + name);
    // Anything above 299 counts as an invalid group, including 411 and a 412 received while
    // re-selecting.
    if (RequireReplyNumber(reply) > 299) throw NNTPError(kInvalidGroup);
    CurrentGroup = name;
    const std::string line = WithoutLineEnd(reply);
    // The reply is "211 count first last name", so "211 1234 3000 4233 misc.test" gives LoArticle
    // 3000 and HiArticle 4233, and a non-number gives 0.
    LoArticle = StrToIntDef(NthWord(line, ' ', 3), 0);
    HiArticle = StrToIntDef(NthWord(line, ' ', 4), 0);
    if (OnGroupSelect) OnGroupSelect(this);
}

// The cap is chosen by which object the list is, so Body and any list outside these members get
// MaxBodyBytes.
std::int64_t TCVNNTP::CapFor(const TStringList& list) const {
    if (&list == &GroupList) return MaxGroupListBytes;
    if (&list == &OverviewList) return MaxOverviewBytes;
    if (&list == &Header) return MaxHeaderBytes;
    return MaxBodyBytes;
}

bool TCVNNTP::ReadTillDot(TStringList& list, const std::string& command) {
    BytesRecvd = 0;
    list.Clear();
    // With an empty command, ReplyNumber still holds the reply read earlier, as after ARTICLE in
    // GetArticle.
    if (!command.empty()) RequireReplyNumber(Transaction(command));
    if (ReplyNumber >= 300) return false;
    const std::int64_t cap = CapFor(list);
    const bool groups = &list == &GroupList;
    std::int64_t bytes = 0;
    for (;;) {
        const std::string raw = ReadCountedLine();
        const std::string line = WithoutLineEnd(raw);
        if (line == ".") break;
        // With an overhead of 64, a 36-byte raw line counts as 100.
        bytes += static_cast<std::int64_t>(raw.size()) + kKeptLineOverhead;
        // Past the cap, lines are still read up to "." and dropped, so the connection stays in
        // step; only then is the list cleared and the error raised.
        if (bytes > cap) continue;
        list.Add(line);
        // Group lines read "name last first flag", so "misc.test 4233 3000 y" fires with
        // ("misc.test", 3000, 4233, true).
        if (groups && OnGroupListUpdate)
            OnGroupListUpdate(NthWord(line, ' ', 1), StrToIntDef(NthWord(line, ' ', 3), 0),
                              StrToIntDef(NthWord(line, ' ', 2), 0),
                              NthWord(line, ' ', 4) == "y" || NthWord(line, ' ', 4) == "F");
    }
    if (bytes > cap) {
        list.Clear();
        throw NNTPError(kFetchFailed);
    }
    // Every list that is read ends with this entry, which UndoDotStuffing and the loops bounded by
    // Count - 1 expect.
    list.Add(".");
    return true;
}

std::string TCVNNTP::ReadCountedLine() {
    std::string raw = ReadAnswerLine(*this);
    // BytesRecvd goes up by one per line, not by the line's size.
    ++BytesRecvd;
    if (OnPacketRecvd) OnPacketRecvd(this);
    return raw;
}

void TCVNNTP::GetGroupList() {
    if (busy_) return;
    TBusyScope busy(busy_);
    if (CacheMode == TCacheMode::cmLocal) return;
    CertifyConnect();
    if (!ReadTillDot(GroupList, "LIST")) throw NNTPError(kFetchFailed);
}

void TCVNNTP::GetArticleList(bool all, int first) {
    if (busy_) return;
    TBusyScope busy(busy_);
    // With LoArticle 3000, a first of 2500 starts at 3000 and a first of 3500 starts at 3500; all
    // always starts at LoArticle.
    const int start = all || first < LoArticle ? LoArticle : first;
    if (CacheMode == TCacheMode::cmLocal) return;
    CertifyConnect();
    if (ReadTillDot(OverviewList, "XOVER " + std::to_string(start) + "-" + std::to_string(HiArticle))) {
        // Each overview line except the closing "." replaces Header with its fields, so a handler
        // must read Header during OnHeaderList.
        for (int i = 0; i + 1 < OverviewList.Count(); ++i) {
            OverviewLineToHeader(OverviewList[i], Header);
            if (OnHeaderList) OnHeaderList(this);
        }
        return;
    }
    // If XOVER is refused, HEAD is sent for each number. A refused HEAD, such as 423 for a missing
    // article, leaves Header cleared and fires no event. If start is above HiArticle, nothing is
    // sent.
    for (long long number = start; number <= HiArticle; ++number) {
        // Transaction clears Canceled, so an abort is seen between the commands.
        if (Canceled) AbortEnding(kWalkCanceled);
        if (ReadTillDot(Header, "HEAD " + std::to_string(number)) && OnHeaderList) OnHeaderList(this);
    }
}

void TCVNNTP::GetArticleHeader(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    if (!ReadTillDot(Header, "HEAD " + std::to_string(number))) throw NNTPError(kFetchFailed);
    // The article number is stored as an "ArtId" line in Header for the header record to read.
    Header.SetValue("ArtId", std::to_string(number));
    CurrentArticle = number;
    if (OnHeader) OnHeader(this);
}

void TCVNNTP::GetArticleBody(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    if (!ReadTillDot(Body, "BODY " + std::to_string(number))) throw NNTPError(kFetchFailed);
    UndoDotStuffing(Body);
    CurrentArticle = number;
    if (OnBody) OnBody(this);
}

// A reply above 298 is refused, and 423 first fires OnInvalidArticle. The line that ends the
// header, whether empty or ".", is also added, which lets GetArticle tell a header-only article
// apart.
void TCVNNTP::ReadTillBlankLine(int number) {
    Header.Clear();
    const std::string reply = Transaction("ARTICLE " + std::to_string(number));
    const int replyNumber = RequireReplyNumber(reply);
    if (replyNumber > 298) {
        if (replyNumber == 423 && OnInvalidArticle) OnInvalidArticle(this);
        throw Exception("Artikel " + std::to_string(number) + " nicht abrufbar: " + WithoutLineEnd(reply));
    }
    BytesRecvd = 0;
    std::int64_t bytes = 0;
    for (;;) {
        const std::string raw = ReadCountedLine();
        const std::string line = WithoutLineEnd(raw);
        bytes += static_cast<std::int64_t>(raw.size()) + kKeptLineOverhead;
        // Once over the cap, even the empty line is dropped, so reading runs through the body up
        // to "." and the error leaves nothing unread.
        if (bytes > MaxHeaderBytes && line != ".") continue;
        if (bytes > MaxHeaderBytes) {
            Header.Clear();
            throw NNTPError(kFetchFailed);
        }
        Header.Add(line);
        if (line.empty() || line == ".") return;
    }
}

void TCVNNTP::GetArticle(int number) {
    if (busy_) return;
    TBusyScope busy(busy_);
    CertifyConnect();
    ReadTillBlankLine(number);
    // BytesTotal takes the article's Lines value, or 0 when it is missing or not a number.
    BytesTotal = StrToIntDef(Header.GetValue("Lines"), 0);
    if (Header.Count() > 0 && Header[Header.Count() - 1] == ".") {
        // An article of header lines only: its "." is already read.
        Body.Clear();
        Body.Add(".");
    } else if (!ReadTillDot(Body, "")) {
        throw NNTPError(kFetchFailed);
    }
    // The extraction undoes the stuffing of what it decodes itself.
    if (ParseAttachments) ExtractAttachments();
    UndoDotStuffing(Body);
    Header.SetValue("ArtId", std::to_string(number));
    CurrentArticle = number;
    if (OnArticle) OnArticle(this);
}

TNewsAttachmentExtractor TCVNNTP::Extractor() {
    // A new extractor is made per call, with its decode events passed on to this component's
    // events, with this as the sender.
    TNewsAttachmentExtractor extractor(partFolder_, attachFilePath_);
    extractor.OnDecodeStart = [this](std::string& name) {
        if (OnDecodeStart) OnDecodeStart(name);
    };
    extractor.OnDecodeEnd = [this] {
        if (OnDecodeEnd) OnDecodeEnd(this);
    };
    return extractor;
}

void TCVNNTP::ExtractAttachments() {
    // Attachments then lists only the files of this article.
    Attachments.Clear();
    const std::string type = UnfoldedHeaderValue(Header, "Content-Type");
    const std::string boundary = BoundaryParameter(type);
    // Both "multipart" in the unfolded Content-Type and a boundary parameter are needed; otherwise
    // the body is searched for uuencoded blocks.
    if (ContainsText(type, "multipart") && !boundary.empty())
        ExtractMultipart(boundary);
    else
        ExtractEmbedded();
}

void TCVNNTP::ExtractEmbedded() { Extractor().ExtractEmbedded(Body, Attachments); }

void TCVNNTP::ExtractMultipart(const std::string& boundary) {
    Extractor().ExtractMultipart(Body, boundary, Attachments);
}

// The header, an empty line and the body are each dot-stuffed, with embedded line breaks split
// into lines. Each file then follows as a uuencoded block under the file-name part of its path.
std::string TCVNNTP::ComposeArticle() const {
    std::string text;
    AppendDotStuffed(text, SplitEmbeddedLineBreaks(PostHeader).Text());
    text += "\r\n\r\n";
    AppendDotStuffed(text, SplitEmbeddedLineBreaks(PostBody).Text());
    for (int i = 0; i < PostAttachments.Count(); ++i) {
        const std::string name = NamePart(PostAttachments[i]);
        // The name goes on the "begin" line, so a line break in it is refused.
        RefuseHeaderLineBreaks(name);
        TFileStream file(PostAttachments[i], fmOpenRead);
        TMemoryStream encoded;
        TCVUUProcessor processor;
        processor.Method = UUMethods::uuCode;
        processor.InputStream = &file;
        processor.OutputStream = &encoded;
        processor.Encode();
        text += "\r\n\r\nbegin 666 " + name + "\r\n";
        // A line of 14 bytes encodes with a leading ".": it must not end the article.
        AppendDotStuffed(text, std::string_view(reinterpret_cast<const char*>(encoded.Memory()),
                                                static_cast<std::size_t>(encoded.Size())));
        text += "end\r\n\r\n\r\n";
    }
    return text;
}

void TCVNNTP::Post() {
    const std::string article = ComposeArticle();
    // Anything but 340 means the article must not follow: its lines would run as commands.
    if (RequireReplyNumber(Transaction("POST")) != 340) throw NNTPError(kWriteFailed);
    // Streamed, as an article of any size must be: a single Write takes less than 64 KiB.
    TMemoryStream data;
    data.WriteBuffer(article.data(), article.size());
    SendStream(data);
    // The "." goes through the base Transaction, so the 480 and 412 handling cannot send it twice;
    // a reply such as 441 fails the post.
    if (RequireReplyNumber(TRaraduder::Transaction(".")) > 299) throw NNTPError(kWriteFailed);
}

void TCVNNTP::PostArticle() {
    if (busy_) return;
    TBusyScope busy(busy_);
    // These are reset so that a failure before any reply, such as a missing file, reports number 0
    // and an empty text to OnPostFailed.
    TransactionReply.clear();
    ReplyNumber = 0;
    try {
        CertifyConnect();
        Post();
    } catch (...) {
        if (OnPostFailed) {
            const std::uint16_t number = StartsWithDigit(TransactionReply) ? static_cast<std::uint16_t>(ReplyNumber) : 0;
            OnPostFailed(this, number, WithoutLineEnd(TransactionReply));
        }
        throw;
    }
    if (OnPosted) OnPosted(this);
}

}  // namespace cvwire
