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

// Appends generalized UTF-8 `bytes` (as AppendUtf8<LoneSurrogate::Keep> makes them) to
// `out` as UTF-16. Not a validating decoder: a sequence cut off at the end gives U+FFFD.
void AppendFromWtf8(std::string_view bytes, Text &out);

} // namespace k207::detail
