#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "rtl/component.h"
#include "rtl/export.h"

namespace cvwire {

// Converts text to and from the URL form encoding: blank as "+", letters and
// digits as they are, every other byte as "%" and two upper-case hex digits.
// A failed conversion is reported through OnError and yields the input unchanged.
class CVWIRE_API TCVURL : public TComponent {
public:
    using TOnErrorEvent =
        std::function<void(TComponent* sender, const std::string& operation, const std::string& errMsg)>;

    explicit TCVURL(TComponent* owner = nullptr);
    ~TCVURL() override;

    std::string InputString;
    TOnErrorEvent OnError;

    std::string EncodeString() { return URLEncode(InputString); }
    std::string DecodeString() { return URLDecode(InputString); }

    std::string URLEncode(std::string_view text);
    std::string URLDecode(std::string_view text);

private:
    template <typename Convert>
    std::string Guarded(std::string_view text, const char* operation, Convert convert);
};

}  // namespace cvwire
