#pragma once

#include <string>

#include "ranking_service/sql_connection.h"

struct pg_conn;

namespace ranking {

// A connection to a PostgreSQL database given by a libpq connection string.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& connectionString);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<SqlRow> Query(const std::string& sql, const std::vector<std::string>& parameters) override;
    void BeginWrite() override;
    const char* LockRows() const override { return " FOR UPDATE"; }
    const char* IdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }

private:
    pg_conn* connection_ = nullptr;
};

// "?" placeholders in order as PostgreSQL's "$1", "$2", …; the statements
// hold no "?" inside literals.
std::string NumberedPlaceholders(const std::string& sql);

}  // namespace ranking
