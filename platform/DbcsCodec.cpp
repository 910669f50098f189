// The table-driven double-byte codec: lookups only, with an ASCII fast path, so that a
// file of tens of megabytes converts in a fraction of a second.
#include "platform/DbcsCodec.h"

#include <bit>
#include <cstring>

#include "common/FastPaths.h"
#include "common/Utf8.h"

namespace k207::platform::detail {

namespace {

// The code of the unit `c`, or kNoCode when the code page has none for it: no code page
// holds a surrogate, so a pair, one character beyond the BMP, has none either. The one
// decision of what the encoder can write, for DbcsEncodeAppend and DbcsEncodesAll alike.
inline std::uint16_t UnitCode(const std::uint16_t *encode, char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF ? kNoCode : encode[c];
}

} // namespace

DbcsTables::DbcsTables() : pair(65536, u'\uFFFD'), encode(65536, kNoCode) {
    single.fill(u'\uFFFD');
}

void FinishDbcsTables(DbcsTables &tables) {
    tables.trail.fill(false);
    for (unsigned l = 0; l < 256; ++l) {
        if (!tables.lead[l]) {
            continue;
        }
        for (unsigned t = 0; t < 256; ++t) {
            if (tables.pair[l << 8 | t] != u'\uFFFD') {
                tables.trail[t] = true;
            }
        }
    }
    tables.asciiIdentity = true;
    for (unsigned b = 0; b < 0x80; ++b) {
        if (tables.lead[b] || tables.single[b] != b || tables.encode[b] != b) {
            tables.asciiIdentity = false;
        }
    }
}

void AddCp932PrivateUseBytes(DbcsTables &tables) {
    constexpr unsigned char kBytes[] = {0xA0, 0xFD, 0xFE, 0xFF};
    for (unsigned k = 0; k < 4; ++k) {
        const auto u = static_cast<char16_t>(0xF8F0 + k);
        tables.single[kBytes[k]] = u;
        tables.encode[u] = kBytes[k];
    }
}

bool DbcsDecodeAppend(const DbcsTables &tables, std::string_view bytes, Text &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t start = out.size();
    out.resize(start + n); // every byte gives at most one unit
    char16_t *d = out.data() + start;
    // The highest unit decoded: the tables mark what they cannot map with U+FFFD, above
    // every character a code page maps to (U+FFFE and U+FFFF are no characters).
    char16_t highest = 0;
    std::size_t i = 0;
    while (i < n) {
        if (tables.asciiIdentity) {
            const std::size_t run = k207::detail::AsciiRun(p + i, n - i);
            for (std::size_t k = 0; k < run; ++k) {
                d[k] = p[i + k];
            }
            d += run;
            i += run;
            if (i == n) {
                break;
            }
        }
        const unsigned char b = p[i];
        char16_t c = u'\uFFFD';
        if (!tables.lead[b]) {
            c = tables.single[b];
            ++i;
        } else if (i + 1 < n && tables.trail[p[i + 1]]) {
            c = tables.pair[static_cast<unsigned>(b) << 8 | p[i + 1]];
            i += 2;
        } else {
            ++i;
        }
        *d++ = c;
        highest = c > highest ? c : highest;
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
    return highest >= u'\uFFFD';
}

void DbcsEncodeAppend(const DbcsTables &tables, std::u16string_view text, std::string &out) {
    const std::size_t n = text.size();
    const std::size_t start = out.size();
    out.resize(start + 2 * n); // every unit gives at most two bytes
    char *d = out.data() + start;
    // Held in locals: the byte stores through `d` could alias the tables and the text, which
    // made the compiler load both again for every unit.
    const bool asciiIdentity = tables.asciiIdentity;
    const char16_t *const units = text.data();
    const std::uint16_t *const encode = tables.encode.data();
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (k207::detail::kLittleEndianWords) {
            // Runs of ASCII, the bulk of a command file, four units at a time.
            while (asciiIdentity && i + 4 <= n) {
                std::uint64_t word;
                std::memcpy(&word, units + i, 8);
                if ((word & 0xFF80FF80FF80FF80ull) != 0) {
                    break;
                }
                d[0] = static_cast<char>(word);
                d[1] = static_cast<char>(word >> 16);
                d[2] = static_cast<char>(word >> 32);
                d[3] = static_cast<char>(word >> 48);
                d += 4;
                i += 4;
            }
            if (i == n) {
                break;
            }
        }
        const char16_t c = units[i];
        if (c < 0x80 && asciiIdentity) {
            *d++ = static_cast<char>(c);
            continue;
        }
        const std::uint16_t code = UnitCode(encode, c);
        if (code == kNoCode) {
            // A pair is one character outside the code page: one "?" for both units.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                ++i;
            }
            *d++ = '?';
        } else if (code < 0x100) {
            *d++ = static_cast<char>(code);
        } else {
            *d++ = static_cast<char>(code >> 8);
            *d++ = static_cast<char>(code & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
}

bool DbcsEncodesAll(const DbcsTables &tables, std::u16string_view text) {
    const std::uint16_t *const encode = tables.encode.data();
    for (const char16_t c : text) {
        if (UnitCode(encode, c) == kNoCode) {
            return false;
        }
    }
    return true;
}

} // namespace k207::platform::detail
