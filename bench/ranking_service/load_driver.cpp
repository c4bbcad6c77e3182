// Requests per second against several targets, measured side by side: in
// each round every target gets the same number of client threads for the
// same time, rounds alternate the targets, and the figures are ratios to the
// first target, so a shared, noisy machine affects all alike.
//   ranking_load_driver ROUNDS ROUND_MS THREADS NAME=URL[,URL...]...
// A target with several URLs (service processes) spreads its clients over
// them; "{n}" in a URL becomes a number unique within the run.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Address {
    std::string host;
    int port = 0;
    std::string target;
};

struct Target {
    std::string name;
    std::vector<Address> addresses;
    std::int64_t answered = 0;
    std::int64_t failed = 0;
    double seconds = 0;
};

Address ParseUrl(const std::string& url) {
    // Only http://HOST:PORT/PATH, which is all the run script passes.
    const auto hostStart = url.find("://") + 3;
    const auto colon = url.find(':', hostStart);
    const auto slash = url.find('/', colon);
    return {url.substr(hostStart, colon - hostStart), std::stoi(url.substr(colon + 1, slash - colon - 1)),
            url.substr(slash)};
}

Target ParseTarget(const std::string& argument) {
    Target target;
    const auto equals = argument.find('=');
    target.name = argument.substr(0, equals);
    std::string urls = argument.substr(equals + 1);
    for (std::size_t start = 0; start <= urls.size();) {
        const auto comma = std::min(urls.find(',', start), urls.size());
        target.addresses.push_back(ParseUrl(urls.substr(start, comma - start)));
        start = comma + 1;
    }
    return target;
}

std::string Numbered(const std::string& target, std::int64_t number) {
    const auto mark = target.find("{n}");
    if (mark == std::string::npos) return target;
    return target.substr(0, mark) + std::to_string(number) + target.substr(mark + 3);
}

void RunRound(Target& target, int threads, std::chrono::milliseconds length, std::atomic<std::int64_t>& numbers) {
    std::atomic<std::int64_t> answered = 0;
    std::atomic<std::int64_t> failed = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + length;
    std::vector<std::thread> clients;
    for (int i = 0; i < threads; ++i) {
        clients.emplace_back([&, i] {
            const Address& address = target.addresses[std::size_t(i) % target.addresses.size()];
            httplib::Client client(address.host, address.port);
            client.set_read_timeout(60);
            while (std::chrono::steady_clock::now() < end) {
                const auto result = client.Get(Numbered(address.target, ++numbers));
                (result && result->status == 200 ? answered : failed)++;
            }
        });
    }
    for (auto& client : clients) client.join();
    target.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    target.answered += answered;
    target.failed += failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ROUNDS ROUND_MS THREADS NAME=URL[,URL...]...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::chrono::milliseconds length(std::atoi(argv[2]));
    const int threads = std::atoi(argv[3]);
    std::vector<Target> targets;
    for (int i = 4; i < argc; ++i) targets.push_back(ParseTarget(argv[i]));
    std::atomic<std::int64_t> numbers = 0;
    for (int round = 0; round < rounds; ++round)
        for (Target& target : targets) RunRound(target, threads, length, numbers);
    const double first = targets.front().answered / targets.front().seconds;
    for (const Target& target : targets) {
        const double perSecond = target.answered / target.seconds;
        std::printf("%-28s %10.1f requests/s  ratio %7.4f  (%lld failed)\n", target.name.c_str(), perSecond,
                    perSecond / first, static_cast<long long>(target.failed));
    }
    return 0;
}
