// The server: an instance of its own class per connection, served on a worker
// thread that owns it; accepting, Abort and destruction on the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "loopback_peer.h"
#include "rtl/window.h"
#include "server_test_support.h"

using namespace cvwire;

namespace {

// What one Serve saw.
struct ServeRecord {
    std::thread::id thread;
    std::string remoteIP;
    bool connectedAtStart = false;
    bool hasThreadList = true;
    TCVGeneralServer* parent = nullptr;
    std::string line;
    std::string error;
};

// Shared by a listening server and its instances, on several threads.
struct Journal {
    std::mutex mutex;
    std::vector<ServeRecord> served;
    std::vector<std::pair<const void*, std::thread::id>> statuses;   // instance, thread
    std::vector<std::pair<const void*, std::thread::id>> serveThreads;
    std::atomic<int> serving{0};
    std::atomic<bool> failNextInstance{false};

    std::size_t ServedCount() {
        std::lock_guard lock(mutex);
        return served.size();
    }
    // Every status of an instance came from the thread that served it.
    bool StatusesOnServeThreads() {
        std::lock_guard lock(mutex);
        for (const auto& status : statuses) {
            const auto serve = std::find_if(serveThreads.begin(), serveThreads.end(),
                                            [&](const auto& s) { return s.first == status.first; });
            if (serve == serveThreads.end() || serve->second != status.second) return false;
        }
        return !statuses.empty();
    }
};

// Echoes one line, then waits for the client to close.
class EchoLineServer : public TCVGeneralServer {
public:
    EchoLineServer(TComponent* owner, Journal* journal) : TCVGeneralServer(owner), journal_(journal) {}
    ~EchoLineServer() override { StopServing(); }

    void Serve() override {
        ++journal_->serving;
        ServeRecord record;
        record.thread = std::this_thread::get_id();
        record.remoteIP = GetRemoteIP();
        record.connectedAtStart = Connected;
        record.hasThreadList = ThreadList != nullptr;
        record.parent = ParentServer;
        {
            std::lock_guard lock(journal_->mutex);
            journal_->serveThreads.emplace_back(this, record.thread);
        }
        try {
            record.line = ReadLn();
            if (!record.line.empty()) {
                Write(record.line);
                WaitForClientClose();
            }
        } catch (const std::exception& e) {
            record.error = e.what();
        }
        {
            std::lock_guard lock(journal_->mutex);
            journal_->served.push_back(record);
        }
        --journal_->serving;
    }

protected:
    TCVGeneralServer* NewInstance() override {
        if (journal_->failNextInstance.exchange(false)) throw Exception("no instance today");
        auto* instance = new EchoLineServer(this, journal_);
        Journal* journal = journal_;
        instance->ReportLevel = 8;
        instance->OnStatus = [journal](TComponent* sender, const std::string&) {
            std::lock_guard lock(journal->mutex);
            journal->statuses.emplace_back(sender, std::this_thread::get_id());
        };
        return instance;
    }

private:
    Journal* journal_;
};

// A client that sends a line and reads the echo; the connection stays open.
struct LineClient {
    explicit LineClient(int port, const char* from = "127.0.0.1") : fd(ConnectFrom(from, port)) {}
    ~LineClient() {
        if (fd >= 0) ::close(fd);
    }
    bool Say(const std::string& line) { return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == (ssize_t)line.size(); }
    // Reads until count bytes came, pumping the main thread meanwhile.
    std::string Hear(std::size_t count) {
        std::string got;
        PumpUntil([&] {
            char chunk[256];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
            return got.size() >= count || n == 0;
        }, std::chrono::milliseconds(10000));
        return got;
    }
    // Pumps until the server closed the connection.
    bool SeesClose() {
        return PumpUntil([&] {
            char chunk[256];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno == ECONNRESET);
        }, std::chrono::milliseconds(10000));
    }
    int fd;
};

}  // namespace

