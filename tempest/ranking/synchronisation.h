#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "ranking/ranking_addresses.h"
#include "records/profile_file.h"

namespace tempest {

// What the synchronisation shows and asks; the window implements it.
class SynchronisationView {
public:
    virtual ~SynchronisationView() = default;
    virtual void SetStatus(const std::string& text) = 0;  // Label3
    virtual void EnterBusyState() = 0;
    virtual void ClearLog() = 0;
    virtual void Log(const std::string& line) = 0;
    // The password dialog; nullopt when it was closed without OK.
    virtual std::optional<std::string> AskPassword() = 0;
    // Sends the upload in the background and shows the answer; no waiting.
    virtual void StartUpload(const std::string& address) = 0;
    virtual void StartAnimation() = 0;
    virtual void StopAnimation() = 0;
    virtual void ShowWorldRecord(const std::string& text) = 0;  // Label10
    // The "Update" question; true for Yes.
    virtual bool OfferUpdate(const std::string& text) = 0;
    virtual void OpenLink(const std::string& address) = 0;
    virtual void LeaveBusyState() = 0;
};

inline constexpr const char* kRankingsFile = "rnk_te.res";
inline constexpr const char* kVersionFile = "v_id.res";
inline constexpr const char* kUpdateText =
    "Eine neue Version von Tempest III ist verfügbar.\n\nWollen Sie diese herunterladen?";

struct SynchronisationSetup {
    ProfileFile records;             // te3.ini in use
    std::filesystem::path folder;    // rnk_te.res and v_id.res
    RankingAddresses addresses;
    int runningVersion = 0;          // 331 for version 3.3.1
};

// Upload, rankings, world record and version check in their order. An
// error ends it where it occurs (the animation stopped, the busy state left
// to the caller's error box); each download replaces its file only when
// complete.
void Synchronise(SynchronisationView& view, net::HttpClient& client, const SynchronisationSetup& setup);

}  // namespace tempest
