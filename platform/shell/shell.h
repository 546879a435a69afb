// The handheld's shell as programs call it: full-screen control of the shell's bars, the
// tap-and-hold recogniser, and the call a frame makes when it has been created.
#pragma once

#include "platform/base/wintypes.h"

// ---- Full screen -----------------------------------------------------------------------------

inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;  // accepted; the task bar has no start icon
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;  // accepted; the task bar has no start icon

// Hides or shows the task bar across the top of the screen and the input-panel button, as the
// flags say, whether or not `hwnd` is in the foreground yet. FALSE when `hwnd` is not a window.
BOOL SHFullScreen(HWND hwnd, DWORD flags);

// ---- Tap-and-hold ----------------------------------------------------------------------------

inline constexpr DWORD SHRG_RETURNCMD = 0x0001;
inline constexpr DWORD GN_CONTEXTMENU = 1000;

struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;  // client coordinates of hwndClient
    DWORD dwFlags;
};

// Called on a stylus down: waits, inside the call, while the stylus stays down. A hold of
// plat::shell::kHoldTimeMs without moving more than plat::shell::kHoldSlopPx returns
// GN_CONTEXTMENU, with a circle of dots around the point meanwhile; lifting or moving away
// first returns 0 and leaves the message that ended the wait in the queue, so that a drag
// still pans. A context tap (the host's right click) is a completed hold at once.
DWORD SHRecognizeGesture(SHRGINFO* info);

// ---- Frame creation --------------------------------------------------------------------------

// The call a frame makes at the end of its creation. It records what it was given and does
// nothing else. Returns TRUE for a window.
BOOL SHInitFrame(HWND frame, DWORD flags);
