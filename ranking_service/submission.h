#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ranking_service/query_fields.h"

namespace ranking {

// One upload as the program's password dialog composes it.
struct Submission {
    std::string nick;
    std::string password;
    std::string mail;
    std::string homepage;
    std::string cpu;
    std::int32_t result = 0;
    std::string clock;
    std::string overclock;
};

// Limits on what a submission may hold, in bytes of UTF-8.
inline constexpr std::size_t kMaxNickBytes = 64;
inline constexpr std::size_t kMaxPasswordBytes = 128;
inline constexpr std::size_t kMaxMailBytes = 254;
inline constexpr std::size_t kMaxHomepageBytes = 256;
inline constexpr std::size_t kMaxClockBytes = 32;

// Why a submission is refused, as the answer tells the user.
struct Refusal {
    std::string text;
};

// Accepts what the program's profile form and password dialog can send:
// texts in UTF-8 without control characters, a nick and mail not blank, the
// homepage empty or http(s)://…, a processor of the form's list, the result a
// 32-bit decimal integer, the clock not blank (an empty OCTakt means the
// nominal clock, as the form stores it). Fields the program does not send are
// ignored: a homepage holding "&" arrives split.
std::variant<Submission, Refusal> ValidateSubmission(const QueryFields& fields);

}  // namespace ranking
