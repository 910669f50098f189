// The tokenizer of exchange-file lines: one pass over a line's bytes that finds its tokens
// and, reading a whole file, its end; numbers are read from the bytes, only texts decoded.
//
// What it seeks, and why it is fast
//
// A line of the exchange file is a key and numbers ("ci 3.5 -12 100"), a run of numbers
// ("6771.5 51904 6778 52043.9"), or a text line whose string follows a double quote. What
// splits it are a handful of ASCII bytes: blank and tab between tokens, the quote (dropped)
// or the equals sign (kept) that end the open part, after which everything joins the last
// token, CR and LF that end the line, and the other control characters, which are dropped.
// In the two byte codings read undecoded (UTF-8 and code page 932) those bytes never occur
// inside a character, so the line is split on its bytes and nothing is decoded that is not
// a text.
//
// Nearly every line is split in place: sixteen bytes are classified at once (SSE2 compares,
// or a plain loop where the build has none) into a mask of blanks and a mask of the bytes
// that end the open part or the line, and the tokens are the spans between the blanks,
// found by counting trailing zero bits. A token is then a view into the file's bytes: no
// byte is copied, and a line of four numbers costs a few dozen instructions. Only a line
// where a dropped byte stands inside a token (a control character, or a quote glued to
// the token before it) or that reaches the 400-slot limit takes the copying split, which
// builds its tokens in a buffer kept from line to line, sixteen bytes at a time, and marks
// where a dropped byte stood between two bytes of a character so that each side decodes on
// its own, as it would have in the decoded line.
//
// Numbers are read where they stand: a token of at most sixteen bytes that is a plain
// decimal is converted by common/ShortDecimal.h from the sixteen bytes that end with it, so
// the tokens keep sixteen readable bytes before them (the file's own, or the copying
// buffer's front), and those near the start of the text are read from a copy.
#include "exchange/Tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/FastPaths.h"
#include "common/ShortDecimal.h"
#include "common/Utf8.h"
#include "platform/TextFile.h"

#if defined(K207_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace k207::detail {

namespace {

// The bytes a scan stops at. Open part: blank, tab, quote, "!", control characters and
// the equals sign (every other byte, non-ASCII ones included, joins the token). After the
// open part: control characters only.
inline bool OpenStop(unsigned char c) {
    return c <= '"' || c == '=';
}
inline bool RestStop(unsigned char c) {
    return c < 0x20;
}

inline bool IsBreak(unsigned char c) {
    return c == '\r' || c == '\n';
}

// Offset after the line break at `at` (CR LF counts as one).
inline std::size_t AfterBreak(const unsigned char *p, std::size_t len, std::size_t at) {
    return p[at] == '\r' && at + 1 < len && p[at + 1] == '\n' ? at + 2 : at + 1;
}

// Sixteen bytes of the open part as two masks, bit k for byte k: the separators (blank,
// tab), and the bytes that end the open part or the line (quote, equals sign, every other
// control character). Bytes at and beyond `avail` count as ends.
struct OpenMasks {
    uint32_t blanks;
    uint32_t ends;
};

constexpr std::size_t kBlock = 16;

#if defined(K207_HAVE_SSE2)

inline __m128i Load16(const unsigned char *p, std::size_t avail) {
    if (avail >= kBlock) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    alignas(16) unsigned char tail[kBlock] = {}; // zeros are control characters: they end
    std::memcpy(tail, p, avail);
    return _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
}

// Bytes below 0x20 (unsigned: the minimum with 0x1F is the byte itself).
inline __m128i Controls(__m128i x) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
}

inline OpenMasks OpenBlock(const unsigned char *p, std::size_t avail) {
    const __m128i x = Load16(p, avail);
    const __m128i tab = _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), tab);
    const __m128i marks =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('=')));
    const __m128i ends = _mm_or_si128(_mm_andnot_si128(tab, Controls(x)), marks);
    return {static_cast<uint32_t>(_mm_movemask_epi8(blank)),
            static_cast<uint32_t>(_mm_movemask_epi8(ends))};
}

