#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ranking {

using SqlRow = std::vector<std::optional<std::string>>;

// One database connection, used by one thread at a time. Statements take
// their parameters as "?" in order; values travel as text. Throws StorageError.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual std::vector<SqlRow> Query(const std::string& sql, const std::vector<std::string>& parameters = {}) = 0;
    // Starts a transaction that holds the write lock from its first statement.
    virtual void BeginWrite() = 0;
    // The dialect's clause that locks the selected rows, or nothing.
    virtual const char* LockRows() const = 0;
    // The dialect's column type for a generated row id.
    virtual const char* IdColumn() const = 0;
};

}  // namespace ranking
