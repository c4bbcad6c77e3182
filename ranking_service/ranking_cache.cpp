/*
 * Hands out a shared, read-only ranking snapshot and rebuilds it only when the storage generation
 * differs from the cached one. Invalidate, or a check older than maxAge_, makes the next Current
 * query that generation.
 */
#include "ranking_service/ranking_cache.h"

#include "ranking_service/ranking_list.h"

namespace ranking {

std::shared_ptr<const RankingSnapshot> RankingCache::Current() {
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(mutex_);
        // With maxAge_ at zero this never holds, so every call queries the generation.
        if (!stale_ && now - checkedAt_ < maxAge_) return snapshot_;
    }
    // Queried outside the lock so other callers are not held up by storage.
    const std::int64_t generation = storage_.Generation();
    const std::lock_guard lock(mutex_);
    checkedAt_ = now;
    stale_ = false;
    // The initial snapshot's generation is -1, so the first check always builds one.
    if (snapshot_->generation != generation) {
        auto fresh = std::make_shared<RankingSnapshot>();
        fresh->entries = storage_.Ranking(limit_);
        // A submission between the two reads is caught by the next request.
        fresh->generation = generation;
        fresh->list = FormatRankingList(fresh->entries);
        snapshot_ = std::move(fresh);
    }
    return snapshot_;
}

void RankingCache::Invalidate() {
    const std::lock_guard lock(mutex_);
    stale_ = true;
}

}  // namespace ranking
