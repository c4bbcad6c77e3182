#pragma once

#include <filesystem>
#include <iosfwd>

#include "shell/pinning/run_pin.h"

namespace tempest {

enum class Suite { CpuTest, SystemTest };

struct HeadlessOptions {
    Suite suite = Suite::CpuTest;
    bool assumeYes = false;            // answer the start question with Yes
    bool json = false;                 // one JSON object instead of progress lines
    int runs = 1;                      // runs in a row; more than one adds their spread and conditions
    std::filesystem::path imageFolder;  // when set, each drawing is saved there as PNG
    PinSetting pin;                     // where each run's measuring thread goes
    int threads = 1;                    // above 1, a parallel CPU-Test follows each run
    std::filesystem::path historyFile;  // each finished run is appended there; none when empty
    std::filesystem::path reportFile;   // when set, the report of the runs is written there
};

// Runs a suite without a display, as the buttons of the main window would,
// records and history included, then writes the report when asked to.
// Returns the process exit code; errors propagate.
int RunHeadless(const HeadlessOptions& options, const std::filesystem::path& recordsFile, std::ostream& out,
                std::ostream& prompt, std::istream& in);

}  // namespace tempest
