#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"
#include "socket/ex_string_list.h"

namespace cvwire {

// Typed access to the lines of a news header it does not own. An empty value
// removes the line. The setters raise "Ungültiges Zeichen im Header" for a
// value with CR or LF; the integer getters raise EConvertError for a missing
// or non-numeric value.
class CVWIRE_API TPostRecordType {
public:
    explicit TPostRecordType(TExStringList& header) : header_(header) {}

    std::string PrFromAddress() const { return header_.GetValue("From"); }
    void SetPrFromAddress(std::string_view value) { Set("From", value); }
    std::string PrReplyTo() const { return header_.GetValue("ReplyTo"); }
    void SetPrReplyTo(std::string_view value) { Set("ReplyTo", value); }
    std::string PrSubject() const { return header_.GetValue("Subject"); }
    void SetPrSubject(std::string_view value) { Set("Subject", value); }
    std::string PrDistribution() const { return header_.GetValue("Distribution"); }
    void SetPrDistribution(std::string_view value) { Set("Distribution", value); }
    std::string PrAppName() const { return header_.GetValue("X-Newsreader"); }
    void SetPrAppName(std::string_view value) { Set("X-Newsreader", value); }
    std::string PrTimeDate() const { return header_.GetValue("Date"); }
    void SetPrTimeDate(std::string_view value) { Set("Date", value); }
    std::string PrNewsGroups() const { return header_.GetValue("Newsgroups"); }
    void SetPrNewsGroups(std::string_view value) { Set("Newsgroups", value); }

    int PrByteCount() const { return Number("Bytecount"); }
    int PrLineCount() const { return Number("Lines"); }
    int PrArticleId() const { return Number("ArtID"); }

private:
    void Set(std::string_view name, std::string_view value);
    int Number(std::string_view name) const;

    TExStringList& header_;
};

}  // namespace cvwire
