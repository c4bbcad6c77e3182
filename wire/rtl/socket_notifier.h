#pragma once

#include "rtl/messages.h"
#include "rtl/thread_queue.h"

namespace cvwire::detail {

// Book-keeping of each socket the layer made, and the translation of its
// readiness into notifications. Only the socket layer and the pump use it.

// A datagram socket is watched for datagrams from its creation, bound or not.
void NoteSocketCreated(int fd, bool connected, bool datagram = false);
void NoteSocketClosed(int fd);
// False once the socket a notification was made for is closed, even if a new
// socket has its number now.
bool IsCurrentSocket(int fd, std::uint64_t generation);
void NoteConnectStarted(int fd);
void NoteListening(int fd);
void ReenableEvents(int fd, long events);
int SelectNotifications(int fd, HWND window, std::uint32_t msg, long mask);
bool IsNonBlocking(int fd);
// The sockets selected to the window now notify the given thread's queue.
void MoveSocketsOfWindow(HWND window, const std::shared_ptr<ThreadQueue>& owner);
// The calling thread found nothing to receive on fd; its next idle wait also
// ends when data arrives there, even if the socket's window belongs to
// another thread.
void NoteReceiveWouldBlock(int fd);
// The same for a send that found the socket's send queue full.
void NoteSendWouldBlock(int fd);

// Posts the notifications that are due for the sockets whose window belongs
// to this queue's thread. Waits up to timeoutMs (0: not at all) for one of
// them, for the queue's wake descriptor, or (when waiting) for the sockets
// this thread found empty or full to become ready. Returns how many sockets it watched.
int CollectSocketEvents(ThreadQueue& queue, int timeoutMs);

}  // namespace cvwire::detail
