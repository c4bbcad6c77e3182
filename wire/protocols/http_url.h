#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// Where a URL sends the HTTP component.
struct THttpTarget {
    std::string URL;   // the URL, with "/" appended when it named no path
    std::string Path;  // from the first "/" after the host on; "/" at least
    std::string Host;
    int Port = 80;
};

// Reads url the way the HTTP component does. A URL without a host keeps host,
// and one without a scheme or port keeps port (0 counts as 80). The scheme
// picks the port: gopher 70, ftp 21, anything else 80; "host:port" overrides.
// Raises Exception "Leere URL", "HTTP Secure Socket is not supported" and
// "Ungültiges Zeichen in URL oder Kopfzeile" (CR, LF or NUL), and
// EConvertError for a port that is not a number from 1 to 65535.
CVWIRE_API THttpTarget ParseHttpUrl(std::string_view url, std::string_view host, int port);

// The host as the Host field and composed URLs name it: ":port" follows
// unless the port is 80 (RFC 7230, section 5.4).
CVWIRE_API std::string HostAndPort(std::string_view host, int port);

// A redirection target without any "/" names a document on the host that
// redirected: "http://" + host[:port] + "/" + url. Others stay as they are.
CVWIRE_API std::string CompleteRedirectUrl(const std::string& url, std::string_view host, int port);

}  // namespace cvwire
