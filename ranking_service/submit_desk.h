#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "ranking_service/password_hasher.h"
#include "ranking_service/storage.h"

namespace ranking {

enum class SubmitOutcome { Stored, Unchanged, Refused, WrongPassword, RateLimited, Busy };

// What the upload strip shows (short German text) and what happened.
struct SubmitAnswer {
    SubmitOutcome outcome;
    std::string text;
};

struct RateLimit {
    std::int64_t submissions = 30;  // per address and window
    std::chrono::seconds window{600};
};

// Takes an upload from its query to the storage: the rate limit of the
// address, validation, the nick's account (created by the first submission,
// its password checked by every later one), then the submission itself.
class SubmitDesk {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since the epoch

    SubmitDesk(Storage& storage, PasswordHasher& hasher, RateLimit limit, Clock now);

    // Throws StorageError.
    SubmitAnswer Submit(std::string_view query, const std::string& clientAddress);

private:
    std::string AddressHash(const std::string& address);

    Storage& storage_;
    PasswordHasher& hasher_;
    RateLimit limit_;
    Clock now_;
    std::string addressKey_;
};

// The hex digest that stands for a client address, keyed so that it cannot be
// reversed by trying all addresses.
std::string KeyedAddressHash(const std::string& key, const std::string& address);

}  // namespace ranking
