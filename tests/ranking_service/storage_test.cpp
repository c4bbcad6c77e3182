/*
 * Runs the same storage tests against both backends through a value-parameterised fixture, and
 * each test starts from an empty store. For PostgreSQL, the fixture reads connection info from the
 * folder named by RANKING_POSTGRES_STATE and skips the test when none is there; SQLite gets a
 * folder inside a temporary directory. Tests write with Store, passing a password hash only when
 * the account should be created. They read back through Ranking, Place, Submissions and
 * PasswordHash. Generation is checked to change with the visible ranking and to stay the same when
 * a submission leaves the ranking as it is.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "ranking_service/open_storage.h"
#include "ranking_service/postgres_connection.h"
#include "support/temp_folder.h"

namespace ranking::testing {
namespace {

using tempest::testing::TempFolder;

// Returns the first line of the named file, or an empty string if the variable is unset or the
// file cannot be read.
std::string StateFile(const char* name) {
    const char* state = std::getenv("RANKING_POSTGRES_STATE");
    std::ifstream in(std::filesystem::path(state ? state : "") / name);
    std::string line;
    std::getline(in, line);
    return line;
}

// A storage of the backend under test, empty at the start of each test:
// SQLite in a folder of its own, PostgreSQL in a database of its own on the
// cluster the test fixture started.
class StorageTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (Postgres()) {
            const std::string server = StateFile("conninfo");
            // An empty connection string means the fixture started no cluster; the reason for the
            // skip is read from the "skipped" file.
            if (server.empty()) GTEST_SKIP() << "no PostgreSQL cluster: " << StateFile("skipped");
            static std::atomic<int> databases = 0;
            // The process id and a process-wide counter give each test a database name of its own,
            // including when several test processes run at once.
            const std::string name = "storage_" + std::to_string(getpid()) + "_" + std::to_string(++databases);
            // The database is created through the postgres maintenance database, since the new one
            // does not exist yet.
            PostgresConnection(server + " dbname=postgres").Query("CREATE DATABASE " + name, {});
            location_.postgres = server + " dbname=" + name;
        } else {
            location_.folder = folder_ / "data";
        }
        storage_ = Open();
    }

    bool Postgres() const { return std::string(GetParam()) == "PostgreSQL"; }
    // Opens another handle on the same location; tests use it to check that two openings share
    // their data.
    std::unique_ptr<Storage> Open() const { return OpenStorage(location_, 2); }

    // A fixed submission in which only the nick, result and time vary; its address hash is "addr".
    StoredSubmission Entry(const std::string& nick, std::int32_t result, std::int64_t at = 1700000000) const {
        return {0, nick, "AMD Athlon XP", "1800", "2000", "", "mail@example.test", result, at, "addr"};
    }

    TempFolder folder_;
    StorageLocation location_;
    std::unique_ptr<Storage> storage_;
};

std::vector<std::string> Nicks(const std::vector<RankedEntry>& ranking) {
    std::vector<std::string> nicks;
    for (const auto& entry : ranking) nicks.push_back(std::to_string(entry.place) + " " + entry.nick);
    return nicks;
}

TEST_P(StorageTest, TheFirstSubmissionCreatesTheAccountAndOnlyOnce) {
    EXPECT_EQ(storage_->PasswordHash("Max"), std::nullopt);
    // Without a hash, an unknown nick is refused; passing a hash is what registers it.
    EXPECT_EQ(storage_->Store(Entry("Max", 10), std::nullopt), StoreOutcome::UnknownNick);
    EXPECT_EQ(storage_->Store(Entry("Max", 10), "hash-1"), StoreOutcome::Stored);
    EXPECT_EQ(storage_->PasswordHash("Max"), "hash-1");
    // A second registration with another hash is refused, and the first hash is kept.
    EXPECT_EQ(storage_->Store(Entry("Max", 20), "hash-2"), StoreOutcome::NickTaken);
    EXPECT_EQ(storage_->PasswordHash("Max"), "hash-1");
    EXPECT_EQ(storage_->Submissions("Max").size(), 1u);
}

TEST_P(StorageTest, AnIdenticalRepeatOfTheLastSubmissionStoresNothing) {
    ASSERT_EQ(storage_->Store(Entry("Max", 10), "hash"), StoreOutcome::Stored);
    const std::int64_t generation = storage_->Generation();
    // Only the time differs from the last submission, and the time does not count as a change.
    EXPECT_EQ(storage_->Store(Entry("Max", 10, 1700000500), std::nullopt), StoreOutcome::Unchanged);
    auto otherMail = Entry("Max", 10);
    otherMail.mail = "new@example.test";
    EXPECT_EQ(storage_->Store(otherMail, std::nullopt), StoreOutcome::Stored);
    // Only the last submission is compared, so the first values are stored again after the mail
    // change.
    EXPECT_EQ(storage_->Store(Entry("Max", 10), std::nullopt), StoreOutcome::Stored);
    EXPECT_EQ(storage_->Submissions("Max").size(), 3u);
    // None of these changed the best result, so the generation stays the same.
    EXPECT_EQ(storage_->Generation(), generation);
}

TEST_P(StorageTest, TheRankingHoldsEachNicksBestResultBestFirst) {
    storage_->Store(Entry("Max", 500), "h");
    storage_->Store(Entry("Erika", 900), "h");
    storage_->Store(Entry("Leer", -512), "h");
    // This ties with the 900 above but was submitted later, so it ranks after it.
    storage_->Store(Entry("Spät", 900, 1700000100), "h");
    const std::int64_t before = storage_->Generation();
    // A result worse than the nick's best leaves the ranking, and so the generation, unchanged.
    storage_->Store(Entry("Max", 300), std::nullopt);
    EXPECT_EQ(storage_->Generation(), before);
    storage_->Store(Entry("Max", 1000), std::nullopt);
    EXPECT_NE(storage_->Generation(), before);

    const auto ranking = storage_->Ranking(10);
    EXPECT_EQ(Nicks(ranking), (std::vector<std::string>{"1 Max", "2 Erika", "3 Spät", "4 Leer"}));
    EXPECT_EQ(ranking.front().result, 1000);
    // The argument limits how many entries are returned.
    EXPECT_EQ(Nicks(storage_->Ranking(2)), (std::vector<std::string>{"1 Max", "2 Erika"}));
    EXPECT_EQ(storage_->Place("Spät"), 3);
    EXPECT_EQ(storage_->Place("Leer"), 4);
    EXPECT_EQ(storage_->Place("Niemand"), std::nullopt);
    EXPECT_EQ(storage_->RankedCount(), 4);
}

TEST_P(StorageTest, HiddenAndDeletedNicksLeaveTheRanking) {
    storage_->Store(Entry("Max", 500), "h");
    storage_->Store(Entry("Erika", 900), "h");
    const std::int64_t before = storage_->Generation();
    // Hiding a nick counts as a ranking change.
    EXPECT_TRUE(storage_->SetHidden("Erika", true));
    EXPECT_NE(storage_->Generation(), before);
    EXPECT_EQ(Nicks(storage_->Ranking(10)), std::vector<std::string>{"1 Max"});
    EXPECT_EQ(storage_->Place("Erika"), std::nullopt);
    EXPECT_EQ(storage_->Place("Max"), 1);
    EXPECT_TRUE(storage_->SetHidden("Erika", false));
    // Once unhidden, the higher 900 takes place 1 again.
    EXPECT_EQ(storage_->Place("Max"), 2);

    EXPECT_TRUE(storage_->DeleteNick("Erika"));
    EXPECT_EQ(storage_->PasswordHash("Erika"), std::nullopt);
    EXPECT_TRUE(storage_->Submissions("Erika").empty());
    EXPECT_EQ(Nicks(storage_->Ranking(10)), std::vector<std::string>{"1 Max"});
    // Deleting or hiding a nick that is not there returns false.
    EXPECT_FALSE(storage_->DeleteNick("Erika"));
    EXPECT_FALSE(storage_->SetHidden("Erika", true));
}

TEST_P(StorageTest, TextsComeBackByteForByte) {
    // Semicolons, quotes, angle brackets, ampersands and non-ASCII text must come back from
    // storage unchanged.
    auto entry = Entry("Jörg; \"<&>\" 'x'", 7);
    entry.homepage = "https://example.test/?a=1&b=%41";
    entry.clock = "1700+";
    ASSERT_EQ(storage_->Store(entry, "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"), StoreOutcome::Stored);
    const auto stored = storage_->Submissions(entry.nick);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].nick, entry.nick);
    EXPECT_EQ(stored[0].homepage, entry.homepage);
    EXPECT_EQ(stored[0].clock, "1700+");
    EXPECT_EQ(stored[0].submittedAt, 1700000000);
    EXPECT_EQ(stored[0].addressHash, "addr");
    EXPECT_EQ(storage_->PasswordHash(entry.nick), "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
}

TEST_P(StorageTest, AttemptsAreCountedPerAddressWithinTheWindow) {
    // Returns the address's attempt count including this one, ignoring attempts older than the
    // third argument: at 200 with 105, the attempts at 110 and 200 count, and at 300 with 250 only
    // the new one counts.
    EXPECT_EQ(storage_->CountAttempt("a", 100, 0), 1);
    EXPECT_EQ(storage_->CountAttempt("a", 110, 0), 2);
    EXPECT_EQ(storage_->CountAttempt("b", 120, 0), 1);
    EXPECT_EQ(storage_->CountAttempt("a", 200, 105), 2);
    EXPECT_EQ(storage_->CountAttempt("a", 300, 250), 1);
}

TEST_P(StorageTest, ASecondOpeningSharesDataAndAddressKey) {
    storage_->Store(Entry("Max", 500), "h");
    const auto other = Open();
    EXPECT_EQ(other->AddressKey(), storage_->AddressKey());
    // The address key is 64 characters long and kept with the data, so both openings use the same
    // key.
    EXPECT_EQ(storage_->AddressKey().size(), 64u);
    EXPECT_EQ(other->Store(Entry("Max", 500), std::nullopt), StoreOutcome::Unchanged);
    other->Store(Entry("Erika", 900), "h");
    EXPECT_EQ(Nicks(storage_->Ranking(10)), (std::vector<std::string>{"1 Erika", "2 Max"}));
}

// Names each instance after its backend, for example Backends/StorageTest.X/SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ranking::testing
