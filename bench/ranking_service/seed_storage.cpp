/*
 * Seeds a storage with benchmark accounts, each with one submission, all inside one write
 * transaction. Every row is generated in the database from a recursive number sequence. Each
 * account is then linked to its submission, and the ranking generation is moved. Connect opens
 * PostgreSQL when a connection string is given, and otherwise the SQLite file in the folder.
 */
#include "seed_storage.h"

#include "ranking_service/postgres_connection.h"
#include "ranking_service/sqlite_connection.h"

namespace ranking::bench {

namespace {

// Rows 1..? made by the database itself: a million round trips would
// measure the network, not the list. The cast matters: SQLite holds any
// number less than any text.
constexpr const char* kNumbers =
    "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < CAST(? AS INTEGER)) ";

}  // namespace

void SeedRanking(SqlConnection& connection, std::int64_t nicks) {
    const std::string count = std::to_string(nicks);
    connection.BeginWrite();
    connection.Query(std::string(kNumbers) +
                         "INSERT INTO accounts (nick, password_hash, created_at) SELECT 'bench' || i, 'x', 0 FROM seq",
                     {count});
    // Results are (i · 7919) mod 100000, for example 7919 for i = 1 and 2947 for i = 13. BIGINT
    // keeps i · 7919 from overflowing 32 bits at a million rows.
    connection.Query(std::string(kNumbers) +
                         "INSERT INTO submissions (nick, cpu, clock, overclock, homepage, mail, result, submitted_at, "
                         "address_hash) SELECT 'bench' || i, 'AMD Athlon XP', '1800', '2000', 'http://example.test/', "
                         "'m@example.test', (CAST(i AS BIGINT) * 7919) % 100000, 1700000000 + i, 'a' FROM seq",
                     {count});
    // Must follow both inserts. Each nick has exactly one submission, so every account gets its
    // own as both best and last.
    connection.Query("UPDATE accounts SET best_id = s.id, last_id = s.id, best_result = s.result FROM submissions s "
                     "WHERE s.nick = accounts.nick",
                     {});
    // Moving the generation makes any cache notice new data and rebuild.
    connection.Query("UPDATE ranking_generation SET value = value + 1", {});
    // Ends the transaction begun by BeginWrite, so the seed becomes visible all at once.
    connection.Query("COMMIT", {});
}

std::unique_ptr<SqlConnection> Connect(const StorageLocation& location) {
    // A non-empty postgres string wins; otherwise the SQLite file kSqliteFileName in the folder is
    // opened.
    if (!location.postgres.empty()) return std::make_unique<PostgresConnection>(location.postgres);
    return std::make_unique<SqliteConnection>(location.folder / kSqliteFileName);
}

}  // namespace ranking::bench
