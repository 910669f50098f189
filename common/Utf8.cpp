// The UTF-16 to UTF-8 encoder with its three policies for lone surrogates, and the decoder of
// generalized UTF-8. Both size their output once and write through a pointer: they run for
// every command line (a push_back per byte or unit cost more than the coding itself).
#include "common/Utf8.h"

namespace k207::detail {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

template <LoneSurrogate kPolicy> char *EncodeUtf8(std::u16string_view text, char *out, bool &lone) {
    auto *d = reinterpret_cast<unsigned char *>(out);
    lone = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            lone = true;
            if constexpr (kPolicy == LoneSurrogate::Replace) {
                c = 0xFFFD;
            } else if constexpr (kPolicy == LoneSurrogate::Escape) {
                *d++ = '\\';
                *d++ = 'u';
                for (int shift = 12; shift >= 0; shift -= 4) {
                    *d++ = static_cast<unsigned char>(kHexDigits[(c >> shift) & 0xF]);
                }
                continue;
            }
        }
        if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *d++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return reinterpret_cast<char *>(d);
}

template <LoneSurrogate kPolicy> bool AppendUtf8(std::u16string_view text, std::string &out) {
    const std::size_t start = out.size();
    out.resize(start + kMaxUtf8PerUnit<kPolicy> * text.size());
    bool lone = false;
    const char *const end = EncodeUtf8<kPolicy>(text, out.data() + start, lone);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return lone;
}

template char *EncodeUtf8<LoneSurrogate::Keep>(std::u16string_view, char *, bool &);
template bool AppendUtf8<LoneSurrogate::Keep>(std::u16string_view, std::string &);
template bool AppendUtf8<LoneSurrogate::Replace>(std::u16string_view, std::string &);
template bool AppendUtf8<LoneSurrogate::Escape>(std::u16string_view, std::string &);

namespace {

template <bool kCheck> bool FromWtf8(std::string_view bytes, Text &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    // No sequence gives more units than it has bytes.
    const std::size_t start = out.size();
    out.resize(start + n);
    char16_t *d = out.data() + start;
    bool lone = false;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = b;
            ++i;
        } else if (b < 0xE0 && i + 1 < n) {
            *d++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0 && i + 2 < n) {
            const auto unit = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) |
                                                    (p[i + 2] & 0x3F));
            if constexpr (kCheck) {
                lone |= (unit & 0xF800) == 0xD800; // a pair comes as one four-byte sequence
            }
            *d++ = unit;
            i += 3;
        } else if (i + 3 < n) {
            const uint32_t c = (((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                                ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu)) -
                               0x10000u;
            *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            i += 4;
        } else {
            // Only our own encoder makes these bytes, so a cut sequence cannot occur.
            *d++ = 0xFFFD;
            lone = true;
            break;
        }
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
    return lone;
}

// UTF-8 to UTF-16: ASCII runs eight bytes at a time, kana and kanji (three bytes whose lead
// puts no bound of its own on the second) straight, every other sequence through the strict
// step. An invalid subsequence becomes one U+FFFD, or with kStop ends the decoding there.
// Sets `bad` when it met one; returns the offset of the first byte not taken (the size of
// `bytes` unless it stopped).
template <bool kStop> std::size_t FromUtf8(std::string_view bytes, Text &out, bool &bad) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t start = out.size();
    out.resize(start + n); // no sequence gives more units than it has bytes
    char16_t *d = out.data() + start;
    bad = false;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            const std::size_t run = AsciiRun(p + i, n - i);
            for (std::size_t k = 0; k < run; ++k) {
                d[k] = p[i + k];
            }
            d += run;
            i += run;
            continue;
        }
        if (b >= 0xE1 && b <= 0xEF && b != 0xED && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
            (p[i + 2] & 0xC0) == 0x80) {
            *d++ = static_cast<char16_t>(((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) |
                                         (p[i + 2] & 0x3Fu));
            i += 3;
            continue;
        }
        const Utf8Step step = DecodeUtf8Step(p + i, n - i);
        if (step.ok) {
            d = PutUtf16(step.cp, d);
        } else {
            bad = true;
            if constexpr (kStop) {
                break;
            }
            *d++ = u'\uFFFD';
        }
        i += step.length;
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
    return i;
}

} // namespace

bool AppendFromUtf8Replacing(std::string_view bytes, Text &out) {
    bool replaced = false;
    FromUtf8<false>(bytes, out, replaced);
    return replaced;
}

void AppendFromWtf8(std::string_view bytes, Text &out) {
    FromWtf8<false>(bytes, out);
}

bool AppendFromWtf8Checked(std::string_view bytes, Text &out) {
    return FromWtf8<true>(bytes, out);
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    bool beyond = false;
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = DecodeUtf8Step(p + i, n - i);
        if (!step.ok) {
            return false;
        }
        beyond = true;
        i += step.length;
    }
    return beyond;
}

} // namespace k207::detail

namespace k207 {

bool AppendUtf8(TextView text, std::string &out, LoneSurrogate lone) {
    switch (lone) {
    case LoneSurrogate::Keep:
        return detail::AppendUtf8<LoneSurrogate::Keep>(text, out);
    case LoneSurrogate::Escape:
        return detail::AppendUtf8<LoneSurrogate::Escape>(text, out);
    case LoneSurrogate::Replace:
        break;
    }
    return detail::AppendUtf8<LoneSurrogate::Replace>(text, out);
}

std::string TextToUtf8(TextView text) {
    std::string out;
    detail::AppendUtf8<LoneSurrogate::Replace>(text, out);
    return out;
}

bool AppendFromUtf8(std::string_view bytes, Text &out, std::size_t *errorAt) {
    bool stopped = false;
    const std::size_t at = detail::FromUtf8<true>(bytes, out, stopped);
    if (stopped && errorAt != nullptr) {
        *errorAt = at;
    }
    return !stopped;
}

} // namespace k207
