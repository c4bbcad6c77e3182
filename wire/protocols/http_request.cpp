/*
 * Builds the text lines of an HTTP/1.0 request header. AssembleRequestHeader first runs
 * RefuseLineBreaksIn over the string values. It then adds the request line from MethodWord, the
 * host, fixed Accept lines and the optional fields. The Authorization value comes from
 * BasicCredentials, and Content-Length appears only when CarriesData is true for the command.
 */
#include "protocols/http_request.h"

#include <algorithm>

#include "protocols/http_url.h"
#include "rtl/exception.h"
#include "rtl/stream.h"
#include "socket/ex_string_list.h"
#include "socket/uu_processor.h"

namespace cvwire {
namespace {

// In the order of CmdType.
constexpr const char* kMethodWords[] = {"GET",  "OPTIONS", "HEAD", "POST",   "PUT",   "PATCH",  "COPY",
                                        "MOVE", "DELETE",  "LINK", "UNLINK", "TRACE", "WRAPPED"};

// Port is an int and cannot hold a line break; these nine strings are the values
// AssembleRequestHeader puts into header lines.
void RefuseLineBreaksIn(const THttpRequestParts& parts) {
    const THeaderInfo& info = parts.Info;
    for (const std::string* value : {&parts.Target, &parts.Host, &parts.DestinationURI, &info.LocalMailAddress,
                                     &info.LocalProgram, &info.Cookie, &info.Referer, &info.UserId, &info.Password})
        RefuseLineBreaks(*value);
}

void AddWhenSet(TExStringList& header, const char* name, const std::string& value) {
    if (!value.empty()) header.Add(std::string(name) + ": " + value);
}

}  // namespace

void RefuseLineBreaks(std::string_view value) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end at it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw Exception("Ungültiges Zeichen in URL oder Kopfzeile");
}

// Indexes kMethodWords by the enum value, so the array must follow CmdType's order: CmdCOPY (6)
// gives "COPY".
const char* MethodWord(CmdType command) { return kMethodWords[static_cast<int>(command)]; }

bool CarriesData(CmdType command) {
    switch (command) {
        case CmdType::CmdPOST:
        case CmdType::CmdPUT:
        case CmdType::CmdPATCH:
        case CmdType::CmdLINK:
        case CmdType::CmdUNLINK:
        case CmdType::CmdTRACE:
        case CmdType::CmdWRAPPED:
            return true;
        default:
            return false;
    }
}

std::string BasicCredentials(std::string_view user, std::string_view password) {
    TMemoryStream in, out;
    // For user "u" and password "p", the encoded input is "u:p".
    const std::string pair = std::string(user) + ":" + std::string(password);
    in.WriteBuffer(pair.data(), pair.size());
    TCVUUProcessor processor;
    processor.Method = UUMethods::uuMime;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.Encode();
    // The encoder breaks its lines every 60 characters; the field needs one line.
    std::string encoded(reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
    encoded.erase(std::remove_if(encoded.begin(), encoded.end(), [](char c) { return c == '\r' || c == '\n'; }),
                  encoded.end());
    return "Basic " + encoded;
}

void AssembleRequestHeader(const THttpRequestParts& parts, TExStringList& header) {
    // Cleared before the check, so a refused value leaves header empty rather than half filled.
    header.Clear();
    RefuseLineBreaksIn(parts);
    const THeaderInfo& info = parts.Info;
    header.Add(std::string(MethodWord(parts.Command)) + " " + parts.Target + " HTTP/1.0");
    if (parts.ViaProxy) header.Add("Proxy-Connection: Keep-Alive");
    header.Add("Host: " + HostAndPort(parts.Host, parts.Port));
    header.Add("Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff");
    header.Add("Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript");
    AddWhenSet(header, "User-Agent", info.LocalProgram);
    AddWhenSet(header, "From", info.LocalMailAddress);
    if (parts.SendCookie) AddWhenSet(header, "Cookie", info.Cookie);
    AddWhenSet(header, "Referer", info.Referer);
    // Both user and password must be non-empty; either one alone sends no Authorization.
    if (parts.SendCredentials && !info.UserId.empty() && !info.Password.empty())
        header.Add("Authorization: " + BasicCredentials(info.UserId, info.Password));
    // Added for every command, including those that send no data.
    header.Add("Content-type: application/x-www-form-urlencoded");
    if (parts.Command == CmdType::CmdCOPY || parts.Command == CmdType::CmdMOVE)
        header.Add("URI-header: " + parts.DestinationURI);
    if (parts.Command == CmdType::CmdLINK || parts.Command == CmdType::CmdUNLINK)
        header.Add("Link: " + parts.DestinationURI);
    // Only commands for which CarriesData is true announce a length; a GET sends none even when
    // ContentLength is set.
    if (CarriesData(parts.Command)) header.Add("Content-Length: " + std::to_string(parts.ContentLength));
}

}  // namespace cvwire
