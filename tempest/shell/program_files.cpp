#include "shell/program_files.h"

#include <cstdlib>

#include "common/error.h"

namespace tempest {

namespace {

// XDG: an unset or relative value is ignored for the folder below home.
std::filesystem::path XdgFolder(const char* value, const char* home, const char* belowHome) {
    if (value && std::filesystem::path(value).is_absolute()) return std::filesystem::path(value) / "tempest3";
    return std::filesystem::path(home ? home : "") / belowHome / "tempest3";
}

}  // namespace

ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const UserEnvironment& environment) {
    const std::filesystem::path share = executableFolder.parent_path() / "share" / "tempest3";
    std::error_code error;
    if (executableFolder.filename() != "bin" || !std::filesystem::is_directory(share, error)) {
        return {executableFolder, executableFolder, executableFolder, executableFolder};
    }
    return {share, XdgFolder(environment.configHome, environment.home, ".config"),
            XdgFolder(environment.cacheHome, environment.home, ".cache"),
            XdgFolder(environment.dataHome, environment.home, ".local/share")};
}

ProgramFiles CurrentProgramFiles() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Error("Der Pfad des Programms ist nicht lesbar: " + error.message());
    return LocateProgramFiles(executable.parent_path(), {std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_CACHE_HOME"),
                                                         std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
}

}  // namespace tempest
