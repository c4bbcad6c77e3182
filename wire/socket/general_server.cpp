#include "socket/general_server.h"

#include <algorithm>
#include <chrono>

#include "rtl/application.h"
#include "rtl/scoped_value.h"
#include "rtl/thread_queue.h"
#include "rtl/window.h"

namespace cvwire {

namespace {

// Linux drops connections beyond the queue and clients then crawl through SYN
// retries; listen() caps this at the system's own maximum.
constexpr int kServerBacklog = 0x7FFFFFFF;
// Posted to the listening server by a worker whose instance is gone.
constexpr std::uint32_t WM_WORKERDONE = WM_USER + 110;
constexpr auto kExitingWorkerRetry = std::chrono::milliseconds(20);

bool IsDescriptorShortage(int error) { return error == winsock::WSAEMFILE || error == winsock::WSAENOBUFS; }

class ServerLockGuard {
public:
    ServerLockGuard() { ServerLock().Enter(); }
    ~ServerLockGuard() { ServerLock().Leave(); }
    ServerLockGuard(const ServerLockGuard&) = delete;
    ServerLockGuard& operator=(const ServerLockGuard&) = delete;
};

}  // namespace

TCriticalSection& ServerLock() {
    static TCriticalSection lock;
    return lock;
}

InstantiateServethread::InstantiateServethread(TCVGeneralServer* server, std::uint16_t socket)
    : server_(server), socket_(socket) {
    StackSize = server->WorkerStackSize;
    std::unique_ptr<TCVGeneralServer> connection;
    try {
        connection.reset(server->NewInstance());
        // Until its worker takes it over, a Cancel must not act on this thread.
        connection->ReleaseFromThread();
        connection->Connected = true;
        connection->RemoteAddress = server->RemoteAddress;
        connection->ServeThread = this;
        connection->OnConnect = server->OnConnect;
        connection->OnDisconnect = server->OnDisconnect;
        connection->TimeOut = server->TimeOut;
        // Served once and then destroyed: the client's close needs no replacement socket.
        connection->Freeing = true;
        connection->Socket = socket;
        connection->ParentServer = server;
        server->ThreadList->Add(connection.get());
        Connection = connection.release();
    } catch (...) {
        // Nobody will serve the connection: the client learns it at once.
        if (!connection || connection->Socket != socket) winsock::CloseSocket(socket);
    }
}

InstantiateServethread::~InstantiateServethread() = default;

void InstantiateServethread::Execute() {
    if (Connection != nullptr) {
        try {
            // Fails when the process is out of descriptors for this thread's wait set.
            Connection->MoveToCurrentThread();
            // Registered only now, so that every notification of the connection
            // reaches this thread and none the accepting one.
            winsock::AsyncSelect(socket_, Connection->WindowHandle, WM_SOCKETEVENT, TRaraduder::kNotificationSet);
            Connection->Serve();
        } catch (...) {
            // Aborts, conversion errors and lost clients end the connection quietly.
        }
    }
    Finish();
}

void InstantiateServethread::Finish() {
    if (Connection != nullptr) {
        ServerLockGuard lock;
        server_->ThreadList->Remove(Connection);
        delete Connection;
        Connection = nullptr;
    }
    Finished = true;
    // The listening server joins the thread now, and a destructor waiting for it wakes.
    PostMessage(server_->WindowHandle, WM_WORKERDONE, 0, 0);
}

namespace {

bool IsServer(TComponent* component) { return dynamic_cast<TCVGeneralServer*>(component) != nullptr; }

}  // namespace

// An instance (owned by a server) gets the accepted socket instead of making one.
TCVGeneralServer::TCVGeneralServer(TComponent* owner) : TRaraduder(owner, !IsServer(owner)) {
    if (!IsServer(owner)) ThreadList = std::make_unique<TThreadList<TCVGeneralServer>>();
}

TCVGeneralServer::~TCVGeneralServer() { StopServing(); }

void TCVGeneralServer::StopServing() {
    if (!ThreadList) return;
    OnAcceptReady = nullptr;
    stopping_ = true;
    try {
        Abort();
    } catch (...) {
    }
    ReapThreads(true);
}

void TCVGeneralServer::Destroying() {
    if (!InState(ComponentState::Destroying)) StopServing();
    TRaraduder::Destroying();
}

void TCVGeneralServer::Wndproc(TMessage& message) {
    if (message.Msg == WM_WORKERDONE)
        ReapThreads(false);
    else
        TRaraduder::Wndproc(message);
}

void TCVGeneralServer::Loaded() {
    TRaraduder::Loaded();
    // Instances are served, never listening.
    if (InState(ComponentState::Designing) || !ThreadList) return;
    ServerLock();
    OnAcceptReady = [this](TComponent* sender) { ServerAccept(sender); };
    ListenBacklog = kServerBacklog;
    SetLastErrorNo(0);
    Listen(false);
    // A port in use would otherwise leave the server silent.
    if (const int error = GetLastErrorNo(); error != 0) SetWSAError(static_cast<std::uint16_t>(error), "");
}

TCVGeneralServer* TCVGeneralServer::NewInstance() { return new TCVGeneralServer(this); }

void TCVGeneralServer::Connect() {}

void TCVGeneralServer::Abort() {
    if (!ThreadList) {
        // An instance: its time-out and its own Abort end its operation.
        TRaraduder::Abort();
        return;
    }
    std::vector<TCVGeneralServer*>& instances = ThreadList->LockList();
    for (TCVGeneralServer* instance : instances) instance->Cancel();
    ThreadList->UnlockList();
}

void TCVGeneralServer::Serve() {}

void TCVGeneralServer::ServerAccept(TComponent*) {
    {
        ServerLockGuard lock;
        WaitDone = true;
        try {
            const std::uint16_t accepted = AcceptReportingShortageOnce();
            // Its notifications wait for the worker that will own the instance.
            winsock::AsyncSelect(accepted, 0, 0, 0);
            auto thread = std::make_unique<InstantiateServethread>(this, accepted);
            try {
                thread->Start();
            } catch (...) {
                // No thread to serve it: the connection closes here.
                thread->Finish();
            }
            threads_.push_back(std::move(thread));
        } catch (...) {
            // A failed accept drops the connection; the server keeps listening.
        }
    }
    if (OnClientContact) OnClientContact(this);
}

std::uint16_t TCVGeneralServer::AcceptReportingShortageOnce() {
    // A shortage lasts while connections are open; the retries after a back-off stay quiet.
    TScopedValue<TOnErrorEvent> quiet(OnError, shortOfDescriptors_ ? TOnErrorEvent{} : OnError);
    try {
        const std::uint16_t accepted = Accept();
        shortOfDescriptors_ = false;
        return accepted;
    } catch (...) {
        shortOfDescriptors_ = IsDescriptorShortage(GetLastErrorNo());
        throw;
    }
}

void TCVGeneralServer::WaitForClientClose() {
    TimerOn();
    while (Connected && !Canceled) ProcessMessages();
    TimerOff();
}

void TCVGeneralServer::ReapThreads(bool all) {
    if (all) {
        while (std::any_of(threads_.begin(), threads_.end(), [](const auto& t) { return !t->Finished; }))
            Application().HandleMessage();
    }
    // A worker that has just posted may not have exited yet: blocking on it
    // would hold up the accepts, so it is looked at again a moment later.
    std::erase_if(threads_, [all](const std::unique_ptr<InstantiateServethread>& thread) {
        if (!thread->Finished) return false;
        if (all) thread->WaitFor();
        return all || thread->TryWaitFor();
    });
    const bool exiting = std::any_of(threads_.begin(), threads_.end(), [](const auto& t) { return t->Finished.load(); });
    if (exiting)
        detail::CurrentThreadQueue()->CallAt(detail::ThreadQueue::Clock::now() + kExitingWorkerRetry,
                                             [window = WindowHandle] { PostMessage(window, WM_WORKERDONE, 0, 0); });
}

}  // namespace cvwire
