#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ranking_service/sql_connection.h"
#include "ranking_service/storage.h"

namespace ranking {

// The storage over SQL that SQLite and PostgreSQL both understand. Each
// operation borrows one of the pool's connections, so request threads run
// side by side; the database orders their writes.
class SqlStorage final : public Storage {
public:
    using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

    // Opens `connections` connections and creates the tables when missing.
    SqlStorage(const ConnectionFactory& connect, std::size_t connections);

    std::optional<std::string> PasswordHash(const std::string& nick) override;
    StoreOutcome Store(const StoredSubmission& submission, const std::optional<std::string>& newAccountHash) override;
    std::vector<RankedEntry> Ranking(std::size_t limit) override;
    std::optional<std::int64_t> Place(const std::string& nick) override;
    std::int64_t RankedCount() override;
    std::int64_t Generation() override;
    std::int64_t CountAttempt(const std::string& addressHash, std::int64_t now, std::int64_t since) override;
    std::string AddressKey() override;
    std::vector<StoredSubmission> Submissions(const std::string& nick) override;
    bool SetHidden(const std::string& nick, bool hidden) override;
    bool DeleteNick(const std::string& nick) override;

private:
    class Lease;
    template <typename Work>
    auto InTransaction(Work work);

    void CreateSchema(SqlConnection& connection);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace ranking
