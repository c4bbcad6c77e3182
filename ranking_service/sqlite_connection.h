#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "ranking_service/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ranking {

// A connection to one SQLite file in WAL mode, so readers in other
// processes do not wait for a writer; a locked database is waited for.
class SqliteConnection final : public SqlConnection {
public:
    static constexpr int kBusyTimeoutMs = 10000;

    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> Query(const std::string& sql, const std::vector<std::string>& parameters) override;
    void BeginWrite() override;
    const char* LockRows() const override { return ""; }
    const char* IdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }

private:
    sqlite3_stmt* Prepared(const std::string& sql);
    [[noreturn]] void Fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace ranking
