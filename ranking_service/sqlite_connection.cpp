#include "ranking_service/sqlite_connection.h"

#include <sqlite3.h>

#include "ranking_service/storage.h"

namespace ranking {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // On failure SQLite may still hand back a handle that holds the message and must be closed; a
    // null handle means it could not even allocate one.
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StorageError("cannot open " + file.string() + ": " + message);
    }
    // A locked database is retried for up to kBusyTimeoutMs before the call fails.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    Query("PRAGMA journal_mode=WAL", {});
    Query("PRAGMA synchronous=NORMAL", {});
    Query("PRAGMA foreign_keys=ON", {});
}

SqliteConnection::~SqliteConnection() {
    // Cached statements are finalized before the handle closes; otherwise sqlite3_close refuses
    // with SQLITE_BUSY and leaves the database open.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteConnection::Fail(const std::string& what) const { throw StorageError(what + ": " + sqlite3_errmsg(db_)); }

sqlite3_stmt* SqliteConnection::Prepared(const std::string& sql) {
    if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) Fail(sql);
    statements_.emplace(sql, statement);
    return statement;
}

std::vector<SqlRow> SqliteConnection::Query(const std::string& sql, const std::vector<std::string>& parameters) {
    sqlite3_stmt* statement = Prepared(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Placeholders are 1-based, so parameters[0] binds ?1; SQLITE_TRANSIENT makes SQLite copy
        // the bytes.
        if (sqlite3_bind_text(statement, int(i + 1), parameters[i].data(), int(parameters[i].size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(sql);
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            // Reset before throwing, so the cached statement is not left mid-run for its next use.
            sqlite3_reset(statement);
            Fail(sql);
        }
        SqlRow row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // The byte count is taken rather than relying on the terminator, so embedded NUL
                // bytes survive.
                row.emplace_back(std::string(text, std::size_t(sqlite3_column_bytes(statement, column))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
}

// IMMEDIATE takes the write lock at once, so two writers cannot both read
// and then deadlock on upgrading.
void SqliteConnection::BeginWrite() { Query("BEGIN IMMEDIATE", {}); }

}  // namespace ranking
