/*
 * Bounds how many Argon2id computations run at once. Hash and Matches each first take a Slot,
 * which waits up to wait_ on freed_ for free_ to be positive and then decrements it. The Slot's
 * destructor gives the slot back and wakes one waiter. A Slot that timed out holds nothing and
 * gives nothing back, and the call then returns nothing.
 */
#include "ranking_service/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace ranking {

// One of the hashing slots, held while it lives.
class PasswordHasher::Slot {
public:
    explicit Slot(PasswordHasher& hasher) : hasher_(hasher) {
        std::unique_lock lock(hasher_.mutex_);
        // With a predicate, wait_for rechecks after spurious wakeups and returns the predicate's
        // value when time runs out.
        held_ = hasher_.freed_.wait_for(lock, hasher_.wait_, [&] { return hasher_.free_ > 0; });
        if (held_) --hasher_.free_;
    }
    ~Slot() {
        if (!held_) return;
        const std::lock_guard lock(hasher_.mutex_);
        ++hasher_.free_;
        hasher_.freed_.notify_one();
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    bool Held() const { return held_; }

private:
    PasswordHasher& hasher_;
    bool held_ = false;
};

PasswordHasher::PasswordHasher(std::size_t concurrent, std::chrono::milliseconds wait)
    : free_(std::max<std::size_t>(concurrent, 1)), wait_(wait) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::optional<std::string> PasswordHasher::Hash(const std::string& password) {
    const Slot slot(*this);
    if (!slot.Held()) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    // The result string holds the salt and the parameters along with the hash, so Matches needs
    // nothing but the stored string.
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return std::string(hash);
}

std::optional<bool> PasswordHasher::Matches(const std::string& hash, const std::string& password) {
    const Slot slot(*this);
    if (!slot.Held()) return std::nullopt;
    // Any non-zero result, whether a mismatch or an unreadable hash, counts as false.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace ranking
