/*
 * Checks an upload's query fields and builds a Submission, or returns the first Refusal met. Text
 * fields go through a rule table in its order: each must be present, not blank unless allowed,
 * within its byte limit, valid UTF-8 and free of control characters. Then the homepage scheme, the
 * processor name and the result are checked, and an empty OC clock takes the nominal clock.
 */
#include "ranking_service/submission.h"

#include <algorithm>

#include "ranking/profile.h"

namespace ranking {

namespace {

// Decodes each multi-byte sequence from its lead byte and continuation bytes; for example C0 80
// decodes to 0, below the smallest two-byte value 0x80, and is refused as overlong.
bool ValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // A stray continuation byte (10xxxxxx) or a lead of F8 and above matches none of these and
        // is refused.
        if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
        else return false;
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Also refused: values beyond U+10FFFF and the surrogate range, which UTF-8 must not
        // encode.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool HasControl(const std::string& text) {
    // Covers bytes below 0x20 and DEL; bytes of multi-byte UTF-8 are 0x80 and above as unsigned
    // and pass.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool Blank(const std::string& text) {
    // True for the empty string too, so a missing-but-present empty nick counts as blank.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct TextRule {
    const char* key;
    const char* label;  // as the profile form names the field
    std::size_t maxBytes;
    bool mayBeBlank;
    // A pointer to member, so the single TakeText fills whichever Submission field the rule names.
    std::string Submission::*target;
};

// The order of the rules decides which refusal the user sees first when several fields are wrong.
constexpr TextRule kTextRules[] = {
    {"Nick", "Nickname", kMaxNickBytes, false, &Submission::nick},
    {"Passwort", "Passwort", kMaxPasswordBytes, false, &Submission::password},
    {"Mail", "eMail-Adresse", kMaxMailBytes, false, &Submission::mail},
    {"Homepage", "Homepage", kMaxHomepageBytes, true, &Submission::homepage},
    {"CPU", "Prozessor", 64, false, &Submission::cpu},
    {"Takt", "Werkstakt", kMaxClockBytes, false, &Submission::clock},
    {"OCTakt", "OC-Takt", kMaxClockBytes, true, &Submission::overclock},
};

std::optional<Refusal> TakeText(const QueryFields& fields, const TextRule& rule, Submission& submission) {
    const std::string* value = fields.Find(rule.key);
    const std::string label = rule.label;
    if (!value) return Refusal{"Angabe fehlt: " + label + "."};
    if (!rule.mayBeBlank && Blank(*value)) return Refusal{label + " darf nicht leer sein."};
    if (value->size() > rule.maxBytes)
        return Refusal{label + " ist zu lang (höchstens " + std::to_string(rule.maxBytes) + " Bytes)."};
    if (!ValidUtf8(*value)) return Refusal{label + " ist kein gültiger UTF-8-Text."};
    if (HasControl(*value)) return Refusal{label + " enthält Steuerzeichen."};
    // The value is kept exactly as sent, without trimming.
    submission.*rule.target = *value;
    return std::nullopt;
}

}  // namespace

std::variant<Submission, Refusal> ValidateSubmission(const QueryFields& fields) {
    Submission submission;
    for (const TextRule& rule : kTextRules) {
        if (auto refusal = TakeText(fields, rule, submission)) return *refusal;
    }
    const std::string& homepage = submission.homepage;
    if (!homepage.empty() && !StartsWith(homepage, "http://") && !StartsWith(homepage, "https://"))
        return Refusal{"Homepage muss mit http:// oder https:// beginnen."};
    if (!tempest::ProcessorIndex(submission.cpu)) return Refusal{"Unbekannter Prozessor: " + submission.cpu + "."};
    const std::string* result = fields.Find("Ergebnis");
    if (!result) return Refusal{"Angabe fehlt: Ergebnis."};
    // Reading the result only after the texts means a bad result is reported only once all text
    // fields pass.
    const auto value = DecimalInt32(*result);
    if (!value) return Refusal{"Ergebnis ist keine ganze Zahl."};
    submission.result = *value;
    // Only an empty OC clock is replaced, for example "" becomes a clock of "3000"; one of spaces
    // passed its blank-allowed rule and is refused just below.
    if (submission.overclock.empty()) submission.overclock = submission.clock;
    if (Blank(submission.overclock)) return Refusal{"OC-Takt darf nicht leer sein."};
    return submission;
}

}  // namespace ranking
