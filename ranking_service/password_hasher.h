#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace ranking {

// Salted password hashes (libsodium's crypto_pwhash_str, Argon2id with the
// interactive limits: 2 passes over 64 MiB). Each hash takes that much memory
// for a noticeable time, so only `concurrent` are computed at once; a request
// that waits longer than `wait` for its turn gets nothing.
class PasswordHasher {
public:
    PasswordHasher(std::size_t concurrent, std::chrono::milliseconds wait);

    // Nothing when all slots stayed busy. Throws std::runtime_error when
    // libsodium cannot start or runs out of memory.
    std::optional<std::string> Hash(const std::string& password);
    // Nothing when all slots stayed busy.
    std::optional<bool> Matches(const std::string& hash, const std::string& password);

private:
    class Slot;

    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t free_;
    std::chrono::milliseconds wait_;
};

}  // namespace ranking
