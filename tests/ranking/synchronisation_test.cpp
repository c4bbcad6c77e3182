/*
 * Runs Synchronise against a local ranking service and against a ScriptedServer with canned
 * replies, watching it through RecordingView. Each test checks the ordered list of view calls and
 * the files the run writes into its folder: rnk_te.res, v_id.res and grecord in te3.ini. It also
 * checks the upload address as the service logged it. The downloads use the client passed in,
 * while StartUpload sends through a client of its own. Failures arrive as Error exceptions, whose
 * text Synchronised returns, and must leave earlier files and values as they were.
 */
#include "ranking/synchronisation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ranking_service.h"
#include "scripted_server.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using namespace std::chrono_literals;


// Sets five-second connect and read timeouts. Without caFile the service's https certificate is
// refused, as the untrusted-certificate case shows.
net::HttpClientOptions Options(const std::string& caFile = "") {
    net::HttpClientOptions options;
    options.connectTimeout = 5000ms;
    options.readTimeout = 5000ms;
    options.caFile = caFile;
    return options;
}

// Records every call in order; the upload goes out through a client of its
// own, as the window's browser strip would send it.
class RecordingView : public SynchronisationView {
public:
    std::vector<std::string> events;
    // The default password holds "+" and a space to test their encoding; reset() stands for a
    // dialog closed without OK.
    std::optional<std::string> password = "a+b c";
    bool answerYes = false;
    std::string caFile;

    void SetStatus(const std::string& text) override { events.push_back("status " + text); }
    void EnterBusyState() override { events.push_back("busy"); }
    void ClearLog() override { events.push_back("clear"); }
    void Log(const std::string& line) override { events.push_back(line); }
    std::optional<std::string> AskPassword() override {
        events.push_back("dialog");
        return password;
    }
    void StartUpload(const std::string& address) override {
        events.push_back("upload");
        // Each upload uses a fresh client with the same CA file, and the response body is ignored.
        net::HttpClient client(Options(caFile));
        client.Get(address, [](std::string_view) {});
    }
    void StartAnimation() override { events.push_back("animation on"); }
    void StopAnimation() override { events.push_back("animation off"); }
    void ShowWorldRecord(const std::string& text) override { events.push_back("label " + text); }
    bool OfferUpdate(const std::string& text) override {
        events.push_back("offer " + text);
        return answerYes;
    }
    void OpenLink(const std::string& address) override { events.push_back("open " + address); }
    void LeaveBusyState() override { events.push_back("idle"); }
};

// te3.ini in a folder of its own, pointed at a service base.
struct Records {
    testing::TempFolder folder;
    ProfileFile file{folder.Path() / "te3.ini"};

    explicit Records(const std::string& base, const std::string& versionBase = "") {
        file.WriteString("sync", "base", base);
        // An empty versionBase means the version file is fetched from the same base.
        file.WriteString("sync", "version", (versionBase.empty() ? base : versionBase) + "bench/v_id.res");
        file.WriteString("sync", "home", "http://home.test/");
        file.WriteString("sync", "rankingshost", "127.0.0.1");
        file.WriteString("sync", "versionhost", "127.0.0.1");
        file.WriteString("reg", "nick", "Max Muster");
        file.WriteString("reg", "email", "max@example.test");
        file.WriteString("reg", "cpu", "AMD Athlon XP");
        file.WriteString("reg", "freq", "1700+");
        file.WriteString("reg", "freqoc", "1700+");
        file.WriteString("reg", "url", "http://www.example.test/?a=1&b=2");
    }
    // 331 is the version the run compares with the service's version reply.
    SynchronisationSetup Setup() const { return {file, folder.Path(), LoadRankingAddresses(file), 331}; }
};

// Runs a synchronisation; the error text, empty when it succeeded.
std::string Synchronised(RecordingView& view, net::HttpClient& client, const Records& records) {
    // Only Error is caught and turned into its text; an empty string means success.
    try {
        Synchronise(view, client, records.Setup());
        return "";
    } catch (const Error& error) {
        return error.what();
    }
}

// Two CRLF-terminated lines. The fifth field of the first line, 10532, is the world record the run
// stores and shows.
const char* const kRankings = "1;Max;AMD Athlon XP;1800;10532;2004\r\n2;Erika;Intel Core;3000;9000;2005\r\n";

