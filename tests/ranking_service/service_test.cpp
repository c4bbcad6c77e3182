/*
 * Runs the ranking service as a child process for each test, each on its own temporary data
 * folder, and drives it over HTTP the way the benchmark program and a browser do. Uploads are
 * built with the program's own address composer, so the service is checked against the exact query
 * strings the program sends. Each test calls Start first, optionally with extra command-line
 * options, and then talks to the service through Get, Body and Submit. Admin runs the binary's
 * admin subcommand on the same data folder while the service keeps running. Upload answers are
 * compared as the outcome header plus the HTML body.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "ranking/upload_address.h"
#include "service_process.h"
#include "support/temp_folder.h"

namespace ranking::testing {
namespace {

using tempest::testing::TempFolder;

// These are the values the program sends; the password holds a plus and a space to exercise
// percent encoding, and the empty homepage shows as "-" in the list.
tempest::UploadValues ProgramValues(const std::string& nick, std::int32_t record) {
    tempest::UploadValues values;
    values.nick = nick;
    values.password = "a+b c";
    values.email = "max@example.test";
    values.homepage = "";
    values.cpu = "AMD Athlon XP";
    values.record = record;
    values.freq = "1700+";
    values.freqoc = "1700+";
    return values;
}

using Answer = std::pair<std::string, std::string>;

// Stored entries carry their upload day as the last list field, formatted YYYY-MM-DD in UTC.
std::string TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    return day;
}

// The path and query exactly as the program composes them.
std::string UploadTarget(const tempest::UploadValues& values) {
    return tempest::ComposeUploadAddress("/submit.php", values);
}

// The service on its own data folder, talked to as the program and a
// browser would.
class ServiceTest : public ::testing::Test {
protected:
    // The data folder option is appended after the extras, and ServiceProcess puts the binary and
    // port in front; client_ is usable only after this call.
    void Start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--data", data_.Path().string()});
        service_ = std::make_unique<ServiceProcess>(extra);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->Port());
        client_->set_connection_timeout(10);
        client_->set_read_timeout(30);
    }

    httplib::Result Get(const std::string& target, const httplib::Headers& headers = {}) {
        auto result = client_->Get(target, headers);
        // A failed request is reported together with its target, but the test does not stop here.
        EXPECT_TRUE(result) << target;
        return result;
    }
    std::string Body(const std::string& target) { return Get(target)->body; }
    // The outcome and answer text of an upload.
    std::pair<std::string, std::string> Submit(const std::string& target, const httplib::Headers& headers = {}) {
        const auto result = Get(target, headers);
        // The service reports its decision in the X-Ranking-Outcome header, such as stored,
        // unchanged, refused, wrong-password or rate-limited.
        return {result->get_header_value("X-Ranking-Outcome"), result->body};
    }
    int Admin(const std::string& action, const std::string& nick) {
        const std::string command = std::string(RANKING_SERVICE_BINARY) + " admin --data '" + data_.Path().string() +
                                    "' " + action + " '" + nick + "' >/dev/null";
        // Returns the admin command's exit status: 0 on success, and 1 where the tests expect a
        // miss, such as a nick that is not there or was already deleted.
        return WEXITSTATUS(std::system(command.c_str()));
    }

    TempFolder data_;
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServiceTest, AnEmptyRankingServesOneLineWhoseFifthFieldIsZero) {
    Start();
    const auto list = Get("/getList.php");
    EXPECT_EQ(list->status, 200);
    // The line has eight semicolon-separated fields ending in CRLF, all placeholders of 0 or "-";
    // the fifth field is the result.
    EXPECT_EQ(list->body, "0;-;-;0;0;0;-;-\r\n");
    // With no version option, the version file answers V331 followed by CRLF.
    EXPECT_EQ(Body("/bench/v_id.res"), "V331\r\n");
    EXPECT_EQ(Body("/api/rankings.json"), "{\"count\":0,\"entries\":[]}\n");
}

TEST_F(ServiceTest, TheFirstUploadRegistersTheNickAndLaterOnesNeedItsPassword) {
    Start();
    const auto first = ProgramValues("Max Muster", 10532);
    EXPECT_EQ(Submit(UploadTarget(first)),
              Answer("stored",
                                                  "<p>Nickname registriert. Ergebnis gespeichert: Platz 1 von 1.</p>"));
    // Every synchronisation sends the upload again.
    EXPECT_EQ(Submit(UploadTarget(first)),
              Answer("unchanged", "<p>unverändert: Platz 1 von 1.</p>"));

    auto guessed = first;
    // A prefix of the real password is refused, and its much higher record is not stored.
    guessed.password = "a+b";
    guessed.record = 99999;
    EXPECT_EQ(Submit(UploadTarget(guessed)).first, "wrong-password");

    auto second = ProgramValues("Erika", 9000);
    // The semicolon in the homepage comes back as a comma in the list, because ';' separates the
    // list's fields.
    second.homepage = "https://erika.example.test/a;b";
    second.cpu = "Anderer...";
    second.freqoc = "2400";
    EXPECT_EQ(Submit(UploadTarget(second)).second,
              "<p>Nickname registriert. Ergebnis gespeichert: Platz 2 von 2.</p>");
    // A negative result and a zero result are both accepted.
    EXPECT_EQ(Submit(UploadTarget(ProgramValues("Neu", -512))).first, "stored");
    EXPECT_EQ(Submit(UploadTarget(ProgramValues("Null", 0))).first, "stored");

    // A worse result later stays out of the list; a better one replaces it.
    auto worse = first;
    worse.record = 100;
    // The place counts only the nick's best result, so it stays first; the answer has no
    // registration text because the nick already exists.
    EXPECT_EQ(Submit(UploadTarget(worse)).second, "<p>Ergebnis gespeichert: Platz 1 von 4.</p>");

    const std::string today = TodayUtc();
    // Place 3 goes to the 0 result and place 4 to the -512 result, which the list prints as 0; the
    // worse result of 100 does not appear.
    EXPECT_EQ(Body("/getList.php"), "1;Max Muster;AMD Athlon XP;1700+;10532;1700+;-;" + today + "\r\n" +
                                         "2;Erika;Anderer...;1700+;9000;2400;https://erika.example.test/a,b;" + today +
                                         "\r\n" + "3;Null;AMD Athlon XP;1700+;0;1700+;-;" + today + "\r\n" +
                                         "4;Neu;AMD Athlon XP;1700+;0;1700+;-;" + today + "\r\n");
}

struct Refused {
    const char* name;
    std::string target;
    std::string answer;
};

// One valid query with `key` set to `value` (URL-encoded as given).
std::string With(const std::string& key, const std::string& value) {
    // Every field is present and valid. Nick comes first and Takt comes before OCTakt, so find(key
    // + "=") hits the intended field for every key the tests use.
    std::string target = "/submit.php?Nick=Max&Passwort=geheim&Mail=m%40x.test&Homepage=&CPU=AMD%20K6&Ergebnis=5"
                         "&Takt=300&OCTakt=350";
    // The key must occur in the target; the first match is the one replaced.
    const auto start = target.find(key + "=");
    const auto end = target.find('&', start);
    // The new value replaces everything up to the next '&', or up to the end for the last field.
    return target.replace(start, (end == std::string::npos ? target.size() : end) - start, key + "=" + value);
}

// The same without `key` (not the last one).
std::string Without(const std::string& key) {
    std::string target = With(key, "");
    // Erases the key, its '=' and the following '&'; for Mail this removes "Mail=&", which is why
    // the last key cannot be used.
    return target.erase(target.find(key + "="), key.size() + 2);
}

TEST_F(ServiceTest, RefusedUploadsSayWhyAndStoreNothing) {
    Start();
    // 65 bytes is one more than the limit of 64.
    const std::string longNick(65, 'x');
    // Each case changes one field of an otherwise valid upload, so the answer must name exactly
    // that field's problem. Processor names must match exactly, including case, and 2147483648 is
    // one above the largest 32-bit signed value.
    const Refused cases[] = {
        {"missing nick", Without("Nick"), "Angabe fehlt: Nickname."},
        {"blank nick", With("Nick", "%20%20"), "Nickname darf nicht leer sein."},
        {"long nick", With("Nick", longNick), "Nickname ist zu lang (höchstens 64 Bytes)."},
        {"nick with a line break", With("Nick", "a%0Ab"), "Nickname enthält Steuerzeichen."},
        {"nick in Latin-1", With("Nick", "M%FCller"), "Nickname ist kein gültiger UTF-8-Text."},
        {"empty password", With("Passwort", ""), "Passwort darf nicht leer sein."},
        {"missing mail", Without("Mail"), "Angabe fehlt: eMail-Adresse."},
        {"homepage without scheme", With("Homepage", "www.x.test"), "Homepage muss mit http:// oder https:// beginnen."},
        {"homepage ftp", With("Homepage", "ftp://x.test"), "Homepage muss mit http:// oder https:// beginnen."},
        {"processor not in the list", With("CPU", "AMD%20K7"), "Unbekannter Prozessor: AMD K7."},
        {"processor in other case", With("CPU", "amd%20k6"), "Unbekannter Prozessor: amd k6."},
        {"other with two dots", With("CPU", "Anderer.."), "Unbekannter Prozessor: Anderer..."},
        {"missing result", Without("Ergebnis"), "Angabe fehlt: Ergebnis."},
        {"result with a fraction", With("Ergebnis", "5.5"), "Ergebnis ist keine ganze Zahl."},
        {"result beyond 32 bits", With("Ergebnis", "2147483648"), "Ergebnis ist keine ganze Zahl."},
        {"result with a plus", With("Ergebnis", "%2B5"), "Ergebnis ist keine ganze Zahl."},
        {"empty clock", With("Takt", ""), "Werkstakt darf nicht leer sein."},
        {"repeated key", With("Takt", "300&Takt=400"), "Die Anfrage enthält ein Feld doppelt."},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.name);
        EXPECT_EQ(Submit(refused.target),
                  Answer("refused", "<p>Nichts gespeichert: " + refused.answer + "</p>"));
    }
    // The list is still the empty-ranking line, so none of the refused uploads stored anything.
    EXPECT_EQ(Body("/getList.php"), "0;-;-;0;0;0;-;-\r\n");
    // No refusal registered the nick on the way.
    EXPECT_EQ(Admin("list", "Max"), 1);
}

TEST_F(ServiceTest, TheProgramsOwnValuesAreAccepted) {
    Start();
    // Ampersands, angle brackets and non-ASCII text in the nick, password and homepage must
    // survive encoding and decoding unchanged.
    auto values = ProgramValues("Jörg & <Co>", 0);
    values.password = "50% & mehr=ja?";
    values.homepage = "http://www.example.test/~jörg";
    values.freq = "1700+";
    values.freqoc = "";  // an old profile without it: the nominal clock
    // Each upload differs only in the processor, so each one counts as a new submission.
    for (const char* cpu : {"AMD Athlon 64", "Intel Pentium IV EE", "VIA C3 Nehemiah", "Anderer..."}) {
        values.cpu = cpu;
        EXPECT_EQ(Submit(UploadTarget(values)).first, "stored") << cpu;
    }
    // Sending exactly the last upload again is reported as unchanged.
    EXPECT_EQ(Submit(UploadTarget(values)).first, "unchanged");
    // Equal results keep the earlier submission in the list.
    EXPECT_EQ(Body("/getList.php"),
              "1;Jörg & <Co>;AMD Athlon 64;1700+;0;1700+;http://www.example.test/~jörg;" + TodayUtc() + "\r\n");
}

TEST_F(ServiceTest, SubmissionsPerAddressAreLimitedAndProxiesAreTrustedOnlyWhenConfigured) {
    Start({"--submit-limit", "2", "--trusted-proxy", "127.0.0.1"});
    const httplib::Headers first = {{"X-Forwarded-For", "198.51.100.7, 192.0.2.1"}};
    const httplib::Headers second = {{"X-Forwarded-For", "192.0.2.2"}};
    // Refused uploads also count toward the limit: after these two, the valid third upload from
    // the same address is turned away.
    EXPECT_EQ(Submit(With("Ergebnis", "x"), first).first, "refused");
    EXPECT_EQ(Submit(With("Ergebnis", "x"), first).first, "refused");
    const auto limited = Submit(UploadTarget(ProgramValues("Max", 5)), first);
    EXPECT_EQ(limited.first, "rate-limited");
    EXPECT_EQ(limited.second,
              "<p>Zu viele Einsendungen von dieser Adresse. Nichts gespeichert, bitte später erneut versuchen.</p>");
    // Only the entry the proxy appended counts, not what the client put before it.
    EXPECT_EQ(Submit(UploadTarget(ProgramValues("Max", 5)), second).first, "stored");
    // The last entry is the same as in the first header, so this request shares that address's
    // count even though the part the client supplied differs.
    EXPECT_EQ(Submit(UploadTarget(ProgramValues("Max", 5)), {{"X-Forwarded-For", "10.0.0.1, 192.0.2.1"}}).first,
              "rate-limited");
}

TEST_F(ServiceTest, AForwardedAddressFromAnUntrustedPeerIsIgnored) {
    Start({"--submit-limit", "1"});
    EXPECT_EQ(Submit(With("Ergebnis", "x"), {{"X-Forwarded-For", "192.0.2.1"}}).first, "refused");
    EXPECT_EQ(Submit(With("Ergebnis", "x"), {{"X-Forwarded-For", "192.0.2.2"}}).first, "rate-limited");
}

TEST_F(ServiceTest, ThePageEscapesStoredValuesAndKeepsMailAddressesToItself) {
    Start();
    auto values = ProgramValues("<script>alert(1)</script>", 4711);
    // Left unescaped, this quote would break out of an href attribute.
    values.homepage = "http://x.test/\"onmouseover=\"alert(2)";
    values.email = "geheim@mail.test";
    ASSERT_EQ(Submit(UploadTarget(values)).first, "stored");
    ASSERT_EQ(Submit(UploadTarget(ProgramValues("Erika", 800))).first, "stored");

    // mark=1000 asks the page for a marker line element, which is checked below through its mark
    // class.
    const auto page = Get("/?mark=1000");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The policy must forbid everything by default.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page->body.find("\"onmouseover"), std::string::npos);
    // The mail address appears neither on the page nor in the JSON API.
    EXPECT_EQ(page->body.find("geheim@"), std::string::npos);
    EXPECT_NE(page->body.find("<line class=\"mark\""), std::string::npos);
    EXPECT_NE(page->body.find("der Server kann sie nicht prüfen"), std::string::npos);
    EXPECT_EQ(Body("/api/rankings.json").find("geheim@"), std::string::npos);

    // A processor filter that matches no entry leaves a page showing zero entries.
    const std::string filtered = Body("/?cpu=Intel%20Xeon");
    EXPECT_EQ(filtered.find("Erika"), std::string::npos);
    EXPECT_NE(filtered.find("0 Einträge"), std::string::npos);
}

TEST_F(ServiceTest, TheAdminCommandHidesShowsAndDeletesWhileTheServiceRuns) {
    Start();
    ASSERT_EQ(Submit(UploadTarget(ProgramValues("Max", 10))).first, "stored");
    ASSERT_EQ(Submit(UploadTarget(ProgramValues("Erika", 20))).first, "stored");
    EXPECT_EQ(Admin("hide", "Erika"), 0);
    // A hidden nick leaves the list at once, because the admin command works on the same data
    // folder the service reads.
    EXPECT_EQ(Body("/getList.php").substr(0, 6), "1;Max;");
    EXPECT_EQ(Admin("show", "Erika"), 0);
    EXPECT_EQ(Body("/getList.php").substr(0, 8), "1;Erika;");
    EXPECT_EQ(Admin("delete", "Erika"), 0);
    EXPECT_EQ(Body("/getList.php").substr(0, 6), "1;Max;");
    EXPECT_EQ(Body("/getList.php").find("Erika"), std::string::npos);
    // Deleting the same nick a second time exits with 1.
    EXPECT_EQ(Admin("delete", "Erika"), 1);
    // The nick is free again, for any password.
    EXPECT_EQ(Submit(UploadTarget(ProgramValues("Erika", 20))).second.substr(0, 25), "<p>Nickname registriert. ");
}

TEST_F(ServiceTest, WithAListMaxAgeOwnUploadsShowAtOnceOtherProcessesChangesLater) {
    // The list may be served from a cache for up to 600000 ms, which is ten minutes and longer
    // than the test runs.
    Start({"--list-max-age-ms", "600000"});
    ASSERT_EQ(Submit(UploadTarget(ProgramValues("Max", 10))).first, "stored");
    EXPECT_EQ(Body("/getList.php").substr(0, 6), "1;Max;");
    ASSERT_EQ(Admin("hide", "Max"), 0);
    // The hide done by the separate admin process is not visible yet.
    EXPECT_EQ(Body("/getList.php").substr(0, 6), "1;Max;");
    ASSERT_EQ(Submit(UploadTarget(ProgramValues("Erika", 5))).first, "stored");
    // The service's own upload refreshes the list, so the hidden entry is now gone and the new one
    // leads despite its lower result.
    EXPECT_EQ(Body("/getList.php").substr(0, 8), "1;Erika;");
}

TEST_F(ServiceTest, TheDownloadPageNamesTheConfiguredVersion) {
    // The version option 332 appears as 3.3.2 on the page and as V332 in the version file.
    Start({"--version", "332", "--download-address", "https://example.test/te3.tar.gz"});
    EXPECT_EQ(Body("/bench/v_id.res"), "V332\r\n");
    const std::string page = Body("/index.php?inc=tempest");
    EXPECT_NE(page.find("Die neueste Version ist 3.3.2."), std::string::npos);
    EXPECT_NE(page.find("href=\"https://example.test/te3.tar.gz\""), std::string::npos);
    // Only the configured include name is served; any other gives 404.
    EXPECT_EQ(Get("/index.php?inc=other")->status, 404);
}

}  // namespace
}  // namespace ranking::testing