// Sixteen bytes after the open part: the control characters (and `avail` on).
inline uint32_t RestBlock(const unsigned char *p, std::size_t avail) {
    return static_cast<uint32_t>(_mm_movemask_epi8(Controls(Load16(p, avail))));
}

#else

inline OpenMasks OpenBlock(const unsigned char *p, std::size_t avail) {
    OpenMasks m{0, 0};
    for (std::size_t k = 0; k < kBlock; ++k) {
        const unsigned char c = k < avail ? p[k] : 0;
        if (c == ' ' || c == '\t') {
            m.blanks |= 1u << k;
        } else if (c < 0x20 || c == '"' || c == '=') {
            m.ends |= 1u << k;
        }
    }
    return m;
}

inline uint32_t RestBlock(const unsigned char *p, std::size_t avail) {
    uint32_t ends = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        if (k >= avail || p[k] < 0x20) {
            ends |= 1u << k;
        }
    }
    return ends;
}

#endif

} // namespace

void Tokenizer::Split(std::string_view line, LineCoding coding, bool replaced) {
    coding_ = coding;
    lineReplaced_ = replaced;
    Copy<false>(line);
}

std::size_t Tokenizer::SplitNext(std::string_view text, std::size_t from, LineCoding coding) {
    coding_ = coding;
    const std::size_t end = SplitInPlace(text, from);
    return end != kCopy ? end : from + Copy<true>(text.substr(from));
}

// ---- In place ----

K207_ALWAYS_INLINE std::size_t Tokenizer::SplitInPlace(std::string_view text, std::size_t from) {
    const auto *const in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    base_ = low_ = text.data();
    high_ = text.data() + size;
    breaks_.clear();
    keyMayHoldEquals_ = false;
    std::size_t begin = from; // start of the slot being built
    int32_t slot = 0;
    std::size_t i = from;
    for (;;) {
        const OpenMasks m = OpenBlock(in + i, size - i);
        const auto stop = static_cast<unsigned>(m.ends != 0 ? std::countr_zero(m.ends) : 16);
        for (uint32_t blanks = m.blanks & ((1u << stop) - 1); blanks != 0; blanks &= blanks - 1) {
            const std::size_t at = i + static_cast<unsigned>(std::countr_zero(blanks));
            if (at != begin) {
                if (slot + 1 == kMaxTokens) {
                    return kCopy; // the copying split drops the rest of the line
                }
                begins_[static_cast<std::size_t>(slot)] = begin;
                ends_[static_cast<std::size_t>(slot)] = at;
                ++slot;
            }
            begin = at + 1;
        }
        i += stop;
        if (stop == kBlock) {
            continue;
        }
        begins_[static_cast<std::size_t>(slot)] = begin;
        if (i >= size) {
            Finish(slot, size);
            return size;
        }
        const unsigned char c = in[i];
        if (IsBreak(c)) {
            Finish(slot, i);
            return AfterBreak(in, size, i);
        }
        if (c == '"' || c == '=') {
            if (c == '"') {
                if (i != begin) {
                    return kCopy; // the quote is dropped from inside a token
                }
                begins_[static_cast<std::size_t>(slot)] = i + 1;
            }
            keyMayHoldEquals_ = slot == 0;
            return RestInPlace(text, i + 1, slot);
        }
        // Another control character, dropped: where no token is being built, it is as if
        // it were not there.
        if (i != begin) {
            return kCopy;
        }
        begin = ++i;
    }
}

std::size_t Tokenizer::RestInPlace(std::string_view text, std::size_t at, int32_t slot) {
    const auto *const in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = at;
    for (;;) {
        const uint32_t ends = RestBlock(in + i, size - i);
        if (ends == 0) {
            i += kBlock;
            continue;
        }
        i += static_cast<unsigned>(std::countr_zero(ends));
        if (i >= size) {
            Finish(slot, size);
            return size;
        }
        if (IsBreak(in[i])) {
            Finish(slot, i);
            return AfterBreak(in, size, i);
        }
        if (i != begins_[static_cast<std::size_t>(slot)]) {
            return kCopy; // a control character is dropped from inside the token
        }
        begins_[static_cast<std::size_t>(slot)] = ++i;
    }
}

