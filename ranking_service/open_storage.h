#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ranking_service/storage.h"

namespace ranking {

// Where the data lives: a PostgreSQL connection string, or else a folder
// for the SQLite file.
struct StorageLocation {
    std::string postgres;
    std::filesystem::path folder;
};

// $XDG_DATA_HOME/tempest3-ranking, or ~/.local/share/tempest3-ranking.
std::filesystem::path DefaultDataFolder();

inline constexpr const char* kSqliteFileName = "ranking.sqlite";

// Creates the folder when needed. Throws StorageError.
std::unique_ptr<Storage> OpenStorage(const StorageLocation& location, std::size_t connections);

}  // namespace ranking
