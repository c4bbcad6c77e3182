#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ranking_service/storage.h"

namespace ranking {

// The ranking as last read, with its list text.
struct RankingSnapshot {
    std::int64_t generation = -1;
    std::vector<RankedEntry> entries;
    std::string list;
};

// Reads the ranking again only when its generation has moved, which every
// process's submissions move; in between, a request costs one small query.
class RankingCache {
public:
    RankingCache(Storage& storage, std::size_t limit) : storage_(storage), limit_(limit) {}

    std::shared_ptr<const RankingSnapshot> Current();

private:
    Storage& storage_;
    std::size_t limit_;
    std::mutex mutex_;
    std::shared_ptr<const RankingSnapshot> snapshot_ = std::make_shared<RankingSnapshot>();
};

}  // namespace ranking
