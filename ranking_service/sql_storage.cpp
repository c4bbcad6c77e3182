/*
 * Implements Storage over a pool of SQL connections, handed out one per operation through Lease.
 * Reads borrow a connection for a single query. Writes go through InTransaction, which begins a
 * write transaction, commits on success and rolls back on any exception. Each account row keeps
 * the ids of its last and best submissions and its best result, so a ranking read joins one
 * submission per account. Writes that change an account's best submission, visibility or existence
 * increment the single ranking_generation row, which the ranking cache polls.
 */
#include "ranking_service/sql_storage.h"

#include <algorithm>
#include <random>

namespace ranking {

namespace {

// A NULL column reads as 0 or an empty string; stoll throws on text that is not a number.
std::int64_t Number(const std::optional<std::string>& value) { return value ? std::stoll(*value) : 0; }
std::string Text(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// Sixty-four hex digits drawn from std::random_device.
std::string RandomKey() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 64; ++i) key += kHex[device() % 16];
    return key;
}

constexpr const char* kSubmissionColumns =
    "id, nick, cpu, clock, overclock, homepage, mail, result, submitted_at, address_hash";

// Best first; equal results by which came first.
constexpr const char* kRankOrder = " ORDER BY best_result DESC, best_id";
// Runs inside the writing transaction, so the counter and the change commit together.
constexpr const char* kNextGeneration = "UPDATE ranking_generation SET value = value + 1 WHERE id = 1";
// An account is ranked once it has a best submission and is not hidden.
constexpr const char* kRanked = "hidden = 0 AND best_id IS NOT NULL";

}  // namespace

// A connection borrowed from the pool for one operation.
class SqlStorage::Lease {
public:
    // Waits on returned_ until a connection is idle, so no more operations run at once than the
    // pool has connections. An operation must not take a second lease while holding one.
    explicit Lease(SqlStorage& storage) : storage_(storage) {
        std::unique_lock lock(storage_.mutex_);
        storage_.returned_.wait(lock, [&] { return !storage_.idle_.empty(); });
        connection_ = std::move(storage_.idle_.back());
        storage_.idle_.pop_back();
    }
    // Returning the connection wakes one waiting Lease.
    ~Lease() {
        const std::lock_guard lock(storage_.mutex_);
        storage_.idle_.push_back(std::move(connection_));
        storage_.returned_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SqlConnection& operator*() const { return *connection_; }
    SqlConnection* operator->() const { return connection_.get(); }

private:
    SqlStorage& storage_;
    std::unique_ptr<SqlConnection> connection_;
};

template <typename Work>
auto SqlStorage::InTransaction(Work work) {
    Lease connection(*this);
    connection->BeginWrite();
    try {
        auto outcome = work(*connection);
        connection->Query("COMMIT", {});
        return outcome;
    } catch (...) {
        try {
            connection->Query("ROLLBACK", {});
        } catch (const StorageError&) {
            // The first error is the one worth reporting.
        }
        throw;
    }
}

SqlStorage::SqlStorage(const ConnectionFactory& connect, std::size_t connections) {
    // A request for zero connections still opens one.
    for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) idle_.push_back(connect());
    // Schema setup runs on the first connection before any lease exists.
    CreateSchema(*idle_.front());
}

void SqlStorage::CreateSchema(SqlConnection& connection) {
    const std::string id = connection.IdColumn();
    // The null entry runs the submissions statement built below, keeping it after accounts, which
    // it references, and before its index.
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS accounts (nick TEXT PRIMARY KEY, password_hash TEXT NOT NULL, "
        "hidden INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL, last_id BIGINT, best_id BIGINT, "
        "best_result BIGINT)",
        nullptr,
        "CREATE INDEX IF NOT EXISTS submissions_of_nick ON submissions (nick, id)",
        "CREATE INDEX IF NOT EXISTS accounts_by_rank ON accounts (hidden, best_result DESC, best_id)",
        "CREATE TABLE IF NOT EXISTS attempts (address_hash TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS attempts_of_address ON attempts (address_hash, at)",
        "CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts (at)",
        "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS ranking_generation (id INTEGER PRIMARY KEY, value BIGINT NOT NULL)",
        "INSERT INTO ranking_generation VALUES (1, 0) ON CONFLICT DO NOTHING",
    };
    const std::string submissions =
        "CREATE TABLE IF NOT EXISTS submissions (id " + id +
        ", nick TEXT NOT NULL REFERENCES accounts (nick), cpu TEXT NOT NULL, clock TEXT NOT NULL, "
        "overclock TEXT NOT NULL, homepage TEXT NOT NULL, mail TEXT NOT NULL, result BIGINT NOT NULL, "
        "submitted_at BIGINT NOT NULL, address_hash TEXT NOT NULL)";
    for (const char* statement : statements) connection.Query(statement ? statement : submissions, {});
    // ON CONFLICT keeps an existing key, so a restart keeps the same address key.
    connection.Query("INSERT INTO settings VALUES ('address_key', ?) ON CONFLICT DO NOTHING", {RandomKey()});
}

