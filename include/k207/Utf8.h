// UTF-16 texts to UTF-8 bytes and back: what a tool needs where its texts meet a UTF-8 file,
// pipe or console. The library's own encoder and strict decoder, so that a tool's bytes are
// exactly those of k207-batch and of the JSON bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207 {

// What a lone surrogate (a unit of a surrogate pair without its partner, which a Text may
// hold and UTF-8 cannot) becomes in UTF-8.
enum class LoneSurrogate : uint8_t {
    // Its own three-byte form (ED A0 80 to ED BF BF), "generalized UTF-8": every UTF-16 text,
    // well-formed or not, comes back exactly. Not UTF-8 that other programs accept.
    Keep,
    // U+FFFD (EF BF BD), which every UTF-8 reader accepts. For files and consoles.
    Replace,
    // The six ASCII bytes "\udxxx" (lower-case hexadecimal), as a JSON string writes a unit
    // that UTF-8 cannot carry.
    Escape,
};

// Appends `text` to `out` as UTF-8, a lone surrogate as `lone` says; every other unit and
// every pair is encoded exactly. Returns true when `text` held a lone surrogate.
bool AppendUtf8(TextView text, std::string &out, LoneSurrogate lone = LoneSurrogate::Replace);

// `text` as UTF-8, a lone surrogate as U+FFFD.
std::string TextToUtf8(TextView text);

// Appends the UTF-8 `bytes` (without a byte-order mark) to `out` as UTF-16. Strict: an
// overlong form, an encoded surrogate, a code point above U+10FFFF or a cut or stray byte
// stops it with false, `out` holding what came before and `errorAt` (when given) the offset
// of the first byte not taken. True when all of `bytes` was well-formed.
bool AppendFromUtf8(std::string_view bytes, Text &out, std::size_t *errorAt = nullptr);

// One step of the strict decoder, for a tool that decodes as it scans (a tokenizer of its
// own): at a sequence whose first byte p[0] is 0x80 or more, `n` >= 1 bytes from there. A
// well-formed sequence gives its code point and its length, with `ok` set. Otherwise `length`
// is that of the maximal invalid subsequence (at least 1): a replacing decoder turns it into
// one U+FFFD, a strict one refuses it.
struct Utf8Step {
    char32_t cp = 0;
    std::size_t length = 1;
    bool ok = false;
};

inline Utf8Step DecodeUtf8Step(const unsigned char *p, std::size_t n) {
    const unsigned char b = p[0];
    int len = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80; // the bounds of the second byte, narrower after some leads
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0Fu;
        lo = b == 0xE0 ? 0xA0 : 0x80; // no overlong form
        hi = b == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07u;
        lo = b == 0xF0 ? 0x90 : 0x80; // no overlong form
        hi = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return {};
    }
    std::size_t j = 1;
    for (; j < static_cast<std::size_t>(len); ++j) {
        if (j >= n || p[j] < (j == 1 ? lo : 0x80) || p[j] > (j == 1 ? hi : 0xBF)) {
            return {0, j, false};
        }
        cp = cp << 6 | (p[j] & 0x3Fu);
    }
    return {cp, j, true};
}

// Writes the code point `cp` (at most U+10FFFF, no surrogate) as one or two UTF-16 units at
// `d`; returns the end.
inline char16_t *PutUtf16(char32_t cp, char16_t *d) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *d++ = static_cast<char16_t>(cp);
    }
    return d;
}

} // namespace k207
