/*
 * Implements SqlConnection over libpq. The constructor connects or throws StorageError. Query
 * rewrites "?" placeholders into numbered ones, sends the parameters as text and copies every
 * result cell into SqlRows, with SQL NULL as a default-constructed cell. BeginWrite opens a
 * transaction.
 */
#include "ranking_service/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

#include "ranking_service/storage.h"

namespace ranking {

std::string NumberedPlaceholders(const std::string& sql) {
    std::string numbered;
    int next = 0;
    for (const char c : sql) {
        // Example: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
        if (c == '?') numbered += "$" + std::to_string(++next);
        else numbered += c;
    }
    return numbered;
}

PostgresConnection::PostgresConnection(const std::string& connectionString)
    : connection_(PQconnectdb(connectionString.c_str())) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The connection string may hold a password: name only the failure.
        const std::string message = PQerrorMessage(connection_);
        // PQconnectdb returns a connection object even when it fails, and the destructor does not
        // run when the constructor throws, so the object is freed here.
        PQfinish(connection_);
        throw StorageError("cannot connect to PostgreSQL: " + message);
    }
    // Keeps notices below warning level out of the client's messages.
    Query("SET client_min_messages = warning", {});
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

std::vector<SqlRow> PostgresConnection::Query(const std::string& sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    // The c_str pointers stay valid for the call because `parameters` outlives it.
    for (const auto& parameter : parameters) values.push_back(parameter.c_str());
    // Null types let the server infer them, null lengths and formats send the parameters as text,
    // and the final 0 asks for text results. The unique_ptr frees the result on every path,
    // including the throw below.
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(connection_, NumberedPlaceholders(sql).c_str(), int(values.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StorageError(sql + ": " + PQresultErrorMessage(result.get()));
    std::vector<SqlRow> rows;
    const int columns = PQnfields(result.get());
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        SqlRow values_of_row;
        for (int column = 0; column < columns; ++column) {
            if (PQgetisnull(result.get(), row, column)) values_of_row.emplace_back();
            else values_of_row.emplace_back(std::string(PQgetvalue(result.get(), row, column),
                                                        std::size_t(PQgetlength(result.get(), row, column))));
        }
        rows.push_back(std::move(values_of_row));
    }
    return rows;
}

// Opens a transaction.
void PostgresConnection::BeginWrite() { Query("BEGIN", {}); }

}  // namespace ranking
