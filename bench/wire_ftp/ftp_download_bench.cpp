// Downloads one 512 MiB file from the loopback vsftpd with TCVFTP::Download,
// with libcurl and with POCO's FTP client session, each into a local file, in
// one run, so their throughputs can be compared as ratios.
#include <benchmark/benchmark.h>

#include <Poco/Net/FTPClientSession.h>
#include <Poco/StreamCopier.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ftp/cvftp.h"

namespace {

// Both the size the remote file must have and the size every downloaded copy is checked against:
// 512 << 20 = 536,870,912 bytes. Each benchmark also reports this many bytes per iteration.
constexpr std::int64_t kFileBytes = std::int64_t{512} << 20;
constexpr const char* kRemoteName = "bench_512MiB.bin";

// Gives the first line of the file called name in the directory named by CVWIRE_FTP_STATE. It
// gives an empty string when the variable is unset or the file can't be read.
std::string StateFile(const std::string& name) {
    const char* state = std::getenv("CVWIRE_FTP_STATE");
    if (state == nullptr) return "";
    std::ifstream file(std::string(state) + "/" + name);
    std::string value;
    std::getline(file, value);
    return value;
}

// All fields are filled from the state files when the object is built. The port goes through atoi,
// so a missing or non-numeric port file yields 0, which Ready takes to mean no server.
struct Server {
    std::string host = "127.0.0.1";
    int port = std::atoi(StateFile("port").c_str());
    std::string user = StateFile("user");
    std::string password = StateFile("password");
    std::string home = StateFile("home");
};

// A function-local static, so the state files are read once, on the first call.
const Server& TheServer() {
    static const Server server;
    return server;
}

// The pid in the name keeps parallel runs apart. Within one benchmark, every iteration overwrites
// the same path.
std::string LocalCopy() {
    return (std::filesystem::temp_directory_path() / ("cvwire_ftp_bench_" + std::to_string(getpid()))).string();
}

// The file to download, made once in the server user's home.
void MakeRemoteFile() {
    // Only the size is compared, so a file left by an earlier run is reused as long as it is
    // exactly 512 MiB, whatever its content.
    const std::filesystem::path path = std::filesystem::path(TheServer().home) / kRemoteName;
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == static_cast<std::uintmax_t>(kFileBytes))
        return;
    std::ofstream file(path, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    // Byte i of the 1 MiB chunk is (i * 131 + 7) truncated to a char: i = 0 gives 7, and i = 2
    // gives 269, which wraps to 13. Writing it 512 times gives exactly kFileBytes.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
    for (std::int64_t written = 0; written < kFileBytes; written += static_cast<std::int64_t>(chunk.size()))
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// Skips the benchmark before any timing when no server port is known. Otherwise it makes sure the
// remote file exists before the loop starts.
bool Ready(benchmark::State& state) {
    if (TheServer().port == 0) {
        state.SkipWithError("CVWIRE_FTP_STATE names no running server (use run_bench.sh)");
        return false;
    }
    MakeRemoteFile();
    return true;
}

void Finish(benchmark::State& state, const std::string& local) {
    // Only the copy from the last iteration is checked, because each iteration overwrites it. A
    // short file marks the run as errored, but the byte count is still set.
    if (std::filesystem::file_size(local) != static_cast<std::uintmax_t>(kFileBytes)) state.SkipWithError("short file");
    std::filesystem::remove(local);
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_TCVFTPDownload(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string local = LocalCopy();
    for (auto _ : state) {
        // Every iteration builds a fresh client, connects and logs in, as the curl and Poco loops
        // also do. Session set-up is therefore part of each timed download for all three.
        cvwire::TCVFTP ftp(nullptr);
        ftp.Host = TheServer().host;
        ftp.Port = TheServer().port;
        ftp.UserID = TheServer().user;
        ftp.Password = TheServer().password;
        ftp.Passive = true;
        ftp.TimeOut = 60000;
        ftp.Connect();
        ftp.Mode(2);
        ftp.Download(kRemoteName, local);
        ftp.Disconnect();
    }
    Finish(state, local);
}

// This is libcurl's write callback, which returns the bytes actually written. libcurl treats a
// return other than size * count as an error and aborts the transfer.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_CurlDownload(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string local = LocalCopy();
    // The name is relative to the login directory, which is where MakeRemoteFile put it. The
    // credentials are passed as separate options, not in the URL.
    const std::string url = "ftp://" + TheServer().host + ":" + std::to_string(TheServer().port) + "/" + kRemoteName;
    for (auto _ : state) {
        std::FILE* file = std::fopen(local.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_USERNAME, TheServer().user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, TheServer().password.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::fclose(file);
        // A failed transfer marks the run as errored, but the remaining iterations still run.
        if (result != CURLE_OK) state.SkipWithError(curl_easy_strerror(result));
    }
    Finish(state, local);
}

void BM_PocoDownload(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string local = LocalCopy();
    for (auto _ : state) {
        // The constructor opens the control connection and logs in, so this too counts inside the
        // iteration.
        Poco::Net::FTPClientSession session(TheServer().host, static_cast<Poco::UInt16>(TheServer().port),
                                            TheServer().user, TheServer().password);
        session.setPassive(true);
        session.setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
        std::ofstream out(local, std::ios::binary);
        // Copies the data connection into the file in 64 KiB pieces. endDownload then closes the
        // data connection and takes the server's reply before the session is closed.
        Poco::StreamCopier::copyStream(session.beginDownload(kRemoteName), out, 65536);
        session.endDownload();
        session.close();
    }
    Finish(state, local);
}

}  // namespace

// Wall time is used because the work happens across the server process and the network, not only
// in this process's CPU time. Each tool gets a fixed three downloads of 512 MiB.
BENCHMARK(BM_TCVFTPDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PocoDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
