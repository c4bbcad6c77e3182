#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ranking_service/open_storage.h"
#include "ranking_service/submit_desk.h"

namespace ranking {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8088;  // 0: any free port, printed at start
    StorageLocation storage{"", DefaultDataFolder()};
    std::string version = "331";      // the newest version without points
    std::string downloadAddress;      // where the download page points, if anywhere
    std::vector<std::string> trustedProxies;
    RateLimit rateLimit;
    std::size_t threads = 8;
    std::size_t listLimit = 10000;
    std::int64_t listMaxAgeMs = 0;  // how late other processes' changes may show
    std::size_t concurrentHashes = 2;
};

// What the admin command does to a nick's entries.
struct AdminCommand {
    StorageLocation storage{"", DefaultDataFolder()};
    std::string action;  // list, hide, show or delete
    std::string nick;
};

// Prints the [sync] keys for a service under `base`; with a program, also
// writes them into its te3.ini.
struct SyncKeysCommand {
    std::string base;
    std::string program;
};

struct UsageError {
    std::string text;
};

// The command line: options of the service, "admin ACTION NICK" with the
// storage options, or "sync-keys BASE [--configure PROGRAM]".
using Command = std::variant<ServiceOptions, AdminCommand, SyncKeysCommand, UsageError>;

Command ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: tempest3-ranking [--host ADDR] [--port N] [--data DIR | --database CONNINFO]\n"
    "                        [--version NNN] [--download-address URL] [--trusted-proxy ADDR]...\n"
    "                        [--submit-limit N] [--submit-window SECONDS] [--threads N]\n"
    "                        [--list-limit N] [--list-max-age-ms N] [--concurrent-hashes N]\n"
    "       tempest3-ranking admin [--data DIR | --database CONNINFO] list|hide|show|delete NICK\n"
    "       tempest3-ranking sync-keys BASE [--configure PROGRAM]\n";

}  // namespace ranking
