// The FTP component against a real server that the test fixture started on 127.0.0.1.
#include "ftp/cvftp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "fixture_state.h"
#include "temp_folder.h"

using namespace cvwire;
namespace fs = std::filesystem;

namespace {

// Looks up a value that the server fixture recorded, by name; SetUp treats an empty port as a sign
// that the fixture never ran.
std::string StateFile(const std::string& name) { return FixtureValue("CVWIRE_FTP_STATE", name); }

std::string RandomBytes(std::size_t size) {
    // Seeding with the size makes the content depend only on the length, so a failing run gives
    // the same bytes again. Each 32-bit draw is cut to its low byte, so zero bytes appear too.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A negative IndexOf result means the item is absent.
bool Contains(const TStringList& list, const std::string& item) { return list.IndexOf(item) >= 0; }

// A logged-in client working in a folder of its own below the user's home,
// with a local folder of its own; both are removed at the end.
class VsftpdTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string port = StateFile("port");
        ASSERT_FALSE(port.empty()) << "the FTP server fixture did not run";
        ftp.Host = "127.0.0.1";
        ftp.Port = std::stoi(port);
        ftp.UserID = StateFile("user");
        ftp.Password = StateFile("password");
        ftp.TimeOut = 20000;
        ftp.Connect();
        // The test name plus the process id keeps separate tests and concurrent runs out of each
        // other's folders.
        remoteDir = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(getpid());
        ftp.MakeDirectory(remoteDir);
        ftp.ChangeDir(remoteDir);
        ftp.Mode(2);
    }
    void TearDown() override {
        if (ftp.Connected) ftp.Disconnect();
        // The folder is removed through the local filesystem, which works because the server runs
        // on this machine. The empty check keeps the whole home folder from being removed when
        // SetUp stopped before naming one.
        if (!remoteDir.empty()) fs::remove_all(fs::path(StateFile("home")) / remoteDir);
    }
    std::string Local(const std::string& name) const { return local.File(name); }
    // Maps a server-side name to its path on disk, so tests check what the server stored by
    // reading the file directly.
    fs::path Remote(const std::string& name) const { return fs::path(StateFile("home")) / remoteDir / name; }

    TCVFTP ftp{nullptr};
    std::string remoteDir;
    TempFolder local;
};

}  // namespace

TEST_F(VsftpdTest, DirectoryCommandsAndRename) {
    const std::string home = ftp.GetCurrentDir();
    // The server reports the working folder as an absolute path below the home folder.
    EXPECT_EQ(home, StateFile("home") + "/" + remoteDir);
    ftp.MakeDirectory("sub dir");
    ftp.ChangeDir("sub dir");
    EXPECT_EQ(ftp.GetCurrentDir(), home + "/sub dir");
    ftp.ChangeDir("..");
    TempFolder::Write(Local("a.txt"), "alpha");
    // With an empty remote name the upload keeps the local name, which is why the rename below
    // finds a.txt.
    ftp.Upload(Local("a.txt"), "");
    ftp.Rename("a.txt", "b.txt");
    EXPECT_EQ(TempFolder::Read(Remote("b.txt").string()), "alpha");
    ftp.Delete("b.txt");
    EXPECT_FALSE(fs::exists(Remote("b.txt")));
    ftp.RemoveDir("sub dir");
    EXPECT_FALSE(fs::exists(Remote("sub dir")));
    EXPECT_THROW(ftp.ChangeDir("no such dir"), FTPException);
    EXPECT_THROW(ftp.Rename("missing", "other"), FTPException);
}

