// The display scale (DPI) the window is drawn at, on every Windows from 7 SP1 on. The
// functions that came later (Windows 8.1, Windows 10 1607) are looked up at run time, with
// the older ways as fallbacks, so that the exe imports none of them.
#pragma once

#include <windows.h>

namespace k207::win32 {

// The DPI that the control table's pixels are given at.
inline constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;

// `v` pixels at 96 DPI, at `dpi` (MulDiv: to the nearest pixel, halves away from zero).
inline int Scale(int v, UINT dpi) {
    return MulDiv(v, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}

// The DPI the window is shown at: its own (Windows 10 1607 on), else its monitor's (Windows
// 8.1 on), else the system's.
UINT WindowDpi(HWND hwnd);

// The DPI of the monitor that holds most of `rect` (the nearest one when none does); the
// system's before Windows 8.1.
UINT DpiAt(const RECT &rect);

// Grows the client rectangle `rect` to the window's outer rectangle, with the frame as
// Windows draws it at `dpi` (before Windows 10 1607: at the system's DPI).
void AdjustForDpi(RECT &rect, DWORD style, DWORD exStyle, UINT dpi);

} // namespace k207::win32
