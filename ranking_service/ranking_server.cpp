/*
 * Wires the HTTP routes to the submission desk, the ranking cache and the page builders, all owned
 * as RankingServer members. The constructor sets up the thread pool, limits, logger and error
 * handler, then registers the routes. Bind must run before Run, which blocks until Stop. A stored
 * submission invalidates the cache, so this process's next list request rereads the generation.
 * The list, page and JSON routes all read the one cached snapshot.
 */
#include "ranking_service/ranking_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "ranking_service/markup.h"
#include "ranking_service/query_fields.h"
#include "ranking_service/ranking_page.h"

namespace ranking {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kPlain = "text/plain; charset=utf-8";
// Inline style and script only; nothing is loaded from elsewhere.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; form-action 'self'";

// Gives the value of the X-Ranking-Outcome header; every enumerator listed has its own name.
const char* OutcomeName(SubmitOutcome outcome) {
    switch (outcome) {
    case SubmitOutcome::Stored: return "stored";
    case SubmitOutcome::Unchanged: return "unchanged";
    case SubmitOutcome::Refused: return "refused";
    case SubmitOutcome::WrongPassword: return "wrong-password";
    case SubmitOutcome::RateLimited: return "rate-limited";
    case SubmitOutcome::Busy: return "busy";
    }
    return "";
}

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text after the first '?' of the target as sent, left undecoded; no '?' gives an empty query.
std::string QueryOf(const httplib::Request& request) {
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

PageRequest ReadPageRequest(const httplib::Request& request) {
    PageRequest page;
    const auto fields = QueryFields::Parse(QueryOf(request));
    // A query that fails to parse gives the unfiltered page without a mark.
    if (!fields) return page;
    if (const auto* cpu = fields->Find("cpu")) page.processor = *cpu;
    if (const auto* mark = fields->Find("mark")) page.mark = DecimalInt32(*mark);
    return page;
}

std::string DownloadPage(const ServiceOptions& options) {
    // Reads the first three characters, e.g. "331" becomes 3.3.1; the option parser accepts only
    // exactly three digits.
    const std::string version = std::string(1, options.version[0]) + "." + options.version[1] + "." + options.version[2];
    std::string page = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>Tempest III – "
                       "Download</title></head><body>\n<h1>Tempest III – Download</h1>\n<p>Die neueste Version ist " +
                       version + ".</p>\n";
    if (!options.downloadAddress.empty())
        page += "<p><a href=\"" + HtmlEscaped(options.downloadAddress) + "\">Tempest III " + version +
                " herunterladen</a></p>\n";
    return page + "<p><a href=\"/\">Zur Rangliste</a></p>\n</body></html>\n";
}

}  // namespace

// hasher_ is declared, and so built, before desk_, which is handed it; desk_ and cache_ share the
// one Storage.
RankingServer::RankingServer(const ServiceOptions& options, Storage& storage)
    : options_(options),
      hasher_(options.concurrentHashes, std::chrono::milliseconds(kHashWaitMs)),
      desk_(storage, hasher_, options.rateLimit, SecondsNow),
      cache_(storage, options.listLimit, std::chrono::milliseconds(options.listMaxAgeMs)),
      server_(std::make_unique<httplib::Server>()) {
    const std::size_t threads = options.threads;
    // Requests run on a pool of options.threads worker threads.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(kMaxRequestBodyBytes);
    server_->set_read_timeout(kReadTimeoutSeconds);
    server_->set_write_timeout(kWriteTimeoutSeconds);
    // Logs the path only for routes that did not answer 404; a 404 logs a placeholder instead, and
    // the query is never written.
    server_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // An unknown path may be a query sent without "?", password and all.
        std::clog << request.method << ' ' << (response.status == 404 ? "(unknown path)" : request.path) << ' '
                  << response.status << '\n';
    });
    // Exceptions derived from std::exception are logged with their message; the answer is then
    // status 500 with a fixed body.
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            std::clog << "error: " << failure.what() << '\n';
        }
        response.status = 500;
        response.set_content("<p>Interner Fehler. Nichts gespeichert.</p>", kHtml);
    });
    Route();
}

RankingServer::~RankingServer() = default;

std::string RankingServer::ClientAddress(const httplib::Request& request,
                                         const std::vector<std::string>& trustedProxies) {
    const bool trusted =
        std::find(trustedProxies.begin(), trustedProxies.end(), request.remote_addr) != trustedProxies.end();
    if (!trusted || !request.has_header("X-Forwarded-For")) return request.remote_addr;
    // The proxy appends the address it saw; earlier entries are the client's to invent.
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    // Keeps only the text after the last comma, e.g. "x, y" keeps " y", which the next lines trim
    // to "y".
    forwarded = forwarded.substr(forwarded.rfind(',') == std::string::npos ? 0 : forwarded.rfind(',') + 1);
    forwarded.erase(0, forwarded.find_first_not_of(' '));
    // With only blanks left, the string is already empty here; find_last_not_of then gives npos,
    // npos+1 wraps to 0, and the peer address is used.
    forwarded.erase(forwarded.find_last_not_of(' ') + 1);
    return forwarded.empty() ? request.remote_addr : forwarded;
}

void RankingServer::Route() {
    server_->Get("/submit.php", [this](const httplib::Request& request, httplib::Response& response) {
        const SubmitAnswer answer = desk_.Submit(QueryOf(request), ClientAddress(request, options_.trustedProxies));
        // Only a Stored outcome invalidates; Unchanged and the refusals leave the ranking as it
        // was.
        if (answer.outcome == SubmitOutcome::Stored) cache_.Invalidate();
        response.set_header("X-Ranking-Outcome", OutcomeName(answer.outcome));
        response.set_header("Cache-Control", "no-store");
        response.set_content("<p>" + HtmlEscaped(answer.text) + "</p>", kHtml);
    });
    server_->Get("/getList.php", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-cache");
        // no-cache lets clients keep the list but makes them revalidate on each fetch.
        response.set_content(cache_.Current()->list, kPlain);
    });
    server_->Get("/bench/v_id.res", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content("V" + options_.version + "\r\n", kPlain);
    });
    server_->Get("/index.php", [this](const httplib::Request& request, httplib::Response& response) {
        // Only inc=tempest is served; any other value, or none, answers 404 with no body.
        if (request.get_param_value("inc") != "tempest") {
            response.status = 404;
            return;
        }
        response.set_content(DownloadPage(options_), kHtml);
    });
    server_->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        // The policy allows only the page's inline style and script, and lets the filter form
        // submit only to this origin.
        response.set_header("Content-Security-Policy", kPagePolicy);
        response.set_content(RankingPage(cache_.Current()->entries, ReadPageRequest(request)), kHtml);
    });
    server_->Get("/api/rankings.json", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(RankingJson(cache_.Current()->entries), "application/json");
    });
}

int RankingServer::Bind() {
    // Port 0 lets httplib pick a free port and return it. A fixed port gives itself on success and
    // -1 on failure, and any value not above zero throws.
    const int port = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                                        : server_->bind_to_port(options_.host, options_.port) ? options_.port
                                                                                              : -1;
    if (port <= 0) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    return port;
}

void RankingServer::Run() { server_->listen_after_bind(); }

void RankingServer::Stop() { server_->stop(); }

}  // namespace ranking
