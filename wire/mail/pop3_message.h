#pragma once

#include <string>

#include "rtl/string_list.h"
#include "socket/ex_string_list.h"

namespace cvwire {

// The header summary TCVPOP3::GetSummary fills.
class TSummary {
public:
    std::string Subject;
    std::string From;
    std::string MessageId;
    int Bytes = 0;
    TExStringList Header;  // the header lines and the final "." line
};

// A message TCVPOP3::GetMailMessage retrieved.
class TMailMessage {
public:
    TExStringList Header;     // top-level header lines
    TStringList RawBody;      // body lines as received, without line ends
    TStringList Body;         // text body after parsing
    TStringList Attachments;  // names of the files written
    std::string ContentType;
    std::string From;
    std::string Subject;
    std::string MessageId;
    std::string Boundary;
};

}  // namespace cvwire
