#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mail/mail_part_store.h"
#include "mail/nntp_attachment_extractor.h"
#include "mail/nntp_post_record.h"
#include "rtl/exception.h"
#include "rtl/export.h"
#include "socket/ex_string_list.h"
#include "socket/raraduder.h"

namespace cvwire {

// cmLocal keeps SetGroup and the list operations off the server.
enum class TCacheMode { cmMixed, cmRemote, cmLocal };

using TGroupRetrievedEvent =
    std::function<void(const std::string& name, int firstArticle, int lastArticle, bool posting)>;

// What the news client raises for refusals of its own operations.
class CVWIRE_API NNTPError : public Exception {
public:
    using Exception::Exception;
    ~NNTPError() override;
};

// Reads and posts news articles (RFC 3977): optional USER/PASS login at
// connect, AUTHINFO USER/PASS whenever a command is answered 480, automatic
// re-selection of the current group on 412, the group list, overviews (XOVER,
// else HEAD per article), headers, bodies and whole articles with their
// uuencoded or MIME attachments extracted, and posting with uuencoded
// attachments. Credentials travel in clear; no TLS, SASL or yEnc.
// The operations do nothing while one of them runs (e.g. from an event).
class CVWIRE_API TCVNNTP : public TRaraduder {
public:
    static constexpr std::int64_t kDefaultMaxListBytes = 64ll * 1024 * 1024;
    static constexpr std::int64_t kDefaultMaxHeaderBytes = 1024 * 1024;

    explicit TCVNNTP(TComponent* owner = nullptr);
    ~TCVNNTP() override;

    std::string UserId;
    std::string Password;
    TCacheMode CacheMode = TCacheMode::cmMixed;
    bool ParseAttachments = false;
    // Sends MODE READER after the login, for servers that start in transit mode.
    bool ModeReader = false;
    // Bytes of a list (each line counted with 64 more, for what keeping it
    // costs) beyond which the rest is read and dropped, raising "Holen der
    // Daten fehlgeschlagen".
    std::int64_t MaxGroupListBytes = kDefaultMaxListBytes;
    std::int64_t MaxOverviewBytes = kDefaultMaxListBytes;
    std::int64_t MaxHeaderBytes = kDefaultMaxHeaderBytes;
    std::int64_t MaxBodyBytes = kDefaultMaxListBytes;

    TExStringList PostHeader;
    TExStringList PostBody;
    TStringList PostAttachments;
    TPostRecordType PostRecord{PostHeader};

    // Fires after a successful Connect (the socket base's OnConnect stays unset).
    TNotifyEvent OnConnect;
    TNotifyEvent OnGroupSelect;
    TGroupRetrievedEvent OnGroupListUpdate;
    THandlerEvent OnGroupSelectRequired;
    TNotifyEvent OnHeaderList;
    TNotifyEvent OnHeader;
    TNotifyEvent OnBody;
    TNotifyEvent OnArticle;
    THandlerEvent OnAuthenticationNeeded;
    TNotifyEvent OnAuthenticationFailed;
    TNotifyEvent OnPosted;
    TOnErrorEvent OnPostFailed;
    TNotifyEvent OnInvalidArticle;
    TVarFileNameEvent OnDecodeStart;
    TNotifyEvent OnDecodeEnd;
    // Declared for forms that set them; nothing fires them.
    TNotifyEvent OnGroupListCacheUpdate;
    TNotifyEvent OnHeaderListCacheUpdate;
    TNotifyEvent OnHeaderCacheUpdate;
    TNotifyEvent OnArticleCacheUpdate;
    TNotifyEvent OnBodyCacheUpdate;
    TNotifyEvent OnAbort;

    TExStringList Header;
    // The text as written (a leading ".." sent for "." is one dot again),
    // ending with the "." entry.
    TExStringList Body;
    TStringList Attachments;
    TStringList GroupList;
    TStringList OverviewList;
    TPostRecordType HeaderRecord{Header};
    std::string CurrentGroup;
    int LoArticle = 0;
    int HiArticle = 0;
    int CurrentArticle = 0;

    // Folders ending with "/" unless empty; extracted files go to AttachFilePath.
    const std::string& AttachFilePath() const { return attachFilePath_; }
    void SetAttachFilePath(const std::string& path);
    const std::string& NewsDir() const { return newsDir_; }
    void SetNewsDir(const std::string& path);

    // Connects, reads the greeting and logs in when it asks for it. Raises
    // ESockError "Anmeldung am Server ist fehlgeschlagen" for a refusing
    // greeting or USER reply, NNTPError "Die Authentifizierung ist
    // fehlgeschlagen", "Nicht verbunden", and what the socket base raises.
    void Connect() override;
    // QUIT when connected and idle; closes in every case.
    void Disconnect() override;
    void Abort() override;
    // A command and its reply, logging in on 480 (once) and re-selecting
    // CurrentGroup on 412 (at most three times, then Exception "Es ist keine
    // Gruppe ausgewählt"). An empty reply means the connection is gone.
    std::string Transaction(const std::string& command) override;

    // Raises NNTPError "Ungültige Gruppe".
    void SetGroup(const std::string& name);
    // Raises NNTPError "Holen der Daten fehlgeschlagen" when refused or too long.
    void GetGroupList();
    // Overviews from the first article (LoArticle when all or below it) to
    // HiArticle. Raises EAbortError when cancelled during the HEAD walk.
    void GetArticleList(bool all, int first);
    // These raise NNTPError "Holen der Daten fehlgeschlagen"; GetArticle raises
    // Exception "Artikel n nicht abrufbar: <reply>" for a refused ARTICLE.
    void GetArticleHeader(int number);
    void GetArticleBody(int number);
    void GetArticle(int number);
    // Raises NNTPError "Schreiben der Daten fehlgeschlagen", header errors
    // and file errors; fires OnPosted or OnPostFailed in every case.
    void PostArticle();

    // Clears list and, when the reply (to command, or the last one when
    // command is empty) is below 300, reads the lines up to "." into it.
    // False when refused.
    bool ReadTillDot(TStringList& list, const std::string& command);
    // ARTICLE n and its header lines up to the empty line into Header.
    void ReadTillBlankLine(int number);
    void ExtractAttachments();
    void ExtractEmbedded();
    void ExtractMultipart(const std::string& boundary);
    void Readfromcache() {}

private:
    void LoginAtConnect();
    void EnsureCredentials();
    // AUTHINFO USER/PASS through the socket base's Transaction.
    void AuthInfo();
    [[noreturn]] void FailAuthentication();
    void ReselectGroup();
    std::int64_t CapFor(const TStringList& list) const;
    // The next line of a multi-line answer, counted in BytesRecvd and
    // reported by OnPacketRecvd.
    std::string ReadCountedLine();
    std::string ComposeArticle() const;
    void Post();
    void AbortResume(TComponent* sender);
    TNewsAttachmentExtractor Extractor();

    bool busy_ = false;
    bool reselecting_ = false;
    std::string attachFilePath_;
    std::string newsDir_;
    TMailPartFolder partFolder_;
};

}  // namespace cvwire
