// What the ANSI code page is, derived the same way on every OS from the tables that the OS
// file (posix/, win32/) fills, and the tables themselves, built once.
#include "platform/AnsiCodePage.h"

namespace k207::platform {

namespace detail {

const DbcsTables &AnsiTables() {
    static const DbcsTables tables = [] {
        DbcsTables t = ReadAnsiTables();
        FinishDbcsTables(t);
        return t;
    }();
    return tables;
}

} // namespace detail

bool AnsiKeepsAsciiApart() {
    static const bool apart = [] {
        if (AnsiCodePageIsUtf8()) {
            return true;
        }
        const detail::DbcsTables &t = detail::AnsiTables();
        if (!t.asciiIdentity) {
            return false;
        }
        for (unsigned b = 0; b < 0x40; ++b) {
            if (t.trail[b]) {
                return false;
            }
        }
        for (unsigned b = 0x80; b < 0x100; ++b) {
            if (!t.lead[b]) {
                if (t.single[b] < 0x80) {
                    return false;
                }
                continue;
            }
            for (unsigned trail = 0; trail < 0x100; ++trail) {
                if (t.pair[b << 8 | trail] < 0x80) {
                    return false;
                }
            }
        }
        return true;
    }();
    return apart;
}

} // namespace k207::platform
