/*
 * Works out where the program reads its pages and where it keeps the user's settings, caches and
 * history. LocateProgramFiles picks one of two layouts from the executable's folder: everything
 * beside the executable, or an installed layout that builds three user folders through XdgFolder.
 * CurrentProgramFiles supplies the executable's folder from /proc/self/exe and the environment,
 * with HomeFolder falling back to the password database. CreateUserFolder is called after locating
 * and creates only the settings and cache folders.
 */
#include "shell/program_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/error.h"

namespace tempest {

namespace {

// XDG: an unset or relative value is ignored for the folder below home.
std::filesystem::path XdgFolder(const char* value, const std::filesystem::path& home, const char* belowHome) {
    // A relative value is ignored: XDG_CONFIG_HOME="cfg" gives home/.config/tempest3, as if it
    // were unset.
    if (value && std::filesystem::path(value).is_absolute()) return std::filesystem::path(value) / "tempest3";
    // An empty home is not absolute, so HomeFolder's empty result ends here with an Error instead
    // of a folder under the working directory.
    if (!home.is_absolute()) {
        throw Error("Kein persönlicher Ordner für te3.ini: HOME ist nicht gesetzt und der Benutzer hat keinen");
    }
    return home / belowHome / "tempest3";
}

}  // namespace

ProgramFiles LocateProgramFiles(const std::filesystem::path& executableFolder, const UserEnvironment& environment) {
    const std::filesystem::path share = executableFolder.parent_path() / "share" / "tempest3";
    std::error_code error;
    // A "bin" folder without share/tempest3 beside it counts as unpacked. The error_code overload
    // makes an unreadable path count as absent instead of throwing. Example: /opt/t/bin with
    // /opt/t/share/tempest3 present is an installed layout.
    if (executableFolder.filename() != "bin" || !std::filesystem::is_directory(share, error)) {
        return {executableFolder, executableFolder, executableFolder, executableFolder};
    }
    return {share, XdgFolder(environment.configHome, environment.home, ".config"),
            XdgFolder(environment.cacheHome, environment.home, ".cache"),
            XdgFolder(environment.dataHome, environment.home, ".local/share")};
}

std::filesystem::path HomeFolder(const char* homeVariable) {
    if (homeVariable && std::filesystem::path(homeVariable).is_absolute()) return homeVariable;
    // sysconf returns -1 when the system suggests no size, so 16384 bytes is used then.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // Both a failed lookup (nonzero return) and a missing entry (found stays null) give an empty
    // path.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    const std::filesystem::path home = found->pw_dir;
    return home.is_absolute() ? home : std::filesystem::path();
}

void CreateUserFolder(const ProgramFiles& files) {
    // The history folder is not created here.
    for (const std::filesystem::path& folder : {files.userFolder, files.cacheFolder}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw Error("Der Ordner " + folder.string() + " kann nicht angelegt werden (" + error.message() + ")");
        }
    }
}

ProgramFiles CurrentProgramFiles() {
    std::error_code error;
    // /proc/self/exe gives the running executable's resolved path, so starting it through a
    // symlink still finds the real install folder.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Error("Der Pfad des Programms ist nicht lesbar: " + error.message());
    return LocateProgramFiles(executable.parent_path(), {std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_CACHE_HOME"),
                                                         std::getenv("XDG_DATA_HOME"), HomeFolder(std::getenv("HOME"))});
}

}  // namespace tempest