TEST(Synchronisation, ExchangesEverythingWithTheService) {
    const testing::RankingService service;
    struct Case {
        const char* name;
        std::string base;
        std::string caFile;
    };
    for (const Case& test : {Case{"http", service.Http() + "/r/", ""}, Case{"https", service.Https() + "/r/", service.CaFile().string()}}) {
        SCOPED_TRACE(test.name);
        Records records(test.base);
        // The log size before the run lets UploadLogged look only at entries this run added.
        const std::size_t logged = service.UploadLogSize();
        RecordingView view;
        view.caFile = test.caFile;
        net::HttpClient client(Options(test.caFile));
        ASSERT_EQ(Synchronised(view, client, records), "");
        // Order matters here. The dialog comes before the upload, the animation runs from the
        // upload until after the version check, and idle comes last.
        const std::vector<std::string> expected = {
            "status Synchronisation", "busy", "clear", "dialog", "> Initialisiere Upload", "animation on",
            "> Sende: Tempest III - Ergebnis", "upload", "> Initialisiere Download", "> Erhalte: Rankings",
            "> Erhalte: Weltrekord", "label Weltrekord: 10532 teps", "> Erhalte: Versions-ID", "animation off",
            "> Synchronisation beendet", "idle"};
        EXPECT_EQ(view.events, expected);
        EXPECT_EQ(records.file.ReadInteger("results", "grecord", 0), 10532);
        EXPECT_EQ(testing::ReadFileBytes(records.folder.Path() / "rnk_te.res"), kRankings);
        EXPECT_EQ(testing::ReadFileBytes(records.folder.Path() / "v_id.res"), "V331\r\n");
        // Every value is percent-encoded, spaces as %20 and "+" as %2B, in the order Nick,
        // Passwort, Mail, Homepage, CPU, Ergebnis, Takt, OCTakt.
        EXPECT_TRUE(service.UploadLogged(
            logged, "/r/submit.php?Nick=Max%20Muster&Passwort=a%2Bb%20c&Mail=max%40example.test"
                    "&Homepage=http%3A%2F%2Fwww.example.test%2F%3Fa%3D1%26b%3D2&CPU=AMD%20Athlon%20XP&Ergebnis=-512"
                    "&Takt=1700%2B&OCTakt=1700%2B"));
        // The next synchronisation replaces both files and starts with an empty log.
        std::ofstream(records.folder.Path() / "rnk_te.res", std::ios::trunc) << "old";
        RecordingView again;
        again.caFile = test.caFile;
        // The same client is reused, and a new view shows the run clears its log again. The "old"
        // file is replaced, not appended to.
        ASSERT_EQ(Synchronised(again, client, records), "");
        EXPECT_EQ(again.events, expected);
        EXPECT_EQ(testing::ReadFileBytes(records.folder.Path() / "rnk_te.res"), kRankings);
    }
}

TEST(Synchronisation, OffersANewerVersionAndOpensTheDownloadPageOnYes) {
    const testing::RankingService service;
    for (const bool yes : {false, true}) {
        // The service under /new/ reports a version the run treats as newer, so an offer appears.
        Records records(service.Http() + "/new/");
        RecordingView view;
        view.answerYes = yes;
        net::HttpClient client(Options());
        ASSERT_EQ(Synchronised(view, client, records), "");
        // There are five trailing events when the offer is declined. On yes, the download page,
        // the home address plus "index.php?inc=tempest", is opened as a sixth.
        std::vector<std::string> tail(view.events.end() - (yes ? 6 : 5), view.events.end());
        std::vector<std::string> expected = {"> Erhalte: Versions-ID", std::string("offer ") + kUpdateText};
        if (yes) expected.push_back("open http://home.test/index.php?inc=tempest");
        expected.insert(expected.end(), {"animation off", "> Synchronisation beendet", "idle"});
        EXPECT_EQ(tail, expected);
    }
}

TEST(Synchronisation, ANicknameCannotInjectAField) {
    const testing::RankingService service;
    Records records(service.Http() + "/r/");
    records.file.WriteString("reg", "nick", "Max&Passwort=x");
    const std::size_t logged = service.UploadLogSize();
    RecordingView view;
    view.password = "geheim";
    net::HttpClient client(Options());
    ASSERT_EQ(Synchronised(view, client, records), "");
    // "&" and "=" in the nick become %26 and %3D, so the query keeps a single Passwort field.
    EXPECT_TRUE(service.UploadLogged(
        logged, "/r/submit.php?Nick=Max%26Passwort%3Dx&Passwort=geheim&Mail=max%40example.test"
                "&Homepage=http%3A%2F%2Fwww.example.test%2F%3Fa%3D1%26b%3D2&CPU=AMD%20Athlon%20XP&Ergebnis=-512"
                "&Takt=1700%2B&OCTakt=1700%2B"));
}

