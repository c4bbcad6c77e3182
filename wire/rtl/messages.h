#pragma once

#include <cstdint>

namespace cvwire {

// A window is named by a number; 0 names no window. Numbers are never reused,
// so a stale handle simply finds nothing.
using HWND = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_USER = 0x0400;

// One message as a window procedure sees it.
struct TMessage {
    std::uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

using TWndProc = LRESULT (*)(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);

// Packing of a notification's event and error word into LParam.
constexpr LPARAM MakeSelectLParam(unsigned event, unsigned error) {
    return static_cast<LPARAM>((error & 0xFFFFu) << 16 | (event & 0xFFFFu));
}
constexpr unsigned SelectEvent(LPARAM lParam) { return static_cast<unsigned>(lParam) & 0xFFFFu; }
constexpr unsigned SelectError(LPARAM lParam) { return (static_cast<unsigned>(lParam) >> 16) & 0xFFFFu; }

}  // namespace cvwire
