#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ranking {

// A submission as stored: the profile values, the result, when and from
// which address (a keyed hash of it, never the address itself).
struct StoredSubmission {
    std::int64_t id = 0;
    std::string nick;
    std::string cpu;
    std::string clock;
    std::string overclock;
    std::string homepage;
    std::string mail;
    std::int32_t result = 0;
    std::int64_t submittedAt = 0;  // seconds since the epoch
    std::string addressHash;
};

// One line of the ranking: a nick's best submission.
struct RankedEntry {
    std::int64_t place = 0;
    std::string nick;
    std::string cpu;
    std::string clock;
    std::int32_t result = 0;
    std::string overclock;
    std::string homepage;
    std::int64_t submittedAt = 0;
};

enum class StoreOutcome {
    Stored,
    Unchanged,    // equal to the nick's last submission: nothing stored
    UnknownNick,  // no account and none to create
    NickTaken,    // an account was to be created, but the nick exists
};

// A fault of the database; its text is for the log, not for users.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where accounts, submissions and the submission rate are kept. Every
// operation is atomic, and several service processes may share one storage.
// Each throws StorageError.
class Storage {
public:
    virtual ~Storage() = default;

    virtual std::optional<std::string> PasswordHash(const std::string& nick) = 0;
    // Stores the submission unless its values equal the nick's last one.
    // With a password hash, first creates the nick's account, so a refused
    // or failed submission leaves no account behind.
    virtual StoreOutcome Store(const StoredSubmission& submission, const std::optional<std::string>& newAccountHash) = 0;

    // Ordered best first: result, then the earlier time, then the nick.
    // Hidden nicks are left out.
    virtual std::vector<RankedEntry> Ranking(std::size_t limit) = 0;
    virtual std::optional<std::int64_t> Place(const std::string& nick) = 0;
    virtual std::int64_t RankedCount() = 0;
    // Changes whenever the ranking may have changed, in any process.
    virtual std::int64_t Generation() = 0;

    // Records a submission attempt of the address and returns how many it
    // made since `since`, this one included; forgets attempts before `since`.
    virtual std::int64_t CountAttempt(const std::string& addressHash, std::int64_t now, std::int64_t since) = 0;
    // A random key made when the storage was created, shared by all processes.
    virtual std::string AddressKey() = 0;

    virtual std::vector<StoredSubmission> Submissions(const std::string& nick) = 0;
    // False when there is no such nick.
    virtual bool SetHidden(const std::string& nick, bool hidden) = 0;
    virtual bool DeleteNick(const std::string& nick) = 0;
};

}  // namespace ranking