TEST(GeneralServer, EachConnectionGetsItsOwnInstanceOnAWorkerThread) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    int contacts = 0;
    bool contactsOnMainThread = true;
    const auto mainThread = std::this_thread::get_id();
    server.OnClientContact = [&](TComponent*) {
        ++contacts;
        contactsOnMainThread = contactsOnMainThread && std::this_thread::get_id() == mainThread;
    };
    std::mutex disconnectMutex;
    std::vector<std::thread::id> disconnectThreads;
    server.OnDisconnect = [&](TComponent*) {
        std::lock_guard lock(disconnectMutex);
        disconnectThreads.push_back(std::this_thread::get_id());
    };
    const int port = StartOnLoopback(server);

    // One after the other, from two addresses; the first stays open meanwhile,
    // since an ended thread's identity may be given to the next one.
    {
        std::vector<std::unique_ptr<LineClient>> clients;
        for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
            clients.push_back(std::make_unique<LineClient>(port, from));
            ASSERT_GE(clients.back()->fd, 0);
            clients.back()->Say(std::string("hello from ") + from + "\n");
            EXPECT_EQ(clients.back()->Hear(21), std::string("hello from ") + from + "\n");
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 2 && server.ThreadList->Count() == 0; }));

    EXPECT_EQ(contacts, 2);
    EXPECT_TRUE(contactsOnMainThread);
    ASSERT_EQ(journal.served.size(), 2u);
    EXPECT_NE(journal.served[0].thread, journal.served[1].thread);
    for (const ServeRecord& record : journal.served) {
        EXPECT_NE(record.thread, mainThread);
        EXPECT_EQ(record.line, "hello from " + record.remoteIP + "\n");
        EXPECT_TRUE(record.connectedAtStart);
        EXPECT_FALSE(record.hasThreadList);
        EXPECT_EQ(record.parent, &server);
        EXPECT_EQ(record.error, "");
    }
    EXPECT_NE(journal.served[0].remoteIP, journal.served[1].remoteIP);
    std::lock_guard lock(disconnectMutex);
    ASSERT_EQ(disconnectThreads.size(), 2u) << "the copied OnDisconnect fires once per client close";
    for (const auto& thread : disconnectThreads)
        EXPECT_TRUE(thread == journal.served[0].thread || thread == journal.served[1].thread);
}

TEST(GeneralServer, AbortEndsEveryServeFromTheirOwnThreadsAndTheServerKeepsListening) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    const int port = StartOnLoopback(server);
    LineClient silent(port);                 // its Serve waits for a line
    LineClient stays(port);                  // its Serve waits for the close
    stays.Say("hi\n");
    ASSERT_EQ(stays.Hear(3), "hi\n");
    ASSERT_TRUE(PumpUntil([&] { return journal.serving == 2; }));

    server.Abort();

    EXPECT_TRUE(silent.SeesClose());
    EXPECT_TRUE(stays.SeesClose());
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 2 && server.ThreadList->Count() == 0; }));
    std::vector<std::string> errors;
    for (const ServeRecord& record : journal.served) errors.push_back(record.error);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"", "Socket-readln abgebrochen"}));
    EXPECT_FALSE(server.Canceled) << "Abort cancels the instances, not the server";
    EXPECT_TRUE(journal.StatusesOnServeThreads()) << "a Cancel from the main thread reports nothing there";

    LineClient later(port);
    later.Say("still there\n");
    EXPECT_EQ(later.Hear(12), "still there\n");
}

TEST(GeneralServer, AbortRightAfterTheAcceptReachesTheNewInstance) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    // The instance is in ThreadList before its thread starts, and its worker
    // may not have taken it over yet.
    server.OnClientContact = [&](TComponent*) { server.Abort(); };
    const int port = StartOnLoopback(server);
    LineClient silent(port);
    EXPECT_TRUE(silent.SeesClose());
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 1; }));
    EXPECT_EQ(journal.served[0].error, "Socket-readln abgebrochen");
    EXPECT_TRUE(journal.StatusesOnServeThreads());
}

TEST(GeneralServer, DestroyingTheServerEndsLiveConnectionsAndWaitsForTheirThreads) {
    const Resources before = ResourcesNow();
    Journal journal;
    auto server = std::make_unique<EchoLineServer>(nullptr, &journal);
    const int port = StartOnLoopback(*server);
    {
        std::vector<std::unique_ptr<LineClient>> clients;
        for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<LineClient>(port));
        clients[2]->Say("bye\n");
        ASSERT_EQ(clients[2]->Hear(4), "bye\n");
        ASSERT_TRUE(PumpUntil([&] { return journal.serving == 3; }));

        server.reset();

        EXPECT_EQ(journal.serving, 0) << "every Serve ended before the destructor returned";
        EXPECT_EQ(journal.ServedCount(), 3u);
        for (auto& client : clients) EXPECT_TRUE(client->SeesClose());
    }
    EXPECT_TRUE(ThreadsBackTo(before.threads));
    EXPECT_EQ(DescriptorCount(), before.descriptors);
}

