#include "protocols/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_support.h"
#include "rtl/exception.h"
#include "socket/ex_string_list.h"

using namespace cvwire;

namespace {

const char* const kAccept1 = "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff";
const char* const kAccept2 = "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript";
const char* const kContentType = "Content-type: application/x-www-form-urlencoded";

std::vector<std::string> Lines(const THttpRequestParts& parts) {
    TExStringList header;
    AssembleRequestHeader(parts, header);
    std::vector<std::string> lines;
    for (int i = 0; i < header.Count(); ++i) lines.push_back(header[i]);
    return lines;
}

THttpRequestParts PartsFor(CmdType command) {
    THttpRequestParts parts;
    parts.Command = command;
    parts.Target = "/a";
    parts.Host = "127.0.0.1";
    return parts;
}

}  // namespace

TEST(AssembleRequestHeader, PlainGetHasTheRequestLineHostAcceptsAndContentType) {
    EXPECT_EQ(Lines(PartsFor(CmdType::CmdGET)),
              (std::vector<std::string>{"GET /a HTTP/1.0", "Host: 127.0.0.1", kAccept1, kAccept2, kContentType}));
}

TEST(AssembleRequestHeader, EveryFieldInItsPlace) {
    THttpRequestParts parts = PartsFor(CmdType::CmdPOST);
    parts.Target = "http://origin:8080/a";
    parts.Host = "origin";
    parts.Port = 8080;
    parts.ViaProxy = true;
    parts.Info = {"me@example.org", "Tester/1.0", "session=1", "http://origin/", "Aladdin", "open sesame"};
    parts.ContentLength = 11;
    EXPECT_EQ(Lines(parts), (std::vector<std::string>{
                                "POST http://origin:8080/a HTTP/1.0",
                                "Proxy-Connection: Keep-Alive",
                                "Host: origin:8080",
                                kAccept1,
                                kAccept2,
                                "User-Agent: Tester/1.0",
                                "From: me@example.org",
                                "Cookie: session=1",
                                "Referer: http://origin/",
                                "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==",
                                kContentType,
                                "Content-Length: 11",
                            }));
}

TEST(AssembleRequestHeader, EachCommandsMethodAndExtraLines) {
    const struct {
        CmdType command;
        const char* requestLine;
        std::vector<std::string> extra;  // after Content-type
    } cases[] = {
        {CmdType::CmdGET, "GET /a HTTP/1.0", {}},
        {CmdType::CmdOPTIONS, "OPTIONS /a HTTP/1.0", {}},
        {CmdType::CmdHEAD, "HEAD /a HTTP/1.0", {}},
        {CmdType::CmdPOST, "POST /a HTTP/1.0", {"Content-Length: 7"}},
        {CmdType::CmdPUT, "PUT /a HTTP/1.0", {"Content-Length: 7"}},
        {CmdType::CmdPATCH, "PATCH /a HTTP/1.0", {"Content-Length: 7"}},
        {CmdType::CmdCOPY, "COPY /a HTTP/1.0", {"URI-header: /b"}},
        {CmdType::CmdMOVE, "MOVE /a HTTP/1.0", {"URI-header: /b"}},
        {CmdType::CmdDELETE, "DELETE /a HTTP/1.0", {}},
        {CmdType::CmdLINK, "LINK /a HTTP/1.0", {"Link: /b", "Content-Length: 7"}},
        {CmdType::CmdUNLINK, "UNLINK /a HTTP/1.0", {"Link: /b", "Content-Length: 7"}},
        {CmdType::CmdTRACE, "TRACE /a HTTP/1.0", {"Content-Length: 7"}},
        {CmdType::CmdWRAPPED, "WRAPPED /a HTTP/1.0", {"Content-Length: 7"}},
    };
    for (const auto& c : cases) {
        THttpRequestParts parts = PartsFor(c.command);
        parts.DestinationURI = "/b";
        parts.ContentLength = 7;
        std::vector<std::string> expected{c.requestLine, "Host: 127.0.0.1", kAccept1, kAccept2, kContentType};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Lines(parts), expected) << c.requestLine;
    }
}

TEST(AssembleRequestHeader, CredentialsOnlyWithBothPartsAndWhileAllowed) {
    const struct {
        const char* user;
        const char* password;
        bool allowed;
        bool sent;
    } cases[] = {
        {"user", "pw", true, true},
        {"user", "", true, false},
        {"", "pw", true, false},
        {"user", "pw", false, false},
    };
    for (const auto& c : cases) {
        THttpRequestParts parts = PartsFor(CmdType::CmdGET);
        parts.Info.UserId = c.user;
        parts.Info.Password = c.password;
        parts.SendCredentials = c.allowed;
        TExStringList header;
        AssembleRequestHeader(parts, header);
        EXPECT_EQ(header.IndexOfName("Authorization") >= 0, c.sent) << c.user << ":" << c.password;
    }
}

TEST(BasicCredentials, LongPairsStayOnOneLine) {
    // 45 bytes fill one line of the encoder; these take two and three.
    for (const std::size_t length : {44u, 45u, 46u, 60u, 100u}) {
        const std::string user = "u";
        const std::string password(length - 2, 'p');
        const std::string field = BasicCredentials(user, password);
        ASSERT_EQ(field.rfind("Basic ", 0), 0u);
        const std::string encoded = field.substr(6);
        EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos) << length;
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4) << length;
        EXPECT_EQ(DecodeBase64(encoded), user + ":" + password) << length;
    }
}

TEST(AssembleRequestHeader, RefusesLineBreaksInEveryValue) {
    using Setter = void (*)(THttpRequestParts&, const std::string&);
    const struct {
        const char* name;
        Setter set;
    } fields[] = {
        {"target", [](THttpRequestParts& p, const std::string& v) { p.Target = v; }},
        {"host", [](THttpRequestParts& p, const std::string& v) { p.Host = v; }},
        {"destination", [](THttpRequestParts& p, const std::string& v) { p.DestinationURI = v; }},
        {"mail address", [](THttpRequestParts& p, const std::string& v) { p.Info.LocalMailAddress = v; }},
        {"program", [](THttpRequestParts& p, const std::string& v) { p.Info.LocalProgram = v; }},
        {"cookie", [](THttpRequestParts& p, const std::string& v) { p.Info.Cookie = v; }},
        {"referer", [](THttpRequestParts& p, const std::string& v) { p.Info.Referer = v; }},
        {"user", [](THttpRequestParts& p, const std::string& v) { p.Info.UserId = v; }},
        {"password", [](THttpRequestParts& p, const std::string& v) { p.Info.Password = v; }},
    };
    for (const auto& field : fields) {
        for (const std::string& bad : {std::string("x\r\nX-Injected: 1"), std::string("x\ny"), std::string("x\ry"),
                                       std::string("x\0y", 3)}) {
            THttpRequestParts parts = PartsFor(CmdType::CmdCOPY);
            parts.Info.UserId = "user";
            parts.Info.Password = "pw";
            field.set(parts, bad);
            TExStringList header;
            header.Add("left over");
            try {
                AssembleRequestHeader(parts, header);
                ADD_FAILURE() << field.name << ": nothing raised";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Ungültiges Zeichen in URL oder Kopfzeile") << field.name;
            }
            EXPECT_EQ(header.Count(), 0) << field.name;
        }
    }
}
