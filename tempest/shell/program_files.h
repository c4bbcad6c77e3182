#pragma once

#include <filesystem>

namespace tempest {

// Where the program finds its pages and pictures and keeps te3.ini and the
// ranking files. Run from the build or an unpacked folder, all of it sits
// beside the executable; installed (a "bin" folder with "share/tempest3"
// beside it), the pages come from share/tempest3, te3.ini goes to
// $XDG_CONFIG_HOME/tempest3 (~/.config/tempest3 when unset) and the ranking
// downloads, being caches, to $XDG_CACHE_HOME/tempest3 (~/.cache/tempest3).
struct ProgramFiles {
    std::filesystem::path dataFolder;
    std::filesystem::path userFolder;
    std::filesystem::path cacheFolder;
    std::filesystem::path RecordsFile() const { return userFolder / "te3.ini"; }
};

// configHome, cacheHome and home are the environment's values, null when unset.
ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const char* configHome,
                                const char* cacheHome, const char* home);

// For the running program; throws Error when its own path cannot be read.
ProgramFiles CurrentProgramFiles();

}  // namespace tempest