std::optional<std::string> SqlStorage::PasswordHash(const std::string& nick) {
    // nullopt means there is no such account.
    const auto rows = Lease(*this)->Query("SELECT password_hash FROM accounts WHERE nick = ?", {nick});
    if (rows.empty()) return std::nullopt;
    return Text(rows.front()[0]);
}

StoreOutcome SqlStorage::Store(const StoredSubmission& s, const std::optional<std::string>& newAccountHash) {
    return InTransaction([&](SqlConnection& connection) {
        // With newAccountHash, the nick must not exist yet: the insert meets the existing primary
        // key, returns no row, and the store ends as NickTaken.
        if (newAccountHash && connection
                                  .Query("INSERT INTO accounts (nick, password_hash, created_at) VALUES (?, ?, ?) "
                                         "ON CONFLICT DO NOTHING RETURNING nick",
                                         {s.nick, *newAccountHash, std::to_string(s.submittedAt)})
                                  .empty())
            return StoreOutcome::NickTaken;
        // LockRows, where the dialect has such a clause, locks the account row for the rest of the
        // transaction, so concurrent stores for one nick run one after another.
        const auto account = connection.Query(
            std::string("SELECT last_id, best_result FROM accounts WHERE nick = ?") + connection.LockRows(), {s.nick});
        if (account.empty()) return StoreOutcome::UnknownNick;
        const auto& lastId = account.front()[0];
        const auto& bestResult = account.front()[1];
        const std::string result = std::to_string(s.result);
        // A submission equal to the last one in cpu, clock, overclock, homepage, mail and result
        // is not stored again; time and address hash are not compared.
        if (lastId && !connection
                           .Query("SELECT 1 FROM submissions WHERE id = ? AND cpu = ? AND clock = ? AND overclock = ? "
                                  "AND homepage = ? AND mail = ? AND result = ?",
                                  {*lastId, s.cpu, s.clock, s.overclock, s.homepage, s.mail, result})
                           .empty())
            return StoreOutcome::Unchanged;
        const auto inserted = connection.Query(
            "INSERT INTO submissions (nick, cpu, clock, overclock, homepage, mail, result, submitted_at, "
            "address_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
            {s.nick, s.cpu, s.clock, s.overclock, s.homepage, s.mail, result, std::to_string(s.submittedAt),
             s.addressHash});
        const std::string id = Text(inserted.front()[0]);
        // Only the first result, or a strictly higher one, becomes best; e.g. best 500 and new 500
        // keeps the older entry, which also wins ties in kRankOrder.
        if (bestResult && Number(bestResult) >= s.result) {
            connection.Query("UPDATE accounts SET last_id = ? WHERE nick = ?", {id, s.nick});
        } else {
            // Moving best_id changes what the ranking shows, so the generation moves in the same
            // transaction.
            connection.Query("UPDATE accounts SET last_id = ?, best_id = ?, best_result = ? WHERE nick = ?",
                             {id, id, result, s.nick});
            connection.Query(kNextGeneration, {});
        }
        return StoreOutcome::Stored;
    });
}

