#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

class TExStringList;

// The requests of the HTTP component, in this order (0-12).
enum class CmdType {
    CmdGET,
    CmdOPTIONS,
    CmdHEAD,
    CmdPOST,
    CmdPUT,
    CmdPATCH,
    CmdCOPY,
    CmdMOVE,
    CmdDELETE,
    CmdLINK,
    CmdUNLINK,
    CmdTRACE,
    CmdWRAPPED,
};

// Values for request header fields; empty ones are left out.
class CVWIRE_API THeaderInfo {
public:
    std::string LocalMailAddress;  // From
    std::string LocalProgram;      // User-Agent
    std::string Cookie;
    std::string Referer;
    std::string UserId;  // Basic credentials, sent when both are set
    std::string Password;
};

// What one request header is made of.
struct THttpRequestParts {
    CmdType Command = CmdType::CmdGET;
    std::string Target;  // the whole URL through a proxy, else the path
    std::string Host;
    int Port = 80;
    bool ViaProxy = false;
    THeaderInfo Info;
    bool SendCredentials = true;  // false once a redirect left the host that was asked
    bool SendCookie = true;       // false on a server the cookie does not belong to
    std::string DestinationURI;   // Copy, Move: URI-header; Link, UnLink: Link
    std::int64_t ContentLength = 0;
};

// The method word of the request line ("GET", ..., "WRAPPED").
CVWIRE_API const char* MethodWord(CmdType command);

// Requests that announce a Content-Length and send that many bytes of data.
CVWIRE_API bool CarriesData(CmdType command);

// "Basic " and the Base64 of user ":" password, on one line however long.
CVWIRE_API std::string BasicCredentials(std::string_view user, std::string_view password);

// Raises Exception "Ungültiges Zeichen in URL oder Kopfzeile" when value holds
// CR, LF or NUL, which would end a request line early and let the rest pose as
// further fields.
CVWIRE_API void RefuseLineBreaks(std::string_view value);

// Fills header (cleared first) with one request line per item: the request
// line, [Proxy-Connection], Host, the two Accept lines, User-Agent, From,
// Cookie, Referer, Authorization, Content-type, URI-header or Link,
// Content-Length. Raises what RefuseLineBreaks raises for any of the values.
CVWIRE_API void AssembleRequestHeader(const THttpRequestParts& parts, TExStringList& header);

}  // namespace cvwire
