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
// An accept failed for want of descriptors: FD_ACCEPT stays off until a socket
// of the layer closes or a short back-off has passed, so the listener does
// not spin on a queue it cannot take from.
void PauseAccepting(int fd);
int SelectNotifications(int fd, HWND window, std::uint32_t msg, long mask);
bool IsNonBlocking(int fd);
// The sockets selected to the window now notify the given thread's queue.
void MoveSocketsOfWindow(HWND window, const std::shared_ptr<ThreadQueue>& owner);
// The calling thread found nothing to receive on fd; one of its next waits
// ends when data (or the peer's close) arrives there, even if the socket's
// window belongs to another thread. Once seen, the watch is dropped.
void NoteReceiveWouldBlock(int fd);
// The same for a send that found the socket's send queue full: there is no
// write notification, so this is how a sender waits for room.
void NoteSendWouldBlock(int fd);

// Waits up to timeoutMs (0: not at all, -1: without limit) on the queue's
// wait set and posts the notifications its sockets' events make due. Only
// the sockets of this queue's thread are looked at, and only those with an event.
void CollectSocketEvents(ThreadQueue& queue, int timeoutMs);

}  // namespace cvwire::detail
