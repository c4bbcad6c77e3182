#pragma once

#include <cstdint>
#include <memory>

#include "ranking_service/open_storage.h"
#include "ranking_service/sql_connection.h"

namespace ranking::bench {

// Adds `nicks` accounts "bench1"… with one submission each, all ranked, to
// a storage whose tables exist.
void SeedRanking(SqlConnection& connection, std::int64_t nicks);

// A connection of its own to the storage at `location`.
std::unique_ptr<SqlConnection> Connect(const StorageLocation& location);

}  // namespace ranking::bench
