#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/file_contents.h"

namespace tempest::testing {

// The loopback ranking service that ranking_server.sh started for the tests;
// its ports and folder are in the state folder TEMPEST_RANKING_STATE names.
class RankingService {
public:
    RankingService() {
        const char* state = std::getenv("TEMPEST_RANKING_STATE");
        state_ = state ? state : "";
    }

    std::string Http() const { return "http://127.0.0.1:" + FirstLine(state_ / "http_port"); }
    std::string Https() const { return "https://127.0.0.1:" + FirstLine(state_ / "https_port"); }
    // The test authority that signed the https certificate.
    std::filesystem::path CaFile() const { return state_ / "ca.pem"; }

    // Every upload request's address, one per line, as nginx logged it.
    std::filesystem::path UploadLog() const { return std::filesystem::path(FirstLine(state_ / "root")) / "upload.log"; }
    std::size_t UploadLogSize() const { return Contents(UploadLog()).size(); }
    // Whether the line arrives in the upload log after `offset` within ten
    // seconds (nginx logs after answering, and other tests share the log).
    bool UploadLogged(std::size_t offset, const std::string& expected) const {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            const std::string log = Contents(UploadLog());
            std::istringstream lines(log.substr(std::min(offset, log.size())));
            for (std::string line; std::getline(lines, line);)
                if (line == expected) return true;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

private:
    static std::string Contents(const std::filesystem::path& file) { return ReadFileBytes(file); }
    static std::string FirstLine(const std::filesystem::path& file) {
        const std::string text = Contents(file);
        return text.substr(0, text.find('\n'));
    }

    std::filesystem::path state_;
};

}  // namespace tempest::testing
