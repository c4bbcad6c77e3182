#include "mail/multi_line_answer.h"

#include "mail/dot_transparency.h"

namespace cvwire {
namespace {

// What goes wrong here gives way to the failure that made the drain necessary.
void DrainAnswer(const std::function<std::string()>& next, const std::function<void()>& giveUp) {
    std::int64_t drained = 0;
    try {
        for (std::string rest = next(); !IsTerminatorLine(rest); rest = next()) {
            drained += static_cast<std::int64_t>(rest.size());
            if (drained > kMaxDrainedBytes) {
                giveUp();
                return;
            }
        }
    } catch (...) {
        // The connection is gone: nothing is left to fall out of step with.
    }
}

}  // namespace

void ReadMultiLineAnswer(const std::function<std::string()>& next,
                         const std::function<void(const std::string& raw)>& eachLine,
                         const std::function<void()>& giveUp) {
    for (;;) {
        const std::string raw = next();
        if (IsTerminatorLine(raw)) return;
        try {
            eachLine(raw);
        } catch (...) {
            DrainAnswer(next, giveUp);
            throw;
        }
    }
}

}  // namespace cvwire