TEST(Synchronisation, ADialogClosedWithoutPasswordSkipsTheUploadOnly) {
    const testing::RankingService service;
    Records records(service.Http() + "/r/");
    RecordingView view;
    view.password.reset();
    net::HttpClient client(Options());
    ASSERT_EQ(Synchronised(view, client, records), "");
    ASSERT_GE(view.events.size(), 8u);
    // Without a password the upload is skipped after "animation on". The download still runs and
    // stores the world record.
    EXPECT_EQ(view.events[6], "> Upload übersprungen");
    EXPECT_EQ(view.events[7], "> Initialisiere Download");
    EXPECT_EQ(records.file.ReadInteger("results", "grecord", 0), 10532);
}

TEST(Synchronisation, AFailureEndsItAndKeepsTheLastGoodFiles) {
    const testing::RankingService service;
    struct Case {
        const char* name;
        std::string base;
        std::string caFile;
        std::string error;
    };
    // A port nothing listens on gives a refused connection.
    const std::string refused = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
    const Case cases[] = {
        {"missing", service.Http() + "/missing/", "", "HTTP/1.1 404 Not Found"},
        {"refused", refused, "", "Socket Error # 10061\r\nConnection refused."},
        {"untrusted certificate", service.Https() + "/r/", "", "TLS: handshake failed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Records records(test.base);
        std::ofstream(records.folder.Path() / "rnk_te.res") << "last good";
        records.file.WriteInteger("results", "grecord", 77);
        RecordingView view;
        view.password.reset();
        net::HttpClient client(Options(test.caFile));
        EXPECT_EQ(Synchronised(view, client, records).substr(0, test.error.size()), test.error);
        // The run stops at the failure: the animation is stopped, but the view never sees "idle".
        EXPECT_EQ(view.events.back(), "animation off");
        EXPECT_EQ(testing::ReadFileBytes(records.folder.Path() / "rnk_te.res"), "last good");
        EXPECT_EQ(records.file.ReadInteger("results", "grecord", 0), 77);
        // Only te3.ini and the pre-written rnk_te.res remain, so no partial or extra file is left
        // behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records.folder.Path()), {}), 2);
        // The connection left by the error is closed: the next run goes through.
        if (test.caFile.empty() && test.name == std::string("missing")) {
            records.file.WriteString("sync", "base", service.Http() + "/r/");
            records.file.WriteString("sync", "version", service.Http() + "/r/bench/v_id.res");
            RecordingView next;
            next.password.reset();
            EXPECT_EQ(Synchronised(next, client, records), "");
        }
    }
}

TEST(Synchronisation, ReadsOnlyTheFieldsItNeeds) {
    struct Case {
        const char* name;
        std::string rankingsReply;
        std::string versionReply;
        std::string error;
        int grecord;
        bool offered;
    };
    // Wraps a body in a 200 reply whose Content-Length matches it.
    const auto ok = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // Rankings failures keep grecord at 77, while version failures come after grecord is already
    // 10532. A five-field line and an empty reply both fail on an empty integer, and "10k" in the
    // fifth field fails on its own text. A lone "V" leaves no digits, "V33" is below 331 and is
    // offered, and a body shorter than its Content-Length fails as a closed connection.
    const Case cases[] = {
        {"too few fields", ok("1;Max;AMD;1800;10532\n"), ok("V331"), "'' ist kein gültiger Integerwert", 77, false},
        {"not a number", ok("1;Max;AMD;1800;10k;2004"), ok("V331"), "'10k' ist kein gültiger Integerwert", 77, false},
        {"empty rankings", ok(""), ok("V331"), "'' ist kein gültiger Integerwert", 77, false},
        {"one-character version", ok(kRankings), ok("V"), "'' ist kein gültiger Integerwert", 10532, false},
        {"short version", ok(kRankings), ok("V33"), "", 10532, true},
        {"cut version", ok(kRankings), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nV33", "Connection Closed Gracefully.",
         10532, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The server answers the rankings request first, then the version request.
        ScriptedServer server({{{test.rankingsReply}}, {{test.versionReply}}});
        Records records(server.Base() + "/");
        // A known v_id.res lets the cut-version case show that the file is not overwritten.
        std::ofstream(records.folder.Path() / "v_id.res") << "V331";
        records.file.WriteInteger("results", "grecord", 77);
        RecordingView view;
        view.password.reset();
        net::HttpClient client(Options());
        EXPECT_EQ(Synchronised(view, client, records), test.error);
        EXPECT_EQ(records.file.ReadInteger("results", "grecord", 0), test.grecord);
        EXPECT_EQ(std::count_if(view.events.begin(), view.events.end(),
                                [](const std::string& event) { return event.rfind("offer", 0) == 0; }),
                  test.offered ? 1 : 0);
        if (test.error.rfind("Connection", 0) == 0) {
            EXPECT_EQ(testing::ReadFileBytes(records.folder.Path() / "v_id.res"), "V331");
        }
    }
}

}  // namespace
}  // namespace tempest
