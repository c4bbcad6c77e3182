#pragma once

#include <cstdint>
#include <string>

#include "rtl/export.h"
#include "rtl/messages.h"

namespace cvwire {

// Hidden windows: a number that receives messages through its class's window
// procedure on the thread that owns it (the one that made it, or the last to
// call MoveWindowToCurrentThread). Only that thread's pump dispatches them;
// any thread may post.

// Registers a window class once; false when the name is already taken.
CVWIRE_API bool RegisterWindowClass(const std::string& className, TWndProc procedure);
CVWIRE_API bool IsWindowClassRegistered(const std::string& className);

// Makes a hidden window of a registered class owned by the calling thread;
// 0 when the class is unknown.
CVWIRE_API HWND CreateHiddenWindow(const std::string& className);
// Makes the calling thread the window's owner: its waiting messages, its
// timers and the notifications of sockets selected to it go to this thread's
// pump from now on. Waits while the old owner is dispatching one of its
// messages; a message the old owner took but had not dispatched yet is passed
// on. Nothing happens for an unknown window.
CVWIRE_API void MoveWindowToCurrentThread(HWND window);
// Destroys the window, its timers and the messages still waiting for it.
CVWIRE_API void DestroyWindow(HWND window);
CVWIRE_API bool IsWindow(HWND window);

// The window's one pointer of extra memory.
CVWIRE_API void SetWindowData(HWND window, void* data);
CVWIRE_API void* GetWindowData(HWND window);

// Queues a message for the window's thread; false for an unknown window.
CVWIRE_API bool PostMessage(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once on the calling thread; 0 for an unknown window.
CVWIRE_API LRESULT SendMessage(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
// The default processing for messages a window procedure does not handle.
CVWIRE_API LRESULT DefWindowProc(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);

// Window timer: WM_TIMER with the id every interval milliseconds, dispatched
// by the window's thread. Setting an existing id restarts it. SetTimer returns
// false for an unknown window or a zero interval.
CVWIRE_API bool SetTimer(HWND window, std::uintptr_t id, unsigned intervalMs);
CVWIRE_API bool KillTimer(HWND window, std::uintptr_t id);

}  // namespace cvwire
