#pragma once

#include <chrono>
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
// process's submissions move; in between, a request costs one small query,
// or none while the last look at the generation is younger than `maxAge`
// (a change in another process then shows that much later).
class RankingCache {
public:
    RankingCache(Storage& storage, std::size_t limit, std::chrono::milliseconds maxAge)
        : storage_(storage), limit_(limit), maxAge_(maxAge) {}

    std::shared_ptr<const RankingSnapshot> Current();
    // This process changed the ranking: the next request looks again.
    void Invalidate();

private:
    Storage& storage_;
    std::size_t limit_;
    std::chrono::milliseconds maxAge_;
    std::mutex mutex_;
    std::shared_ptr<const RankingSnapshot> snapshot_ = std::make_shared<RankingSnapshot>();
    std::chrono::steady_clock::time_point checkedAt_;
    bool stale_ = true;
};

}  // namespace ranking
