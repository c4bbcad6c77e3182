#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/report_model.h"

namespace tempest::report {

// What the report names besides the runs, from te3.ini and the program.
struct ReportSetting {
    std::string nickname;                     // empty when none is registered
    std::optional<std::int32_t> worldRecord;  // shown for the Systemtest only
    std::string created;                      // when the report was made
    std::string version;                      // the program's
};

// One self-contained HTML page: no script, nothing loaded from elsewhere.
std::string ReportHtml(const ReportModel& model, const ReportSetting& setting);

}  // namespace tempest::report
