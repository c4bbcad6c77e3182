#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/critical_section.h"
#include "rtl/export.h"
#include "rtl/thread.h"
#include "rtl/thread_list.h"
#include "socket/raraduder.h"

namespace cvwire {

class TCVGeneralServer;

// The worker thread of one accepted connection. Made on the listening
// server's thread, it builds Connection, a new instance of the server's own
// class bound to the accepted socket; Execute takes the instance over, runs
// its Serve and destroys it, and the listening server joins the thread as
// soon as it hears of that.
class CVWIRE_API InstantiateServethread : public TThread {
public:
    InstantiateServethread(TCVGeneralServer* server, std::uint16_t socket);
    ~InstantiateServethread() override;

    // Null when the instance could not be built (its socket is closed then).
    TCVGeneralServer* Connection = nullptr;
    // Set once the instance is destroyed; the thread only returns after that.
    std::atomic<bool> Finished{false};

protected:
    void Execute() override;

private:
    friend class TCVGeneralServer;

    // Removes and destroys the instance, then marks the thread finished.
    void Finish();

    TCVGeneralServer* server_;
    std::uint16_t socket_;
};

// The lock that serialises accepting (building an instance) and removing a
// finished instance, shared by all servers of the process.
CVWIRE_API TCriticalSection& ServerLock();

// A TCP server: once loaded it listens on Port (on BindAddress, empty = any)
// and serves every accepted connection on a worker thread of its own, through
// a new instance of the server's own class whose Serve descendants override.
//
// A server placed on a form starts when the form is loaded; one created in
// code starts with EndLoad():
//     TCVMSGServ server(nullptr);
//     server.Port = 6711;
//     server.BindAddress = "127.0.0.1";
//     server.OnMSG = ...;
//     server.EndLoad();   // listens from here on
// A port already in use is reported through OnError ("10048:Address already
// in use", LastErrorNo 10048); nothing is raised. Running out of descriptors
// is reported once through OnError ("10024:..."), not at every retry; the
// server pauses accepting until a socket closes or a short back-off passes.
//
// Threads:
//  - the listening server's thread (the one that made it and pumps its
//    messages, the application's thread) runs the accepts, builds each
//    instance and its thread, and raises OnClientContact, after every accept
//    notification, failed ones included; it also runs Abort, joins finished
//    workers and runs the destructor (its owner's destruction stops the
//    server the same way before anything it owns is touched);
//  - each instance belongs to its worker thread, which runs its Serve and
//    every event raised on it (OnDisconnect, OnStatus, and a descendant's own
//    events such as OnMSG), and destroys it. Handlers set on the listening
//    server before EndLoad are copied or read from there; set them before.
//
// Each live connection holds three descriptors: its socket, and its worker's
// wait set and wake descriptor; an idle one costs no processor time.
//
// Descendants override NewInstance (so a message server's instances are
// message servers) and Serve. Serve ends when Canceled is set: Abort, the
// time-out (TimeOut, copied from the listening server, limits each wait for
// the client) and the destructor rely on it. A descendant whose Serve reads
// members of the listening server (its OnMSG, say) calls StopServing first
// in its destructor, before those members go.
class CVWIRE_API TCVGeneralServer : public TRaraduder {
public:
    explicit TCVGeneralServer(TComponent* owner);
    // Stops accepting, cancels every instance and waits for their threads,
    // pumping this thread's messages meanwhile.
    ~TCVGeneralServer() override;

    // Stack of each worker thread, where Serve and the handlers it raises run.
    static constexpr std::size_t kDefaultWorkerStackSize = 1024 * 1024;

    TNotifyEvent OnClientContact;
    // Bytes of stack for the workers started from now on.
    std::size_t WorkerStackSize = kDefaultWorkerStackSize;

    // The live instances: present on a listening server only.
    std::unique_ptr<TThreadList<TCVGeneralServer>> ThreadList;
    // On an instance: the listening server that made it, and its thread.
    TCVGeneralServer* ParentServer = nullptr;
    InstantiateServethread* ServeThread = nullptr;

    // Does nothing: a server does not connect.
    void Connect() override;
    // On a listening server: cancels every instance (the server keeps
    // listening). On an instance: cancels its own operation.
    void Abort() override;
    // Serves one connection on its worker thread; here: nothing.
    virtual void Serve();
    // The accept hook: accepts one connection and starts its thread.
    void ServerAccept(TComponent* sender);

protected:
    void Loaded() override;
    // The owner is being destroyed: live connections end first, so that no
    // worker frees an instance while the owner's teardown walks them.
    void Destroying() override;
    void Wndproc(TMessage& message) override;
    // A new instance of the server's own class, owned by this server.
    virtual TCVGeneralServer* NewInstance();
    // Serve's last step: waits until the client closes, the instance is
    // cancelled, or the time-out passes.
    void WaitForClientClose();
    // Stops accepting, cancels every instance and waits until their threads
    // have ended, pumping this thread's messages meanwhile (a handler on a
    // worker may be waiting for this thread). Does nothing on an instance.
    void StopServing();

private:
    friend class InstantiateServethread;

    std::uint16_t AcceptReportingShortageOnce();
    // Joins the threads whose instances are gone; with all, waits for every one.
    void ReapThreads(bool all);

    // Touched by the listening server's thread alone.
    std::vector<std::unique_ptr<InstantiateServethread>> threads_;
    std::atomic<bool> stopping_{false};
    // The last accept failed for want of descriptors (already reported).
    bool shortOfDescriptors_ = false;
};

}  // namespace cvwire
