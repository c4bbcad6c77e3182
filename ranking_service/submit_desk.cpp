/*
 * Carries one upload from its query to the storage and turns each outcome into the German answer
 * text. Submit counts the attempt against the address's window first, then parses and validates,
 * then checks the nick's stored password hash or hashes a new one, and stores. Losing a race for
 * the nick gets one more round. The client address reaches storage only as a keyed digest.
 */
#include "ranking_service/submit_desk.h"

#include <sodium.h>

#include "ranking_service/submission.h"

namespace ranking {

namespace {

constexpr const char* kWrongPassword = "Falsches Passwort für diesen Nickname. Nichts gespeichert.";
constexpr const char* kBusy = "Der Server ist ausgelastet. Nichts gespeichert, bitte später erneut versuchen.";
constexpr const char* kRateLimited =
    "Zu viele Einsendungen von dieser Adresse. Nichts gespeichert, bitte später erneut versuchen.";

// A nick without a place is hidden; otherwise the text reads like "Platz 3 von 120.".
std::string PlaceText(Storage& storage, const std::string& nick) {
    const auto place = storage.Place(nick);
    if (!place) return "Der Eintrag ist ausgeblendet.";
    return "Platz " + std::to_string(*place) + " von " + std::to_string(storage.RankedCount()) + ".";
}

// Positional initialization, so the values must follow StoredSubmission's field order.
StoredSubmission ToStored(const Submission& submission, std::int64_t now, const std::string& addressHash) {
    return {0,
            submission.nick,
            submission.cpu,
            submission.clock,
            submission.overclock,
            submission.homepage,
            submission.mail,
            submission.result,
            now,
            addressHash};
}

}  // namespace

std::string KeyedAddressHash(const std::string& key, const std::string& address) {
    // A 16-byte digest gives 32 hex digits plus the terminator; key bytes beyond
    // crypto_generichash_KEYBYTES_MAX are ignored.
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(address.data()), address.size(),
                       reinterpret_cast<const unsigned char*>(key.data()),
                       std::min<std::size_t>(key.size(), crypto_generichash_KEYBYTES_MAX));
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

SubmitDesk::SubmitDesk(Storage& storage, PasswordHasher& hasher, RateLimit limit, Clock now)
    : storage_(storage), hasher_(hasher), limit_(limit), now_(std::move(now)), addressKey_(storage.AddressKey()) {}

std::string SubmitDesk::AddressHash(const std::string& address) { return KeyedAddressHash(addressKey_, address); }

SubmitAnswer SubmitDesk::Submit(std::string_view query, const std::string& clientAddress) {
    const std::int64_t now = now_();
    // With a window of 600 and now 10000, attempts since 9400 count; the one counted above 30 is
    // refused before any parsing.
    const std::string addressHash = AddressHash(clientAddress);
    // Every attempt counts, refused ones too: it also slows password guessing.
    if (storage_.CountAttempt(addressHash, now, now - limit_.window.count()) > limit_.submissions)
        return {SubmitOutcome::RateLimited, kRateLimited};

    const auto fields = QueryFields::Parse(query);
    // Parse yields nothing when a field occurs twice.
    if (!fields) return {SubmitOutcome::Refused, "Nichts gespeichert: Die Anfrage enthält ein Feld doppelt."};
    auto validated = ValidateSubmission(*fields);
    if (const auto* refusal = std::get_if<Refusal>(&validated))
        return {SubmitOutcome::Refused, "Nichts gespeichert: " + refusal->text};
    const Submission& submission = std::get<Submission>(validated);
    const StoredSubmission stored = ToStored(submission, now, addressHash);

    // A second round only when another request registered the nick meanwhile.
    for (int round = 0; round < 2; ++round) {
        // Reset each round, so the second round decides afresh between checking and creating.
        std::optional<std::string> newAccountHash;
        if (const auto hash = storage_.PasswordHash(submission.nick)) {
            // No answer from the hasher means it could not run, which is reported as busy rather
            // than as a wrong password.
            const auto matches = hasher_.Matches(*hash, submission.password);
            if (!matches) return {SubmitOutcome::Busy, kBusy};
            if (!*matches) return {SubmitOutcome::WrongPassword, kWrongPassword};
        } else {
            newAccountHash = hasher_.Hash(submission.password);
            if (!newAccountHash) return {SubmitOutcome::Busy, kBusy};
        }
        // NickTaken means another request registered the nick after PasswordHash; the next round
        // then checks the password against that new hash. UnknownNick means the account vanished,
        // so the next round creates it.
        switch (storage_.Store(stored, newAccountHash)) {
        case StoreOutcome::Stored:
            return {SubmitOutcome::Stored, std::string(newAccountHash ? "Nickname registriert. " : "") +
                                               "Ergebnis gespeichert: " + PlaceText(storage_, submission.nick)};
        case StoreOutcome::Unchanged:
            return {SubmitOutcome::Unchanged, "unverändert: " + PlaceText(storage_, submission.nick)};
        case StoreOutcome::UnknownNick:  // deleted by an admin meanwhile
        case StoreOutcome::NickTaken:
            continue;
        }
    }
    // Reached only when both rounds lost a race.
    return {SubmitOutcome::Busy, kBusy};
}

}  // namespace ranking
