/*
 * Parses the command line into a usage error (exit 2), an admin command, a key sync or service
 * options, and runs it; any std::exception becomes a message and exit 1. Serving opens storage,
 * binds, prints the port and runs until SIGINT or SIGTERM reaches a waiter thread that stops the
 * server.
 */
#include <csignal>
#include <iostream>
#include <thread>

#include "ranking_service/admin_command.h"
#include "ranking_service/program_settings.h"
#include "ranking_service/ranking_server.h"

namespace {

int Serve(const ranking::ServiceOptions& options) {
    // One connection per request thread, and one for the generation check.
    const auto storage = ranking::OpenStorage(options.storage, options.threads + 1);
    ranking::RankingServer server(options, *storage);
    const int port = server.Bind();
    // Tests and scripts read the port from this line.
    std::cout << "listening on " << options.host << ":" << port << std::endl;
    // Stop from a thread of its own: the server's stop is not signal-safe.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked on the main thread before any other thread starts, so every thread created later
    // inherits the mask and the signals reach only sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Run();
    // Once Run has returned, SIGTERM wakes the waiter from sigwait, so join does not hang when no
    // stop signal ever came.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = ranking::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    try {
        if (const auto* error = std::get_if<ranking::UsageError>(&parsed)) {
            std::cerr << "tempest3-ranking: " << error->text << '\n' << ranking::kUsage;
            return 2;
        }
        if (const auto* admin = std::get_if<ranking::AdminCommand>(&parsed)) {
            // One command needs only a single connection.
            const auto storage = ranking::OpenStorage(admin->storage, 1);
            return ranking::RunAdminCommand(*admin, *storage, std::cout);
        }
        if (const auto* sync = std::get_if<ranking::SyncKeysCommand>(&parsed)) {
            // Prints each key as key=value; given a program path, also writes the keys into its
            // settings file.
            const auto keys = ranking::SyncKeys(sync->base);
            for (const auto& [key, value] : keys) std::cout << key << '=' << value << '\n';
            if (!sync->program.empty())
                std::cout << "written to " << ranking::ConfigureProgram(sync->program, keys).string() << '\n';
            return 0;
        }
        return Serve(std::get<ranking::ServiceOptions>(parsed));
    } catch (const std::exception& failure) {
        std::cerr << "tempest3-ranking: " << failure.what() << '\n';
        return 1;
    }
}
