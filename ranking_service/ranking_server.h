#pragma once

#include <memory>
#include <string>

#include "ranking_service/password_hasher.h"
#include "ranking_service/ranking_cache.h"
#include "ranking_service/service_options.h"
#include "ranking_service/storage.h"
#include "ranking_service/submit_desk.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace ranking {

// The HTTP side: the program's submit.php, getList.php, bench/v_id.res and
// index.php?inc=tempest, the ranking page at "/" and /api/rankings.json.
// Upload answers are HTML fragments with status 200 whatever the outcome,
// because the program's upload strip shows only successful answers; the
// header X-Ranking-Outcome names the outcome for scripts. The log names
// method, path and status, never the query: it holds the password.
class RankingServer {
public:
    static constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024;
    static constexpr int kReadTimeoutSeconds = 10;
    static constexpr int kWriteTimeoutSeconds = 10;
    static constexpr int kHashWaitMs = 5000;

    RankingServer(const ServiceOptions& options, Storage& storage);
    ~RankingServer();

    // Binds the listening socket and returns its port. Throws std::runtime_error.
    int Bind();
    // Serves until Stop is called.
    void Run();
    void Stop();

    // The address a submission counts against: the peer, or the last
    // X-Forwarded-For entry when the peer is a trusted proxy.
    static std::string ClientAddress(const httplib::Request& request, const std::vector<std::string>& trustedProxies);

private:
    void Route();

    ServiceOptions options_;
    PasswordHasher hasher_;
    SubmitDesk desk_;
    RankingCache cache_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace ranking