// ---- Copying ----

void Tokenizer::Grow(std::size_t size) {
    // Doubling, so a long line costs a few copies; zero-filling happens only here.
    buf_.resize(std::max(size, 2 * buf_.size()));
}

// Inlined into the scan: it runs once per token.
template <bool kOpen>
K207_ALWAYS_INLINE void Tokenizer::CopyRun(const unsigned char *in, std::size_t len, std::size_t &i,
                                           std::size_t &n) {
#if defined(K207_HAVE_SSE2)
    // Sixteen bytes at a time: each block is stored whole (the buffer has room for it) and
    // only its part before the stop byte is counted.
    const __m128i limit = _mm_set1_epi8(kOpen ? '"' : 0x1F);
    const __m128i equals = _mm_set1_epi8('=');
    while (len - i >= kBlock) {
        Reserve(n + kBlock);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(buf_.data() + n), x);
        __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(x, limit), x); // unsigned x <= limit
        if constexpr (kOpen) {
            stops = _mm_or_si128(stops, _mm_cmpeq_epi8(x, equals));
        }
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            i += k;
            n += k;
            return;
        }
        i += kBlock;
        n += kBlock;
    }
#endif
    // The plain path, and the tail of the fast one.
    for (; i < len && !(kOpen ? OpenStop(in[i]) : RestStop(in[i])); ++i) {
        Reserve(n + 1);
        buf_[n++] = static_cast<char>(in[i]);
    }
}

void Tokenizer::PutByte(std::size_t &n, unsigned char c) {
    Reserve(n + 1);
    buf_[n++] = static_cast<char>(c);
}

template <bool kLineBreaks> std::size_t Tokenizer::Copy(std::string_view text) {
    breaks_.clear();
    keyMayHoldEquals_ = false;
    const auto *const in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t len = text.size();
    Reserve(kFront);
    std::size_t n = kFront;     // end of the tokens written
    std::size_t begin = kFront; // start of the current slot
    int32_t slot = 0;
    std::size_t i = 0;
    std::size_t done = CopyOpen<kLineBreaks>(in, len, i, n, begin, slot);
    if (done == kCopy) {
        keyMayHoldEquals_ = slot == 0;
        done = CopyRest<kLineBreaks>(in, len, i, n, begin, slot);
    }
    // Spare bytes after the last token, then the tokens' place: the buffer moves no more.
    Reserve(n + kFront);
    base_ = low_ = buf_.data();
    high_ = buf_.data() + buf_.size();
    return done;
}

// The open part, until the first quote or equals sign: returns the offset after the line
// when it ends there, else kCopy with `i` after the quote or equals sign.
template <bool kLineBreaks>
std::size_t Tokenizer::CopyOpen(const unsigned char *in, std::size_t len, std::size_t &i,
                                std::size_t &n, std::size_t &begin, int32_t &slot) {
    for (;;) {
        CopyRun<true>(in, len, i, n);
        begins_[static_cast<std::size_t>(slot)] = begin;
        if (i == len) {
            Finish(slot, n);
            return len;
        }
        const unsigned char c = in[i];
        if (c == ' ' || c == '\t') {
            ++i;
            if (n == begin) {
                continue;
            }
            ends_[static_cast<std::size_t>(slot)] = n;
            if (slot + 1 == kMaxTokens) {
                // Slot 400 would open: the rest of the line is dropped.
                count_ = kMaxTokens;
                if constexpr (kLineBreaks) {
                    for (; i < len; ++i) {
                        if (IsBreak(in[i])) {
                            return AfterBreak(in, len, i);
                        }
                    }
                }
                return len;
            }
            ++slot;
            begin = n;
        } else if (c == '"') {
            if (n != begin) {
                MarkBreak(n);
            }
            ++i;
            return kCopy;
        } else if (c == '=') {
            PutByte(n, c);
            ++i;
            return kCopy;
        } else if (c == '!') {
            PutByte(n, c);
            ++i;
        } else if (kLineBreaks && IsBreak(c)) {
            Finish(slot, n);
            return AfterBreak(in, len, i);
        } else {
            // A control character is dropped where it stands.
            if (n != begin) {
                MarkBreak(n);
            }
            ++i;
        }
    }
}