std::vector<RankedEntry> SqlStorage::Ranking(std::size_t limit) {
    const auto rows = Lease(*this)->Query(
        std::string("SELECT a.nick, s.cpu, s.clock, s.result, s.overclock, s.homepage, s.submitted_at "
                    "FROM accounts a JOIN submissions s ON s.id = a.best_id WHERE ") +
            kRanked + kRankOrder + " LIMIT ?",
        {std::to_string(limit)});
    std::vector<RankedEntry> ranking;
    ranking.reserve(rows.size());
    for (const auto& row : rows) {
        // Places are 1-based positions in the returned order, e.g. the third row is place 3.
        ranking.push_back({std::int64_t(ranking.size() + 1), Text(row[0]), Text(row[1]), Text(row[2]),
                           std::int32_t(Number(row[3])), Text(row[4]), Text(row[5]), Number(row[6])});
    }
    return ranking;
}

std::optional<std::int64_t> SqlStorage::Place(const std::string& nick) {
    Lease connection(*this);
    const auto own = connection->Query(
        std::string("SELECT best_result, best_id FROM accounts WHERE nick = ? AND ") + kRanked, {nick});
    if (own.empty()) return std::nullopt;
    const std::string result = Text(own.front()[0]);
    // Place is one plus the number of ranked accounts ordered before this one: a higher best
    // result, or an equal result with an earlier best_id.
    const auto better = connection->Query(
        std::string("SELECT COUNT(*) FROM accounts WHERE ") + kRanked +
            " AND (best_result > ? OR (best_result = ? AND best_id < ?))",
        {result, result, Text(own.front()[1])});
    // E.g. two accounts ahead give place 3.
    return Number(better.front()[0]) + 1;
}

std::int64_t SqlStorage::RankedCount() {
    return Number(Lease(*this)->Query(std::string("SELECT COUNT(*) FROM accounts WHERE ") + kRanked, {}).front()[0]);
}

std::int64_t SqlStorage::Generation() {
    // Relies on the row with id 1 that CreateSchema inserts.
    return Number(Lease(*this)->Query("SELECT value FROM ranking_generation WHERE id = 1", {}).front()[0]);
}

// Prunes every attempt older than since, records this one, then counts this address's remaining
// attempts, this one included; e.g. two earlier ones in the window give 3.
std::int64_t SqlStorage::CountAttempt(const std::string& addressHash, std::int64_t now, std::int64_t since) {
    return InTransaction([&](SqlConnection& connection) {
        connection.Query("DELETE FROM attempts WHERE at < ?", {std::to_string(since)});
        connection.Query("INSERT INTO attempts VALUES (?, ?)", {addressHash, std::to_string(now)});
        return Number(connection.Query("SELECT COUNT(*) FROM attempts WHERE address_hash = ?", {addressHash})
                          .front()[0]);
    });
}

std::string SqlStorage::AddressKey() {
    return Text(Lease(*this)->Query("SELECT value FROM settings WHERE name = 'address_key'", {}).front()[0]);
}

std::vector<StoredSubmission> SqlStorage::Submissions(const std::string& nick) {
    const auto rows = Lease(*this)->Query(
        std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE nick = ? ORDER BY id", {nick});
    std::vector<StoredSubmission> submissions;
    for (const auto& row : rows) {
        submissions.push_back({Number(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Text(row[4]), Text(row[5]),
                               Text(row[6]), std::int32_t(Number(row[7])), Number(row[8]), Text(row[9])});
    }
    return submissions;
}

bool SqlStorage::SetHidden(const std::string& nick, bool hidden) {
    // The generation moves even when no account matched, so the cache rereads after every call.
    return InTransaction([&](SqlConnection& connection) {
        const bool found = !connection
                                .Query("UPDATE accounts SET hidden = ? WHERE nick = ? RETURNING nick",
                                       {hidden ? "1" : "0", nick})
                                .empty();
        connection.Query(kNextGeneration, {});
        return found;
    });
}

bool SqlStorage::DeleteNick(const std::string& nick) {
    return InTransaction([&](SqlConnection& connection) {
        // Submissions go first because they reference accounts (nick).
        connection.Query("DELETE FROM submissions WHERE nick = ?", {nick});
        const bool found = !connection.Query("DELETE FROM accounts WHERE nick = ? RETURNING nick", {nick}).empty();
        connection.Query(kNextGeneration, {});
        return found;
    });
}

}  // namespace ranking
