// The one UTF-16 to UTF-8 encoder, and the decoder of the generalized UTF-8 it makes: the
// forms behind <k207/Utf8.h> that the library's hot paths call directly (the policy fixed at
// compile time, the buffer sized by the caller). A lone surrogate (a unit of a surrogate pair
// without its partner) has no UTF-8 form; each caller names what becomes of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <k207/Text.h>
#include <k207/Utf8.h>

namespace k207::detail {

// The public names (<k207/Utf8.h>) under which the library's own code knows them.
using k207::DecodeUtf8Step;
using k207::LoneSurrogate;
using k207::PutUtf16;
using k207::Utf8Step;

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

// Number of leading bytes below 0x80, tested eight at a time (the ASCII fast path of every
// decoder: UTF-8 and the code pages alike).
inline std::size_t AsciiRun(const unsigned char *p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

// Appends UTF-8 `bytes` (after any byte-order mark) to `out` as UTF-16, one U+FFFD for each
// maximal invalid subsequence: a byte that cannot start a sequence, or the longest start of
// a well-formed sequence that breaks off (overlong forms, surrogates and values beyond
// U+10FFFF break off at the second byte). Returns true when any was replaced. The text
// files' decoder; the public AppendFromUtf8 is the same decoder stopping there instead.
bool AppendFromUtf8Replacing(std::string_view bytes, Text &out);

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
