#pragma once

#include <filesystem>

namespace tempest {

// Where the program finds its pages and pictures and keeps te3.ini and the
// ranking files, and the history of runs. Run from the build or an unpacked
// folder, all of it sits beside the executable; installed (a "bin" folder with
// "share/tempest3" beside it), the pages come from share/tempest3, the user's
// files go to $XDG_CONFIG_HOME/tempest3 (~/.config/tempest3 when unset), the
// ranking downloads, being caches, to $XDG_CACHE_HOME/tempest3
// (~/.cache/tempest3) and the history to $XDG_DATA_HOME/tempest3
// (~/.local/share/tempest3).
struct ProgramFiles {
    std::filesystem::path dataFolder;
    std::filesystem::path userFolder;
    std::filesystem::path cacheFolder;
    std::filesystem::path historyFolder;
    std::filesystem::path RecordsFile() const { return userFolder / "te3.ini"; }
    std::filesystem::path HistoryFile() const { return historyFolder / "history.jsonl"; }
    // Where the window writes the report it opens.
    std::filesystem::path LatestReportFile() const { return historyFolder / "letzter-bericht.html"; }
};

// The XDG folders are the environment's values, null when unset; home is
// the user's home folder, empty when none is known.
struct UserEnvironment {
    const char* configHome = nullptr;
    const char* cacheHome = nullptr;
    const char* dataHome = nullptr;
    std::filesystem::path home;
};

// Throws Error when the user's files would go below the home folder and there
// is none: never below the working folder.
ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const UserEnvironment& environment);

// $HOME when it names a folder absolutely, else the home folder the password
// database gives the user; empty when neither does.
std::filesystem::path HomeFolder(const char* homeVariable);

// Creates the folder for the user's files; throws Error naming it when that fails.
void CreateUserFolder(const ProgramFiles& files);

// For the running program; throws Error when its own path cannot be read.
ProgramFiles CurrentProgramFiles();

}  // namespace tempest
