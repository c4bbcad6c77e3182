/*
 * Set refuses values with line breaks before writing the header line, and Number converts a header
 * value with StrToInt.
 */
#include "mail/nntp_post_record.h"

#include "mail/mail_header_values.h"
#include "rtl/convert.h"

namespace cvwire {

void TPostRecordType::Set(std::string_view name, std::string_view value) {
    RefuseHeaderLineBreaks(value);
    header_.SetValue(name, value);
}

int TPostRecordType::Number(std::string_view name) const { return StrToInt(header_.GetValue(name)); }

}  // namespace cvwire
