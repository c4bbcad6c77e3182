#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ranking_service/storage.h"

namespace ranking {

struct PageRequest {
    std::string processor;              // only this model when not empty
    std::optional<std::int32_t> mark;   // a result to mark in the chart
};

// The ranking page: a note that results cannot be verified, a processor
// filter, a histogram of the results and the sortable table. Self-contained:
// inline style and script, no outside assets; every stored value escaped.
std::string RankingPage(const std::vector<RankedEntry>& ranking, const PageRequest& request);

// The ranking for scripts: {"count":N,"entries":[{"place":…,"nick":…,…}]}.
std::string RankingJson(const std::vector<RankedEntry>& ranking);

}  // namespace ranking
