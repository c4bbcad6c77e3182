// Arbitrary query strings through the upload's parsing and validation: what
// is accepted must be what the list and the page can carry.
#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "ranking_service/query_fields.h"
#include "ranking_service/ranking_list.h"
#include "ranking_service/submission.h"

namespace {

// Casting to unsigned char keeps bytes 0x80 and above, which are negative as plain char on many
// platforms, from counting as control characters.
bool HasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    const auto fields = ranking::QueryFields::Parse(query);
    if (!fields) return 0;
    const auto validated = ranking::ValidateSubmission(*fields);
    const auto* submission = std::get_if<ranking::Submission>(&validated);
    if (!submission) {
        // A query that parses but is refused must still carry a non-empty reason. Only a
        // Submission goes on to the field checks.
        fuzz::Check(!std::get<ranking::Refusal>(validated).text.empty());
        return 0;
    }
    fuzz::Check(!submission->nick.empty() && submission->nick.size() <= ranking::kMaxNickBytes);
    fuzz::Check(!submission->password.empty() && !submission->overclock.empty());
    // Each text field must hold no byte below 0x20, and must hold no ';' once passed through
    // ListField.
    for (const std::string* text : {&submission->nick, &submission->cpu, &submission->clock, &submission->overclock,
                                    &submission->homepage, &submission->mail})
        fuzz::Check(!HasControl(*text) && ranking::ListField(*text).find(';') == std::string::npos);
    return 0;
}