TEST_F(VsftpdTest, ListingsParseAsUnix) {
    TempFolder::Write(Local("x"), "12345");
    ftp.Upload(Local("x"), "name with blanks.txt");
    // The link is made on disk so that the listing shows an entry whose attribute string starts
    // with 'l'.
    fs::create_symlink("name with blanks.txt", Remote("link"));
    std::vector<std::string> items;
    ftp.OnListItem = [&](const std::string& line) { items.push_back(line); };
    ftp.ParseList = true;
    ftp.Passive = true;
    ftp.List();
    EXPECT_EQ(ftp.Vendor, kVendorUnix);
    const TFTPDirectoryList* list = ftp.DirectoryList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Contains(list->NameList, "name with blanks.txt"));
    EXPECT_TRUE(Contains(list->NameList, "link"));
    const int file = list->NameList.IndexOf("name with blanks.txt");
    ASSERT_GE(file, 0);
    // The size column comes back as text; "12345" is five bytes, hence "5".
    EXPECT_EQ(list->SizeList[file], "5");
    EXPECT_EQ(list->AttributeList[list->NameList.IndexOf("link")].front(), 'l');
    // OnListItem fires once per entry, so its count should match the parsed names.
    EXPECT_EQ(static_cast<int>(items.size()), list->NameList.Count());

    items.clear();
    ftp.Nlist();
    // Name-list order is not fixed, so the names are sorted before comparing.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"link", "name with blanks.txt"}));
}

TEST_F(VsftpdTest, BinaryTransfersInBothModesKeepEveryByte) {
    // 3 << 20 is 3 MiB.
    const std::string bytes = RandomBytes(3 << 20);
    TempFolder::Write(Local("up.bin"), bytes);
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        ftp.Passive = passive;
        ftp.Upload(Local("up.bin"), "data.bin");
        EXPECT_EQ(TempFolder::Read(Remote("data.bin").string()), bytes);
        ftp.Download("data.bin", Local("down.bin"));
        EXPECT_EQ(TempFolder::Read(Local("down.bin")), bytes);
        // After the download, BytesTotal holds the full 3 MiB.
        EXPECT_EQ(ftp.BytesTotal, static_cast<std::int64_t>(bytes.size()));
    }
}

TEST_F(VsftpdTest, AppendRestartsAndUniqueNames) {
    ftp.Passive = true;
    TempFolder::Write(Local("ab"), "ab");
    TempFolder::Write(Local("cd"), "cd");
    ftp.Upload(Local("ab"), "joined");
    ftp.UploadAppend(Local("cd"), "joined");
    EXPECT_EQ(TempFolder::Read(Remote("joined").string()), "abcd");

    const std::string bytes = RandomBytes(2 << 20);
    TempFolder::Write(Local("whole"), bytes);
    ftp.Upload(Local("whole"), "whole");
    TempFolder::Write(Local("half"), bytes.substr(0, bytes.size() / 2));
    // The local file already holds 1 MiB, so the download resumes from that length and appends the
    // remaining 1 MiB.
    ftp.DownloadRestore("whole", Local("half"));
    EXPECT_EQ(TempFolder::Read(Local("half")), bytes);

    TempFolder::Write(Local("fixed"), "0123456789");
    TempFolder::Write(Local("broken"), "0123xxxxxx");
    ftp.Upload(Local("broken"), "patched");
    // From offset 4 the server keeps "0123", and "456789" from the local file replaces "xxxxxx".
    ftp.UploadRestore(Local("fixed"), "patched", 4);
    EXPECT_EQ(TempFolder::Read(Remote("patched").string()), "0123456789");

    const auto before = std::distance(fs::directory_iterator(Remote("")), fs::directory_iterator());
    // The server picks the name, so the test can only check that one entry was added.
    ftp.UploadUnique(Local("ab"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Remote("")), fs::directory_iterator()), before + 1);
}

TEST_F(VsftpdTest, AbortDuringADownloadThenTheNextCommandGetsItsOwnReply) {
    ftp.Passive = true;
    // 32 MiB keeps the download running well past the 1 MiB point where the handler aborts it.
    TempFolder::Write(Local("big"), std::string(32 << 20, 'z'));
    ftp.Upload(Local("big"), "big");
    ftp.OnPacketRecvd = [&](TComponent*) {
        if (ftp.GetBytesRcvd() >= (1 << 20)) ftp.Abort();
    };
    EXPECT_THROW(ftp.Download("big", Local("part")), EAbortError);
    // The handler is cleared so that later transfers are not aborted.
    ftp.OnPacketRecvd = nullptr;
    EXPECT_EQ(ftp.GetCurrentDir(), StateFile("home") + "/" + remoteDir);
    // 257 is the FTP reply to a working-folder query. Getting it shows that no stale reply from
    // the aborted transfer was taken as this command's answer.
    EXPECT_EQ(ftp.ReplyNumber, 257);
}
