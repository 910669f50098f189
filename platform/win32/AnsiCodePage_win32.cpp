// The ANSI code page on Windows (CP_ACP): the codec tables are read once from the Win32
// converters, with MB_ERR_INVALID_CHARS and WC_NO_BEST_FIT_CHARS so that only exact
// mappings enter them (no look-alike replacements such as "¥" written as a backslash).
#include <windows.h>

#include "platform/AnsiCodePage.h"

namespace k207::platform {
namespace detail {

DbcsTables ReadAnsiTables() {
    DbcsTables t;
    CPINFO info{};
    if (GetCPInfo(CP_ACP, &info)) {
        for (int r = 0; r + 1 < MAX_LEADBYTES && info.LeadByte[r] != 0; r += 2) {
            for (unsigned b = info.LeadByte[r]; b <= info.LeadByte[r + 1]; ++b) {
                t.lead[b] = true;
            }
        }
    }
    wchar_t w[4];
    for (unsigned b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (!t.lead[b] && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &c, 1, w, 4) == 1) {
            t.single[b] = static_cast<char16_t>(w[0]);
        }
        if (!t.lead[b]) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            const char two[2] = {c, static_cast<char>(trail)};
            if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, two, 2, w, 4) == 1) {
                t.pair[b << 8 | trail] = static_cast<char16_t>(w[0]);
            }
        }
    }
    char bytes[8];
    for (unsigned u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        const wchar_t wc = static_cast<wchar_t>(u);
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wc, 1, bytes, sizeof bytes,
                                          nullptr, &usedDefault);
        if (usedDefault || n < 1 || n > 2) {
            continue;
        }
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        t.encode[u] =
            n == 1 ? b0
                   : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(bytes[1]));
    }
    if (GetACP() == 932) {
        AddCp932PrivateUseBytes(t); // already there on Windows; Wine's table lacks them
    }
    return t;
}

} // namespace detail

bool AnsiCodePageIsUtf8() {
    static const bool utf8 = GetACP() == CP_UTF8;
    return utf8;
}

} // namespace k207::platform