namespace {

std::atomic<bool> mainThreadRanTheWork{false};

LRESULT WorkWindowProcedure(HWND, std::uint32_t msg, WPARAM, LPARAM) {
    if (msg == WM_USER) mainThreadRanTheWork = true;
    return 0;
}

// Hands work to the main thread's window once told to, and waits (up to a
// deadline) until it is done there.
class HandingOverServer : public TCVGeneralServer {
public:
    HandingOverServer(TComponent* owner, HWND mainWindow, std::atomic<bool>* entered, std::atomic<bool>* go)
        : TCVGeneralServer(owner), mainWindow_(mainWindow), entered_(entered), go_(go) {}
    ~HandingOverServer() override { StopServing(); }

    void Serve() override {
        *entered_ = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*go_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PostMessage(mainWindow_, WM_USER, 0, 0);
        while (!mainThreadRanTheWork && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

protected:
    TCVGeneralServer* NewInstance() override { return new HandingOverServer(this, mainWindow_, entered_, go_); }

private:
    HWND mainWindow_;
    std::atomic<bool>* entered_;
    std::atomic<bool>* go_;
};

}  // namespace

TEST(GeneralServer, DestructorPumpsWhileAWorkerWaitsForTheMainThread) {
    RegisterWindowClass("ServerTestWorkWindow", WorkWindowProcedure);
    const HWND window = CreateHiddenWindow("ServerTestWorkWindow");
    std::atomic<bool> entered{false}, go{false};
    auto server = std::make_unique<HandingOverServer>(nullptr, window, &entered, &go);
    const int port = StartOnLoopback(*server);
    LineClient client(port);
    ASSERT_TRUE(PumpUntil([&] { return entered.load(); }));
    go = true;
    // From here the worker's request can reach this thread only through the
    // destructor's pumping; without it the worker gives up after its deadline.
    server.reset();
    EXPECT_TRUE(mainThreadRanTheWork);
    DestroyWindow(window);
}

TEST(GeneralServer, AnInstanceThatCannotBeBuiltClosesItsConnectionAndTheServerGoesOn) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    int contacts = 0;
    server.OnClientContact = [&](TComponent*) { ++contacts; };
    const int port = StartOnLoopback(server);
    journal.failNextInstance = true;
    {
        LineClient refused(port);
        EXPECT_TRUE(refused.SeesClose());
    }
    EXPECT_EQ(contacts, 1);
    EXPECT_EQ(server.ThreadList->Count(), 0);
    LineClient served(port);
    served.Say("again\n");
    EXPECT_EQ(served.Hear(6), "again\n");
    EXPECT_EQ(contacts, 2);
    ::close(served.fd);
    served.fd = -1;
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 1 && server.ThreadList->Count() == 0; }));
}

TEST(GeneralServer, PortInUseIsReportedThroughOnErrorAndNothingIsRaised) {
    Journal journal;
    EchoLineServer first(nullptr, &journal);
    const int port = StartOnLoopback(first);
    EchoLineServer second(nullptr, &journal);
    second.Port = port;
    second.BindAddress = "127.0.0.1";
    std::vector<std::pair<int, std::string>> errors;
    second.OnError = [&](TComponent*, std::uint16_t number, const std::string& text) { errors.emplace_back(number, text); };
    EXPECT_NO_THROW(second.EndLoad());
    EXPECT_EQ(errors, (std::vector<std::pair<int, std::string>>{{10048, "10048:Address already in use"}}));
    EXPECT_EQ(second.GetLastErrorNo(), 10048);
}

TEST(GeneralServer, NotificationsOfOtherSocketsNeverCloseTheListener) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    const int port = StartOnLoopback(server);
    const std::uint16_t listening = server.Socket;
    // A close for a number that is not the listener's, as a reused descriptor would bring.
    PostMessage(server.WindowHandle, WM_SOCKETEVENT, listening + 1, MakeSelectLParam(winsock::FD_CLOSE, 0));
    // Connections that close at once: their numbers come free and are taken again.
    for (int i = 0; i < 20; ++i) {
        LineClient gone(port);
        EXPECT_GE(gone.fd, 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 20 && server.ThreadList->Count() == 0; }));
    EXPECT_EQ(server.Socket, listening);
    LineClient client(port);
    client.Say("alive\n");
    EXPECT_EQ(client.Hear(6), "alive\n");
}

TEST(GeneralServer, AHundredClientsQueueWhileTheServerIsBusy) {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    const int port = StartOnLoopback(server);
    // The main thread does not pump: every handshake completes in the listen queue.
    std::vector<int> fds;
    for (int i = 0; i < 100; ++i) fds.push_back(ConnectToLoopbackNonBlocking(port));
    // Within one deadline for all: with a short queue the rest would wait for SYN retries.
    int connected = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int fd : fds) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLOUT, 0};
        int error = -1;
        socklen_t length = sizeof error;
        if (poll(&p, 1, std::max<int>(0, static_cast<int>(left.count()))) == 1 &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            ++connected;
        ::close(fd);
    }
    EXPECT_EQ(connected, 100);
    EXPECT_TRUE(PumpUntil([&] { return journal.ServedCount() == 100; }, std::chrono::milliseconds(60000)));
}

