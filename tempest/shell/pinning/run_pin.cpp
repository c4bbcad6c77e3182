/*
 * Implements RunPin. The constructor saves the thread's current affinity, picks a target processor
 * and binds the thread to it alone; when reading or binding fails, it leaves a German note and the
 * thread stays unpinned. The destructor restores the saved affinity only after a successful bind.
 */
#include "shell/pinning/run_pin.h"

#include <system_error>

#include "shell/pinning/thread_affinity.h"

namespace tempest {
namespace {

std::string UnpinnedNote(const std::string& reason, int error) {
    return "Hinweis: " + reason + " (" + std::system_category().message(error) + "); der Test läuft " + kUnpinnedText +
           ".";
}

}  // namespace

RunPin::RunPin(const PinSetting& setting, ThreadAffinity& affinity, const ProcessorRanking& ranking)
    : affinity_(affinity) {
    if (setting.mode == PinMode::off) return;
    // Any nonzero error number means failure, and that number is rendered through the system error
    // category in the note.
    if (const int error = affinity_.Get(original_)) {
        original_.clear();
        note_ = UnpinnedNote("Die Prozessorzuordnung ließ sich nicht lesen", error);
        return;
    }
    int target = setting.processor;
    if (setting.mode == PinMode::leastBusy) {
        const std::vector<int> ranked = ranking(original_, affinity_.CurrentProcessor());
        // An empty ranking leaves the thread unpinned without a note.
        if (ranked.empty()) return;
        target = ranked.front();
    }
    // Binds to exactly one processor. On failure processor_ stays empty, so the destructor leaves
    // the affinity alone.
    if (const int error = affinity_.Set({target})) {
        note_ = UnpinnedNote("Prozessor " + std::to_string(target) + " ließ sich nicht binden", error);
        original_.clear();
        return;
    }
    // Set only after a successful bind, which makes the restore in the destructor depend on it.
    processor_ = target;
}

RunPin::~RunPin() {
    // A cpuset that shrank meanwhile may refuse the old set; the thread then
    // keeps its processor, which is still one it may use.
    if (processor_) affinity_.Set(original_);
}

std::string ProcessorText(std::optional<int> processor) {
    return "Prozessor " + (processor ? std::to_string(*processor) : std::string(kUnpinnedText));
}

}  // namespace tempest
