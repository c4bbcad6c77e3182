/*
 * Runs each HTTP request as a series of single connect-send-receive-disconnect rounds. The verb
 * methods set Command, URL and data, then call HTTPConnect. HTTPConnect parses the URL, builds
 * RequestHeader and runs ExchangeOnce, repeating while a reply names a Location to follow, up to
 * kMaxRequestsPerCall rounds. RemoveHeader reads the reply header into Header and the reply
 * fields, dropping interim replies; ReceiveBody then reads the body, bounded by Content-Length and
 * MaxBodySize. sendCredentials_ turns off once a round targets another host or port, and the
 * cookie goes only to the server recorded in cookieHost_.
 */
#include "protocols/http_client.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "protocols/http_reply.h"
#include "protocols/http_url.h"
#include "rtl/compare_text.h"
#include "rtl/range_error.h"
#include "rtl/stream.h"
#include "socket/reply_deadline.h"
#include "socket/url_encoder.h"

namespace cvwire {
namespace {

// What SendBuffer takes in one call: its length is 16 bits, 0 meaning "up to the NUL".
constexpr std::size_t kSendPiece = 65535;
// The capture operations count in int.
constexpr std::int64_t kMaxCaptureLimit = std::numeric_limits<int>::max();

// These are the codes whose Location is followed: 300 to 303, 307 and 308, but not 304 to 306.
bool FollowsLocation(int code) { return (code >= 300 && code <= 303) || code == 307 || code == 308; }

}  // namespace

HTTPException::~HTTPException() = default;

TCVHTTP::TCVHTTP(TComponent* owner) : TRaraduder(owner) {}

TCVHTTP::~TCVHTTP() = default;

void TCVHTTP::HTTPConnect() {
    // These are cleared on every call so that a failure before the first reply does not leave the
    // previous call's values.
    Location.clear();
    ReplyCookie.clear();
    sendCredentials_ = true;
    std::string askedHost;
    int askedPort = 0;
    // Every round counts, so that a cycle of redirections ends too.
    for (int requests = 0;; ++requests) {
        // The check comes before parsing, so with a cycle between two URLs the 21st round raises
        // and names the URL it would have asked.
        if (requests == kMaxRequestsPerCall) throw Exception("Zu viele Weiterleitungen: " + URL);
        ParseURL();
        if (requests == 0) {
            askedHost = Host;
            askedPort = Port;
            // The cookie set by hand belongs to the server asked first.
            cookieHost_.emplace(Host, Port);
        } else if (!SameText(Host, askedHost) || Port != askedPort) {
            // The credentials were meant for the server that was asked.
            sendCredentials_ = false;
        }
        AssembleHTTPHeader();
        if (OnAboutToSend) OnAboutToSend(this);
        const bool follow = ExchangeOnce();
        // Every code from 300 to 398 reaches OnRedirect, even when ExchangeOnce found no Location
        // to follow.
        if (ReplyNumber >= 300 && ReplyNumber <= 398) {
            // A cookie set by the redirecting reply becomes the one sent next, and cookieHost_
            // moves to the server that set it.
            if (!ReplyCookie.empty()) {
                HeaderInfo.Cookie = CookieNameValue(ReplyCookie);
                cookieHost_.emplace(Host, Port);
            }
            bool handled = false;
            if (OnRedirect) OnRedirect(handled);
            // A handled redirection ends the call, leaving the reply as it stands.
            if (handled) return;
            // When the Location is followed, URL already holds it, because ExchangeOnce assigned
            // it.
            URL = CompleteRedirectUrl(URL, Host, Port);
        }
        // This fires after ExchangeOnce has disconnected, and after OnFailure, since 401 is at or
        // above 400.
        if (ReplyNumber == 401 && OnAuthenticationNeeded) OnAuthenticationNeeded(this);
        // A reply that names no new place would only be asked again.
        if (!follow) return;
    }
}

bool TCVHTTP::ExchangeOnce() {
    bool follow = false;
    try {
        Connect();
        SendHTTP();
        // ReplyNumber is reset so that a header read that raises leaves 0, not the previous
        // round's code.
        ReplyNumber = 0;
        RemoveHeader();
        // A server that closed before any status line raises, rather than being reported through
        // OnFailure.
        if (!hasStatusLine_) throw Exception("Keine Antwort vom Server");
        ReceiveBody();
        if (IsSuccessCode(ReplyNumber)) {
            if (OnSuccess) OnSuccess(this, Command);
            StatusMessage(2, "Transaktion erfolgreich");
        } else if (ReplyNumber >= 400 || ReplyNumber < 200) {
            if (OnFailure) OnFailure(this, Command);
        } else if (FollowsLocation(ReplyNumber) && !Location.empty()) {
            URL = Location;
            // See other (RFC 7231, 6.4.4): the answer is fetched, nothing is sent again.
            if (ReplyNumber == 303 && Command != CmdType::CmdHEAD) Command = CmdType::CmdGET;
            follow = true;
        }
    } catch (...) {
        try {
            Disconnect();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    Disconnect();
    return follow;
}

void TCVHTTP::ParseURL() {
    THttpTarget target = ParseHttpUrl(URL, Host, Port);
    URL = std::move(target.URL);
    Path = std::move(target.Path);
    Host = std::move(target.Host);
    Port = target.Port;
}

void TCVHTTP::AssembleHTTPHeader() {
    THttpRequestParts parts;
    parts.Command = Command;
    // Through a proxy the request line carries the whole URL; sent directly, it carries only the
    // path.
    parts.ViaProxy = !Proxy.empty();
    parts.Target = parts.ViaProxy ? URL : Path;
    parts.Host = Host;
    parts.Port = Port;
    parts.Info = HeaderInfo;
    parts.SendCredentials = sendCredentials_;
    // The cookie is sent only when this round's host and port match cookieHost_. A redirect from
    // port 80 to 8080 on the same host therefore drops it.
    parts.SendCookie = cookieHost_ && SameText(Host, cookieHost_->first) && Port == cookieHost_->second;
    parts.DestinationURI = DestinationURI;
    // Only commands that carry data announce a Content-Length. In OutputFileMode it is the file's
    // size, not the length of its name.
    if (CarriesData(Command)) parts.ContentLength = DataSize();
    AssembleRequestHeader(parts, RequestHeader);
}

std::int64_t TCVHTTP::DataSize() {
    if (!OutputFileMode) return static_cast<std::int64_t>(SendData.size());
    // A missing data file raises here, before anything has been sent.
    TFileStream file(SendData, fmOpenRead);
    return file.Size();
}

void TCVHTTP::RemoveHeader() {
    // The fields are cleared before reading and assigned only at the end, so a header that raises
    // partway leaves none from the previous round.
    BytesTotal = 0;
    ReplyCookie.clear();
    Location.clear();
    std::unique_ptr<TFileStream> file;
    // In OutputFileMode the header goes to the file named by Header, recreated each round.
    if (OutputFileMode) file = std::make_unique<TFileStream>(Header, fmCreate);
    else Header.clear();
    THttpReplyHeader reply;
    TReplyDeadline deadline(*this);
    bool ended = false;
    int interimReplies = 0;
    while (!ended) {
        std::string line;
        try {
            line = ReadLn();
        } catch (const ERangeError&) {
            // One line longer than the socket's buffer.
            throw Exception(kHeaderTooLong);
        }
        ended = reply.TakeLine(line);
        // A changed interim count means the lines so far belonged to a 1xx reply. The stored
        // header is emptied, and this line is not kept.
        if (reply.InterimReplies != interimReplies) {
            // Header holds the final reply only.
            interimReplies = reply.InterimReplies;
            if (file) file->SetSize(0);
            else Header.clear();
            continue;
        }
        if (file) file->WriteBuffer(line.data(), line.size());
        else Header += line;
    }
    ReplyNumber = reply.ReplyNumber;
    Location = reply.Location;
    ReplyCookie = reply.ReplyCookie;
    BytesTotal = reply.BytesTotal;
    contentLength_ = reply.ContentLength;
    hasStatusLine_ = reply.HasStatusLine();
}

// With a Content-Length the body ends there: a server that keeps the
// connection open (a keep-alive proxy) would otherwise hold the call until it
// gives up. A reply to HEAD has no body whatever its Content-Length says.
void TCVHTTP::ReceiveBody() {
    // HEAD forces a length of 0 whatever Content-Length says.
    const std::optional<std::int64_t> length = Command == CmdType::CmdHEAD ? 0 : contentLength_;
    // A file is bounded by the disk; a string by MaxBodySize.
    const std::int64_t bound = InputFileMode ? -1 : std::min<std::int64_t>(MaxBodySize, kMaxCaptureLimit - 1);
    std::int64_t limit = BodyReadLimit(length, bound);
    // A limit the int capture count cannot hold becomes -1, which reads until the server closes.
    // CheckBodySize still compares what arrived with the length.
    if (limit > kMaxCaptureLimit) limit = -1;
    std::int64_t received = 0;
    if (InputFileMode && limit < 0) {
        CaptureFile(Body);
        TFileStream written(Body, fmOpenRead);
        received = written.Size();
    } else if (InputFileMode) {
        TFileStream file(Body, fmCreate);
        CaptureStream(file, static_cast<int>(limit));
        // Bytes past the limit are cut off: with a limit of 100 and 120 bytes captured, 100
        // remain.
        if (file.Size() > limit) file.SetSize(limit);
        received = file.Size();
    } else {
        CaptureString(Body, static_cast<int>(limit));
        // The same cut applies to the string, only when a limit is set.
        if (limit >= 0 && static_cast<std::int64_t>(Body.size()) > limit) Body.resize(static_cast<std::size_t>(limit));
        received = static_cast<std::int64_t>(Body.size());
    }
    try {
        // This raises when the received count falls short of the announced length or passes the
        // bound.
        CheckBodySize(length, bound, received);
    } catch (const Exception&) {
        // What came is not the reply the server announced.
        if (!InputFileMode) Body.clear();
        throw;
    }
}

void TCVHTTP::SendHTTP() {
    // The extra CR LF is the empty line that ends the request header.
    SendText(RequestHeader.Text() + "\r\n");
    if (!CarriesData(Command)) return;
    if (OutputFileMode) SendFile(SendData);
    else SendText(SendData);
}

void TCVHTTP::SendText(const std::string& text) {
    // For example, 150000 bytes go as 65535, 65535 and 18930. No piece is ever 0, which SendBuffer
    // would read up to a NUL. An empty text sends nothing.
    for (std::size_t at = 0; at < text.size(); at += kSendPiece)
        SendBuffer(text.data() + at, static_cast<std::uint16_t>(std::min(kSendPiece, text.size() - at)));
}

void TCVHTTP::Request(CmdType command, const std::string& url) {
    // All verb methods end here; those with data have already stored it in SendData.
    URL = url;
    Command = command;
    HTTPConnect();
}

void TCVHTTP::Options(const std::string& url) { Request(CmdType::CmdOPTIONS, url); }

void TCVHTTP::Get(const std::string& url) { Request(CmdType::CmdGET, url); }

void TCVHTTP::Post(const std::string& url, const std::string& data) {
    // In OutputFileMode the data is a file name and is never encoded.
    if (EncodePostData && !OutputFileMode) {
        TCVURL encoder(nullptr);
        SendData = encoder.URLEncode(data);
    } else {
        SendData = data;
    }
    Request(CmdType::CmdPOST, url);
}

void TCVHTTP::Put(const std::string& url, const std::string& data) {
    SendData = data;
    Request(CmdType::CmdPUT, url);
}

void TCVHTTP::Head(const std::string& url) { Request(CmdType::CmdHEAD, url); }

void TCVHTTP::Patch(const std::string& url, const std::string& data) {
    SendData = data;
    Request(CmdType::CmdPATCH, url);
}

void TCVHTTP::Delete(const std::string& url) { Request(CmdType::CmdDELETE, url); }

void TCVHTTP::Trace(const std::string& url, const std::string& data) {
    SendData = data;
    Request(CmdType::CmdTRACE, url);
}

void TCVHTTP::Copy(const std::string& url, const std::string& destination) {
    DestinationURI = destination;
    Request(CmdType::CmdCOPY, url);
}

void TCVHTTP::Move(const std::string& url, const std::string& destination) {
    DestinationURI = destination;
    Request(CmdType::CmdMOVE, url);
}

void TCVHTTP::Link(const std::string& url, const std::string& link) {
    DestinationURI = link;
    // Link and UnLink overwrite SendData with this name in every mode.
    SendData = "Send.dat";
    Request(CmdType::CmdLINK, url);
}

void TCVHTTP::UnLink(const std::string& url, const std::string& link) {
    DestinationURI = link;
    SendData = "Send.dat";
    Request(CmdType::CmdUNLINK, url);
}

void TCVHTTP::Wrapped(const std::string& url, const std::string& data) {
    SendData = data;
    Request(CmdType::CmdWRAPPED, url);
}

void TCVHTTP::Abort() {
    // Unlike TDeliveryClient::Abort this does not disconnect; the running round disconnects in
    // ExchangeOnce's handler as Cancel unwinds it.
    StatusMessage(8, "Abbrechen");
    WaitDone = true;
    Cancel();
}

}  // namespace cvwire
