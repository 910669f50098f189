// What k207_inspect.exe and its hook DLL share: the names of the messages, the shared memory
// and the event through which the hook works inside k207's own process: it reports the
// fonts (a font handle means nothing in another process) and sends the window the message
// that Windows sends when the window moves onto a monitor of another scale (its rectangle
// argument cannot cross a process boundary).
#pragma once

inline constexpr wchar_t kHookMessage[] = L"k207_inspect_fonts";
// wParam: the new DPI; lParam: the DPI the window is laid out for now.
inline constexpr wchar_t kHookDpiMessage[] = L"k207_inspect_dpi";
inline constexpr wchar_t kHookMemory[] = L"Local\\k207_inspect_fonts";
inline constexpr wchar_t kHookDone[] = L"Local\\k207_inspect_fonts_done";
inline constexpr unsigned kHookMemoryChars = 16384;