TEST(GeneralServer, TimeOutEndsAServeWhoseClientStaysIdle) {
    const struct {
        const char* what;
        std::string say;
        std::string error;
    } cases[] = {
        {"silent client", "", "Socket-readln abgebrochen"},
        {"client that never closes", "hi\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        EchoLineServer server(nullptr, &journal);
        server.TimeOut = 200;
        const int port = StartOnLoopback(server);
        LineClient client(port);
        if (!c.say.empty()) client.Say(c.say);
        EXPECT_TRUE(client.SeesClose());
        ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 1; }));
        EXPECT_EQ(journal.served[0].error, c.error);
        EXPECT_EQ(journal.served[0].line, c.say);
    }
}

TEST(GeneralServer, AWorkerIsJoinedWhenItsConnectionEndsNotAtTheNextAccept) {
    const Resources before = ResourcesNow();
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    const int port = StartOnLoopback(server);
    {
        LineClient client(port);
        client.Say("once\n");
        ASSERT_EQ(client.Hear(5), "once\n");
    }
    ASSERT_TRUE(PumpUntil([&] { return journal.ServedCount() == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= before.threads; }, std::chrono::milliseconds(1000)));
}

TEST(GeneralServer, DestroyingTheOwnerOfAServerWithLiveConnectionsStopsTheServerFirst) {
    const Resources before = ResourcesNow();
    Journal journal;
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* server = new EchoLineServer(owner.get(), &journal);
    const int port = StartOnLoopback(*server);
    std::vector<std::unique_ptr<LineClient>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<LineClient>(port));
        clients.back()->Say("x\n");
        ASSERT_EQ(clients.back()->Hear(2), "x\n");
    }
    ASSERT_TRUE(PumpUntil([&] { return journal.serving == 6; }));
    // Half of them leave on their own while the owner goes: their workers
    // free instances at the moment the owner's teardown reaches the server.
    for (int i = 0; i < 3; ++i) clients[i].reset();
    owner.reset();
    EXPECT_EQ(journal.serving, 0);
    EXPECT_EQ(journal.ServedCount(), 6u);
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(clients[i]->SeesClose());
    clients.clear();
    EXPECT_TRUE(ThreadsBackTo(before.threads));
}

namespace {

// Runs in a child process: with every descriptor number taken, the queued
// clients cannot be accepted. The server must not spin on them, must say so
// once, and must take them once descriptors are back.
int ServeWhileOutOfDescriptors() {
    Journal journal;
    EchoLineServer server(nullptr, &journal);
    int errors = 0;
    int contacts = 0;
    server.OnError = [&](TComponent*, std::uint16_t, const std::string&) { ++errors; };
    server.OnClientContact = [&](TComponent*) { ++contacts; };
    const int port = StartOnLoopback(server);
    std::vector<std::unique_ptr<LineClient>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<LineClient>(port));
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(::dup(STDERR_FILENO));  // the lowest free number: none is left from here on
    ::close(static_cast<int>(lowered.rlim_cur));
    setrlimit(RLIMIT_NOFILE, &lowered);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, std::chrono::seconds(3));
    const int contactsWhileShort = contacts;
    setrlimit(RLIMIT_NOFILE, &saved);
    for (auto& client : clients) client->Say("back\n");
    bool served = true;
    for (auto& client : clients) served = client->Hear(5) == "back\n" && served;
    std::fprintf(stderr, "errors %d, accept attempts while short %d, served %d\n", errors, contactsWhileShort, served);
    // A back-off of a few hundred milliseconds allows a handful of attempts in two seconds.
    return errors == 1 && contactsWhileShort >= 1 && contactsWhileShort <= 20 && served ? 0 : 1;
}

}  // namespace

TEST(GeneralServer, OutOfDescriptorsTheServerPausesReportsOnceAndRecovers) {
#if defined(__SANITIZE_ADDRESS__)
    // The undefined-behaviour checks of that build probe memory through a pipe:
    // with no descriptor left they report objects they cannot read.
    GTEST_SKIP() << "needs descriptors for the sanitizer's own checks";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ServeWhileOutOfDescriptors()), ::testing::ExitedWithCode(0), "");
}
