#pragma once

#include <filesystem>

namespace tempest {

// Where the program finds its pages and pictures and keeps te3.ini and the
// ranking files. Run from the build or an unpacked folder, all of it sits
// beside the executable; installed (a "bin" folder with "share/tempest3"
// beside it), the pages come from share/tempest3 and the user's files go to
// $XDG_CONFIG_HOME/tempest3 (~/.config/tempest3 when unset).
struct ProgramFiles {
    std::filesystem::path dataFolder;
    std::filesystem::path userFolder;
    std::filesystem::path RecordsFile() const { return userFolder / "te3.ini"; }
};

// configHome is the environment's value, null when unset; home is the
// user's home folder, empty when none is known. Throws Error when the user's
// files would go to the home folder and there is none: never the working folder.
ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const char* configHome,
                                const std::filesystem::path& home);

// $HOME when it names a folder absolutely, else the home folder the password
// database gives the user; empty when neither does.
std::filesystem::path HomeFolder(const char* homeVariable);

// Creates the folder for the user's files; throws Error naming it when that fails.
void CreateUserFolder(const ProgramFiles& files);

// For the running program; throws Error when its own path cannot be read.
ProgramFiles CurrentProgramFiles();

}  // namespace tempest
