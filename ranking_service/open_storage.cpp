/*
 * Chooses the storage backend: a non-empty PostgreSQL connection string wins, otherwise a SQLite
 * file in the given folder, which is created first. Both go through SqlStorage, which gets a
 * factory that opens a new connection on each call, together with the number of connections.
 */
#include "ranking_service/open_storage.h"

#include <cstdlib>

#include "ranking_service/postgres_connection.h"
#include "ranking_service/sql_storage.h"
#include "ranking_service/sqlite_connection.h"

namespace ranking {

std::filesystem::path DefaultDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME counts as unset.
    if (data && *data) return std::filesystem::path(data) / "tempest3-ranking";
    const char* home = std::getenv("HOME");
    // Without HOME, the path is relative to the current directory.
    return std::filesystem::path(home ? home : ".") / ".local/share/tempest3-ranking";
}

std::unique_ptr<Storage> OpenStorage(const StorageLocation& location, std::size_t connections) {
    if (!location.postgres.empty()) {
        // The factory captures a copy, so it stays usable after `location` is gone.
        const std::string connection = location.postgres;
        return std::make_unique<SqlStorage>([connection] { return std::make_unique<PostgresConnection>(connection); },
                                            connections);
    }
    std::error_code error;
    // The error_code form turns a failure into StorageError instead of a filesystem_error; an
    // existing folder is no error.
    std::filesystem::create_directories(location.folder, error);
    if (error) throw StorageError("cannot create " + location.folder.string() + ": " + error.message());
    const auto file = location.folder / kSqliteFileName;
    return std::make_unique<SqlStorage>([file] { return std::make_unique<SqliteConnection>(file); }, connections);
}

}  // namespace ranking
