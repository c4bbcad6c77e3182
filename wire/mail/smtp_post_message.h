#pragma once

#include <string>

#include "rtl/string_list.h"

namespace cvwire {

// The message TCVSMTP sends. Recipient lines may be a bare address, a name and
// an address in angle brackets, or a label, a colon and an address.
class TPostMessage {
public:
    std::string FromAddress;
    std::string FromName;
    TStringList ToAddress;
    TStringList ToCarbonCopy;
    TStringList ToBlindCarbonCopy;
    TStringList Body;
    TStringList Attachments;  // file paths
    std::string Subject;
    std::string LocalProgram;  // "X-Mailer"
    std::string Date;          // sent as given; none is generated
    std::string ReplyTo;
};

}  // namespace cvwire
