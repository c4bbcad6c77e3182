#include "shell/program_files.h"

#include <cstdlib>

#include "common/error.h"

namespace tempest {

ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const char* configHome,
                                const char* home) {
    const std::filesystem::path share = executableFolder.parent_path() / "share" / "tempest3";
    std::error_code error;
    if (executableFolder.filename() != "bin" || !std::filesystem::is_directory(share, error)) {
        return {executableFolder, executableFolder};
    }
    // XDG: an unset or relative XDG_CONFIG_HOME is ignored.
    std::filesystem::path config;
    if (configHome && std::filesystem::path(configHome).is_absolute()) {
        config = configHome;
    } else {
        config = std::filesystem::path(home ? home : "") / ".config";
    }
    return {share, config / "tempest3"};
}

ProgramFiles CurrentProgramFiles() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Error("Der Pfad des Programms ist nicht lesbar: " + error.message());
    return LocateProgramFiles(executable.parent_path(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace tempest
