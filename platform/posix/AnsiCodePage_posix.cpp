// The ANSI code page on POSIX systems: code page 932, as Windows maps it. The codec tables
// are read once from glibc's iconv ("CP932") and then brought in line with Windows where
// glibc maps differently.
#include <iconv.h>

#include "platform/AnsiCodePage.h"

namespace k207::platform {
namespace detail {
namespace {

// Decodes one complete code; U+FFFD when iconv rejects it or gives more than one unit.
char16_t DecodeOne(iconv_t cd, const unsigned char *code, std::size_t length) {
    char in[2] = {static_cast<char>(code[0]), length > 1 ? static_cast<char>(code[1]) : '\0'};
    unsigned char buf[8];
    char *inPtr = in;
    std::size_t inLeft = length;
    char *outPtr = reinterpret_cast<char *>(buf);
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0 || sizeof buf - outLeft != 2) {
        return u'\uFFFD';
    }
    return static_cast<char16_t>(buf[0] | buf[1] << 8);
}

// NEC-selected IBM extensions: Windows reads them but writes the same characters with the
// IBM extension codes (FA40-FC4B) or the NEC codes instead.
bool IsNecSelectedIbm(unsigned code) {
    return code >= 0xED40 && code <= 0xEEFC;
}

// Encoding is the inverse of decoding, as in Windows: glibc's own encoder adds look-alike
// mappings (U+00A5 to a backslash, U+2014 to 815C ...) that Windows leaves out. Where a
// character has several codes, Windows writes the lowest one that is not a NEC-selected IBM
// extension.
void InvertDecoding(DbcsTables &t) {
    for (unsigned b = 0; b < 256; ++b) {
        if (!t.lead[b] && t.single[b] != u'\uFFFD') {
            t.encode[t.single[b]] = static_cast<std::uint16_t>(b);
        }
    }
    for (unsigned code = 0x8000; code < 0x10000; ++code) {
        const char16_t u = t.pair[code];
        if (!t.lead[code >> 8] || u == u'\uFFFD') {
            continue;
        }
        const std::uint16_t old = t.encode[u];
        if (old == kNoCode || (IsNecSelectedIbm(old) && !IsNecSelectedIbm(code))) {
            t.encode[u] = static_cast<std::uint16_t>(code);
        }
    }
}

} // namespace

DbcsTables ReadAnsiTables() {
    DbcsTables t;
    for (unsigned b = 0; b < 0x80; ++b) {
        t.single[b] = static_cast<char16_t>(b);
    }
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    // iconv_open's failure value is the pointer (iconv_t)-1, so the cast is its interface.
    if (cd != reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        for (unsigned b = 0x80; b < 256; ++b) {
            t.lead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            const auto one = static_cast<unsigned char>(b);
            if (!t.lead[b]) {
                t.single[b] = DecodeOne(cd, &one, 1);
                continue;
            }
            for (unsigned trail = 0; trail < 256; ++trail) {
                const unsigned char two[2] = {one, static_cast<unsigned char>(trail)};
                t.pair[b << 8 | trail] = DecodeOne(cd, two, 2);
            }
        }
        iconv_close(cd);
    }
    // Windows reads 80 as U+0080, which glibc rejects. (Without a converter, only ASCII and
    // these fixed codes remain.)
    t.single[0x80] = u'\u0080';
    InvertDecoding(t);
    AddCp932PrivateUseBytes(t);
    return t;
}

} // namespace detail

bool AnsiCodePageIsUtf8() {
    return false;
}

} // namespace k207::platform
