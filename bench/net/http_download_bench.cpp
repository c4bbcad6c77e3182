// Downloads one file just under the client's body limit from the loopback
// nginx, over http and over https, with the program's HttpClient and with
// libcurl, each into a local file, in one run, so that their throughputs can
// be compared as ratios. A download connects and disconnects, as each step
// of a synchronisation does.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "net/http_client.h"
#include "net/http_url.h"

namespace {

// 16 × 2^20 − 4096 = 16,773,120 bytes.
constexpr std::uintmax_t kFileBytes = (std::uintmax_t{16} << 20) - 4096;
constexpr const char* kRemoteName = "bench.bin";

// Returns the first line of the file `name` in the folder named by TEMPEST_RANKING_STATE. The
// result is empty when the variable is unset or the file is absent or empty.
std::string StateLine(const std::string& name) {
    const char* state = std::getenv("TEMPEST_RANKING_STATE");
    if (state == nullptr) return "";
    std::ifstream file(std::filesystem::path(state) / name);
    std::string value;
    std::getline(file, value);
    return value;
}

// Reached only after Ready has succeeded, and that requires the state variable to be set.
std::string CaFile() { return (std::filesystem::path(std::getenv("TEMPEST_RANKING_STATE")) / "ca.pem").string(); }

std::string Address(bool https) {
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + StateLine(https ? "https_port" : "http_port") +
           "/" + kRemoteName;
}

// The file to download, made once in the site's folder.
bool Ready(benchmark::State& state) {
    // An empty root means the variable is unset or no service wrote its state, so the benchmark is
    // skipped rather than downloading nothing.
    if (StateLine("root").empty()) {
        state.SkipWithError("TEMPEST_RANKING_STATE names no running service (use run_bench.sh)");
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(StateLine("root")) / "www" / kRemoteName;
    // The file is rewritten only when it is missing or has the wrong size, so later benchmarks in
    // the run reuse it. Byte i is the low eight bits of i·131 + 7, which gives a repeating pattern
    // rather than zeros.
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) != kFileBytes) {
        std::ofstream file(path, std::ios::binary);
        std::string bytes(kFileBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return true;
}

// The process id in the name keeps concurrent runs from writing into each other's copy.
std::string LocalCopy() {
    return (std::filesystem::temp_directory_path() / ("tempest_http_bench_" + std::to_string(getpid()))).string();
}

void Finish(benchmark::State& state, const std::string& local) {
    // Each iteration reopens the file with "wb", which truncates it, so only the last download's
    // size is checked. Bytes processed is iterations × kFileBytes, for example 10 × 16,773,120.
    if (std::filesystem::file_size(local) != kFileBytes) state.SkipWithError("short file");
    std::filesystem::remove(local);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

// The client is built once, but Connect and Disconnect run in every iteration, so each download
// pays for its own connection and, over https, its own handshake.
void BM_HttpClientDownload(benchmark::State& state) {
    if (!Ready(state)) return;
    const bool https = state.range(0) != 0;
    const std::string address = Address(https);
    const tempest::net::HttpUrl url = tempest::net::ParseHttpUrl(address);
    const std::string local = LocalCopy();
    tempest::net::HttpClientOptions options;
    if (https) options.caFile = CaFile();
    tempest::net::HttpClient client(options);
    for (auto _ : state) {
        std::FILE* file = std::fopen(local.c_str(), "wb");
        client.SetHost(url.host);
        client.SetPort(url.port);
        client.SetProtocol(url.protocol);
        client.Connect();
        // The body arrives in chunks through the callback, and each chunk is written straight to
        // the file.
        client.Get(address, [file](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file); });
        client.Disconnect();
        std::fclose(file);
    }
    Finish(state, local);
}

// libcurl's write callback returns the number of bytes it took. Any count other than size × count
// makes libcurl abort the transfer with an error.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_CurlDownload(benchmark::State& state) {
    if (!Ready(state)) return;
    const bool https = state.range(0) != 0;
    const std::string address = Address(https);
    const std::string caFile = https ? CaFile() : "";
    const std::string local = LocalCopy();
    for (auto _ : state) {
        std::FILE* file = std::fopen(local.c_str(), "wb");
        // A fresh easy handle per iteration makes curl connect and disconnect each time too,
        // matching the HttpClient loop.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        if (https) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::fclose(file);
        if (result != CURLE_OK) state.SkipWithError(curl_easy_strerror(result));
    }
    Finish(state, local);
}

}  // namespace

// Argument 0: http, 1: https. Interleaved, so that both clients see the same machine.
BENCHMARK(BM_HttpClientDownload)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
// Real time is used because the work mostly waits on sockets. Ten fixed iterations keep every
// variant's sample the same size.
BENCHMARK(BM_CurlDownload)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_HttpClientDownload)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CurlDownload)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
