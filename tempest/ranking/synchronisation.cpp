/*
 * Runs one synchronisation with the ranking service: an optional upload of the player's result,
 * then downloads of the rankings and version files into setup.folder. Each download goes through a
 * PendingFile, so a file is replaced only once it has fully arrived. Progress goes to the view,
 * which also asks for the password and whether to open the download page. The rankings file's
 * world record is stored under [results] grecord, and the version file's number is compared with
 * the running version.
 */
#include "ranking/synchronisation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "common/error.h"
#include "net/http_url.h"
#include "ranking/first_line_fields.h"
#include "ranking/upload_address.h"

namespace tempest {

namespace {

// A file written beside its final name and moved over it once complete, so
// a failed download keeps the last good file.
class PendingFile {
public:
    explicit PendingFile(const std::filesystem::path& target) : target_(target) {
        // mkstemp turns the six X into a unique suffix and creates the file there. The temporary
        // therefore sits in the target's directory, and the rename stays on one file system.
        std::string pattern = target.string() + ".XXXXXX";
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) throw Error("Datei " + target.string() + " kann nicht erstellt werden");
        temporary_ = pattern;
    }
    ~PendingFile() {
        if (fd_ >= 0) close(fd_);
        // Reached with temporary_ still set only when Commit did not finish; the partial file is
        // removed and the target is left untouched.
        if (!temporary_.empty()) std::remove(temporary_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Append(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            // A write of 0 bytes counts as a failure, so the loop cannot spin.
            if (written <= 0) throw Error("nach " + target_.string() + " kann nicht geschrieben werden");
            bytes.remove_prefix(std::size_t(written));
        }
    }

    void Commit() {
        const int fd = fd_;
        // Cleared before closing so the destructor never closes this descriptor again, even when
        // close fails.
        fd_ = -1;
        if (close(fd) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            throw Error("nach " + target_.string() + " kann nicht geschrieben werden");
        }
        // Cleared only after the rename has succeeded; on a failure the destructor removes the
        // temporary.
        temporary_.clear();
    }

private:
    std::filesystem::path target_;
    std::string temporary_;
    int fd_ = -1;
};

void Download(net::HttpClient& client, const std::string& presetHost, const std::string& address,
              const std::filesystem::path& target) {
    const net::HttpUrl url = net::ParseHttpUrl(address);
    // The preset host is reached on the port and protocol of the address
    // about to be fetched.
    client.SetHost(presetHost);
    // The host comes from the preset, while port and protocol come from the address itself.
    client.SetPort(url.port);
    client.SetProtocol(url.protocol);
    client.Connect();
    PendingFile file(target);
    client.Get(address, [&file](std::string_view bytes) { file.Append(bytes); });
    // If Get throws, Commit is skipped and the destructor discards the file, so the previous copy
    // stays.
    file.Commit();
    client.Disconnect();
}

}  // namespace

void Synchronise(SynchronisationView& view, net::HttpClient& client, const SynchronisationSetup& setup) {
    view.SetStatus("Synchronisation");
    view.EnterBusyState();
    view.ClearLog();
    // Without a password the upload is skipped, but the downloads still run.
    std::optional<std::string> password = view.AskPassword();
    view.Log("> Initialisiere Upload");
    view.StartAnimation();
    try {
        if (password) {
            view.Log("> Sende: Tempest III - Ergebnis");
            std::string address =
                ComposeUploadAddress(setup.addresses.SubmitAddress(), ReadUploadValues(setup.records, *password));
            // The password, and later the address that carries it, are overwritten with zeros once
            // used.
            password->assign(password->size(), '\0');
            view.StartUpload(address);
            address.assign(address.size(), '\0');
        } else {
            view.Log("> Upload übersprungen");
        }
        view.Log("> Initialisiere Download");
        view.Log("> Erhalte: Rankings");
        const auto rankings = setup.folder / kRankingsFile;
        Download(client, setup.addresses.rankingsHost, setup.addresses.RankingsAddress(), rankings);

        view.Log("> Erhalte: Weltrekord");
        const std::string worldRecord = WorldRecordField(ReadFirstLine(rankings));
        // ConvertInteger throws when the field is empty or not a number, as for a line with fewer
        // than five ';'. Nothing is stored or shown then.
        setup.records.WriteInteger("results", "grecord", ConvertInteger(worldRecord));
        view.ShowWorldRecord("Weltrekord: " + worldRecord + " teps");

        view.Log("> Erhalte: Versions-ID");
        const auto version = setup.folder / kVersionFile;
        Download(client, setup.addresses.versionHost, setup.addresses.versionFile, version);
        // OfferUpdate is asked only when characters 2 to 4 of the version line differ from the
        // running version, and the page opens only if the user agrees.
        if (ConvertInteger(VersionField(ReadFirstLine(version))) != setup.runningVersion &&
            view.OfferUpdate(kUpdateText)) {
            view.OpenLink(setup.addresses.DownloadPage());
        }
    } catch (...) {
        view.StopAnimation();
        throw;
    }
    view.StopAnimation();
    view.Log("> Synchronisation beendet");
    view.LeaveBusyState();
}

}  // namespace tempest
