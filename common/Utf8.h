// The one UTF-16 to UTF-8 encoder, and the decoder of the generalized UTF-8 it makes. A lone
// surrogate (a unit of a surrogate pair without its partner) has no UTF-8 form; each caller
// names what becomes of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207::detail {

// What a lone surrogate becomes in UTF-8.
enum class LoneSurrogate : uint8_t {
    // Its own three-byte form (ED A0 80 to ED BF BF), "generalized UTF-8": every UTF-16 text,
    // well-formed or not, comes back exactly (AppendFromWtf8). The command list's form.
    Keep,
    // U+FFFD (EF BF BD), which every UTF-8 reader accepts. The text files' form.
    Replace,
    // The six ASCII bytes "\udxxx" (lower-case hexadecimal), as JSON writes a unit that UTF-8
    // cannot carry. The JSON dump's form.
    Escape,
};

// Appends `text` to `out` as UTF-8, a lone surrogate as `kPolicy` says; returns true when
// `text` held a lone surrogate. Defined for the three policies.
template <LoneSurrogate kPolicy> bool AppendUtf8(std::u16string_view text, std::string &out);

// The bytes no unit of a text gives more of: three (a pair gives four for two units), six
// for an escaped lone surrogate.
template <LoneSurrogate kPolicy>
inline constexpr std::size_t kMaxUtf8PerUnit = kPolicy == LoneSurrogate::Escape ? 6 : 3;

// Writes `text` as UTF-8 at `out`, which has room for kMaxUtf8PerUnit bytes per unit, and
// returns the end of what it wrote; sets `lone` when `text` held a lone surrogate. The
// encoder under AppendUtf8, for a caller that sizes its buffer itself.
template <LoneSurrogate kPolicy> char *EncodeUtf8(std::u16string_view text, char *out, bool &lone);

extern template bool AppendUtf8<LoneSurrogate::Keep>(std::u16string_view, std::string &);
extern template bool AppendUtf8<LoneSurrogate::Replace>(std::u16string_view, std::string &);
extern template bool AppendUtf8<LoneSurrogate::Escape>(std::u16string_view, std::string &);
extern template char *EncodeUtf8<LoneSurrogate::Keep>(std::u16string_view, char *, bool &);

// One step of the strict UTF-8 decoder, at a sequence whose first byte p[0] is 0x80 or more
// (`n` >= 1 bytes from there). A well-formed sequence (no overlong form, no surrogate, nothing
// above U+10FFFF) gives its code point and its length, with `ok` set. Otherwise `length` is
// that of the maximal invalid subsequence (at least 1): a replacing decoder turns it into one
// U+FFFD, a strict one refuses it. The one strict decoder of the project: the text files and
// the JSON reader both step through it.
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

// Appends generalized UTF-8 `bytes` (as AppendUtf8<LoneSurrogate::Keep> makes them) to
// `out` as UTF-16. Not a validating decoder: a sequence cut off at the end gives U+FFFD.
void AppendFromWtf8(std::string_view bytes, Text &out);
// The same, and returns true when `bytes` held a lone surrogate, or a cut sequence: a unit
// that no well-formed text holds, which an encoder writes as a stand-in. (A form of its own,
// so that the writer's many calls pay nothing for the test.)
bool AppendFromWtf8Checked(std::string_view bytes, Text &out);

// True when `bytes` are well-formed UTF-8 (by DecodeUtf8Step) and hold at least one byte
// at or above 0x80: text that a reader of another encoding would garble, and that a UTF-8
// reader reads as it was meant.
bool IsUtf8BeyondAscii(std::string_view bytes);

} // namespace k207::detail
