// What k207_inspect.exe and its hook DLL share: the names of the message, the shared memory
// and the event through which the hook reports the fonts from inside k207's own process
// (a font handle means nothing in another process).
#pragma once

inline constexpr wchar_t kHookMessage[] = L"k207_inspect_fonts";
inline constexpr wchar_t kHookMemory[] = L"Local\\k207_inspect_fonts";
inline constexpr wchar_t kHookDone[] = L"Local\\k207_inspect_fonts_done";
inline constexpr unsigned kHookMemoryChars = 16384;
