// The system's ANSI code page, the encoding of files without a byte-order mark: whether it is
// UTF-8 itself, whether it keeps ASCII apart for a byte-level reader, and its codec tables.
// One implementation per OS (posix/, win32/: code page 932 on POSIX systems, CP_ACP on
// Windows); AnsiCodePage.cpp derives what is the same on every OS.
#pragma once

#include "platform/DbcsCodec.h"

namespace k207::platform {

// True where the ANSI code page is UTF-8 itself (Windows with code page 65001).
bool AnsiCodePageIsUtf8();

// True when the ANSI code page keeps ASCII apart the way a byte-level reader needs: every
// byte below 0x40 stands for itself and never belongs to a two-byte code, and no other byte
// or pair decodes to an ASCII character. True for UTF-8, code page 932 and the single-byte
// code pages; then blanks, quotes, control characters and digits found among the bytes are
// exactly those of the decoded text. Decided once.
bool AnsiKeepsAsciiApart();

namespace detail {

// The codec tables of the ANSI code page, built on first use (thread-safe) from the OS's own
// converter. Not used where the ANSI code page is UTF-8.
const DbcsTables &AnsiTables();

// The OS part of AnsiTables: `lead`, `single`, `pair` and `encode` read from the OS's own
// converter; AnsiTables derives the rest (FinishDbcsTables).
DbcsTables ReadAnsiTables();

} // namespace detail
} // namespace k207::platform
