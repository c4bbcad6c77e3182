#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "protocols/http_request.h"
#include "rtl/exception.h"
#include "rtl/export.h"
#include "socket/ex_string_list.h"
#include "socket/raraduder.h"

namespace cvwire {

// Declared for applications; the component raises Exception for its own errors.
class CVWIRE_API HTTPException : public Exception {
public:
    using Exception::Exception;
    ~HTTPException() override;
};

using TResultEvent = std::function<void(TComponent* sender, CmdType cmd)>;

// An HTTP/1.0 client. One call parses the URL, composes the request, connects
// (to Proxy when set), sends the request and its data, reads the reply header
// and the body (up to its Content-Length, else until the server closes),
// reports through the events, disconnects, and follows redirections by doing
// all of it again. HTTPS, keep-alive, chunked and compressed bodies are not
// supported.
//
// Every request operation raises, besides the socket errors of TRaraduder
// (ESockError, EAbortError) and the conversion error of a bad port
// (EConvertError), Exception with "Leere URL", "HTTP Secure Socket is not
// supported", "Ungültiges Zeichen in URL oder Kopfzeile" (CR, LF or NUL in the
// URL, a HeaderInfo field or DestinationURI), "Keine Antwort vom Server" (closed
// before a status line), "Antwortkopf zu groß", and "Zu viele Weiterleitungen: "
// + URL (a call makes at most kMaxRequestsPerCall requests), "Antwort zu groß"
// (a body over MaxBodySize, which is dropped) and "Antwort unvollständig" (the
// server closed before the Content-Length arrived). Interim (1xx) replies are
// passed over. A final reply of 400 or above, or one without a readable code,
// raises nothing: OnFailure reports it. In OutputFileMode a missing data
// file raises EFOpenError. The connection is closed in every case.
class CVWIRE_API TCVHTTP : public TRaraduder {
public:
    static constexpr int kMaxRequestsPerCall = 20;
    static constexpr std::int64_t kDefaultMaxBodySize = 64ll * 1024 * 1024;

    explicit TCVHTTP(TComponent* owner);
    ~TCVHTTP() override;

    // Properties stored with the form.
    std::string Body = "Default.htm";  // the reply body, or the file for it (InputFileMode)
    std::string Header = "Head.txt";   // the reply header, or the file for it (OutputFileMode)
    THeaderInfo HeaderInfo;
    bool InputFileMode = false;
    bool OutputFileMode = false;  // data from the file named by the data argument, header to a file
    TNotifyEvent OnAboutToSend;
    // Bytes of a body kept in the Body string; a file target is not bounded.
    std::int64_t MaxBodySize = kDefaultMaxBodySize;
    TResultEvent OnSuccess;              // reply code 200-298
    TResultEvent OnFailure;              // reply code 400 or above, or none readable
    THandlerEvent OnRedirect;            // 300-398; Handled stops following
    TNotifyEvent OnAuthenticationNeeded;  // 401, after OnFailure and the disconnect

    // State of the request in progress.
    std::string URL;
    std::string Path;
    CmdType Command = CmdType::CmdGET;
    std::string SendData;  // the data, or its file name in OutputFileMode
    std::string DestinationURI;
    // Post URL-encodes its data, "=" and "&" included: form posts whose data
    // is already "name=value&..." set this to false.
    bool EncodePostData = true;
    TExStringList RequestHeader;
    std::string Location;
    std::string ReplyCookie;

    virtual void HTTPConnect();
    virtual void ParseURL();
    virtual void AssembleHTTPHeader();
    // Reads the reply header into Header and the fields above.
    virtual void RemoveHeader();
    virtual void SendHTTP();
    virtual void Options(const std::string& url);
    virtual void Get(const std::string& url);
    virtual void Post(const std::string& url, const std::string& data);
    virtual void Put(const std::string& url, const std::string& data);
    virtual void Head(const std::string& url);
    virtual void Patch(const std::string& url, const std::string& data);
    virtual void Delete(const std::string& url);
    virtual void Trace(const std::string& url, const std::string& data);
    virtual void Copy(const std::string& url, const std::string& destination);
    virtual void Move(const std::string& url, const std::string& destination);
    // Link and UnLink send SendData "Send.dat" (the text, or that file in
    // OutputFileMode) as the Content-Length announces it.
    virtual void Link(const std::string& url, const std::string& link);
    virtual void UnLink(const std::string& url, const std::string& link);
    // "WRAPPED " + path + " HTTP/1.0", with data like Put.
    virtual void Wrapped(const std::string& url, const std::string& data);

    // Ends the running call: WaitDone, then Cancel.
    void Abort() override;

private:
    void Request(CmdType command, const std::string& url);
    // One connect-send-receive-disconnect round; true when it took a Location to follow.
    bool ExchangeOnce();
    void ReceiveBody();
    // Sends text whole, NULs included, in pieces SendBuffer can take.
    void SendText(const std::string& text);
    std::int64_t DataSize();

    bool hasStatusLine_ = false;
    std::optional<std::int64_t> contentLength_;
    bool sendCredentials_ = true;
    // The server HeaderInfo.Cookie belongs to: the one asked, or the one that set it.
    std::optional<std::pair<std::string, int>> cookieHost_;
};

}  // namespace cvwire