// After the open part everything but control characters joins the current token.
template <bool kLineBreaks>
std::size_t Tokenizer::CopyRest(const unsigned char *in, std::size_t len, std::size_t i,
                                std::size_t &n, std::size_t begin, int32_t slot) {
    for (;;) {
        CopyRun<false>(in, len, i, n);
        if (i == len) {
            Finish(slot, n);
            return len;
        }
        if (kLineBreaks && IsBreak(in[i])) {
            Finish(slot, n);
            return AfterBreak(in, len, i);
        }
        if (n != begin) {
            MarkBreak(n);
        }
        ++i;
    }
}

void Tokenizer::MarkBreak(std::size_t at) {
    // After an ASCII byte no decoder holds a pending sequence, so joining is harmless there.
    if (static_cast<unsigned char>(buf_[at - 1]) >= 0x80 &&
        (breaks_.empty() || breaks_.back() != at)) {
        breaks_.push_back(at);
    }
}

// ---- The tokens ----

double Tokenizer::NumberNearStart(int32_t k) const {
    // A token too near the start of the text for the short reader's load: read from a copy
    // with room before it.
    const std::string_view token = Bytes(k);
    double value = 0;
    if (!token.empty() && token.size() <= kShortDecimalReach + 1) {
        char copy[2 * kShortDecimalReach + 2] = {};
        char *const at = copy + sizeof copy - token.size();
        std::memcpy(at, token.data(), token.size());
        if (ShortDecimalToDouble(std::string_view(at, token.size()), value)) {
            return value;
        }
    }
    return TextToFloat(token);
}

bool Tokenizer::HasNonAscii(int32_t k) const {
    for (const char c : Bytes(k)) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool Tokenizer::Decode(std::string_view bytes, Text &out) const {
    switch (coding_) {
    case LineCoding::Utf8:
        return platform::DecodeAppend(bytes, platform::TextEncoding::Utf8, out);
    case LineCoding::Ansi:
        return platform::DecodeAppend(bytes, platform::TextEncoding::Ansi, out);
    case LineCoding::Wtf8:
        return AppendFromWtf8Checked(bytes, out);
    }
    return false;
}

bool Tokenizer::AppendText(int32_t k, std::size_t from, Text &out) const {
    const std::string_view token = Bytes(k);
    if (from >= token.size()) {
        return false;
    }
    const auto begin = static_cast<std::size_t>(token.data() - base_);
    std::size_t pos = begin + from;
    const std::size_t end = begin + token.size();
    // Each stretch between breaks decodes on its own, as it did within the whole line. The
    // decoders size their output for the worst case (a unit per byte), so the text is made
    // in a scratch buffer and then copied: a stored text holds no more memory than it needs.
    decoded_.clear();
    bool replaced = false;
    for (const std::size_t at : breaks_) {
        if (at > pos && at < end) {
            replaced |= Decode(std::string_view(base_ + pos, at - pos), decoded_);
            pos = at;
        }
    }
    replaced |= Decode(std::string_view(base_ + pos, end - pos), decoded_);
    // A line decoded before it came here no longer tells its decoder's stand-ins from the
    // file's own U+FFFD: on such a line, any U+FFFD of the text counts.
    replaced |=
        coding_ == LineCoding::Wtf8 && lineReplaced_ && decoded_.find(u'\uFFFD') != Text::npos;
    out.append(decoded_);
    return replaced;
}

void Tokenizer::Release() {
    std::string().swap(buf_);
    Text().swap(decoded_);
    std::vector<std::size_t>().swap(breaks_);
    base_ = low_ = kNothing;
    high_ = kNothing + sizeof kNothing;
    begins_[0] = ends_[0] = 0;
    count_ = 1;
    keyMayHoldEquals_ = false;
    lineReplaced_ = false;
}

} // namespace k207::detail
