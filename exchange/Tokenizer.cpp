// The tokenizer of exchange-file lines: one pass over a line's bytes that finds its tokens
// (and, reading a whole file, its end), copying them into a reused buffer; numbers are read
// from the bytes, and only texts are decoded.
#include "exchange/Tokenizer.h"

#include <algorithm>
#include <bit>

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

bool IsBreak(unsigned char c) {
    return c == '\r' || c == '\n';
}

// Offset after the line break at `at` (CR LF counts as one).
std::size_t AfterBreak(const unsigned char *p, std::size_t len, std::size_t at) {
    return p[at] == '\r' && at + 1 < len && p[at + 1] == '\n' ? at + 2 : at + 1;
}

} // namespace

void Tokenizer::Split(std::string_view line, LineCoding coding) {
    Scan<false>(line, coding);
}

std::size_t Tokenizer::SplitNext(std::string_view text, LineCoding coding) {
    return Scan<true>(text, coding);
}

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
    while (len - i >= 16) {
        Reserve(n + 16);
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
        i += 16;
        n += 16;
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

template <bool kLineBreaks> std::size_t Tokenizer::Scan(std::string_view text, LineCoding coding) {
    coding_ = coding;
    breaks_.clear();
    const auto *const in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t len = text.size();
    Reserve(kFront);
    std::size_t n = kFront;     // end of the tokens written
    std::size_t begin = kFront; // start of the current slot
    int32_t slot = 0;
    std::size_t i = 0;
    auto finish = [&] {
        ends_[static_cast<std::size_t>(slot)] = n;
        count_ = slot + 1;
    };
    // The open part: until the first quote or equals sign.
    for (;;) {
        CopyRun<true>(in, len, i, n);
        if (i == len) {
            finish();
            return len;
        }
        const unsigned char c = in[i];
        if (c == ' ' || c == '\t') {
            ++i;
            if (n != begin) {
                ends_[static_cast<std::size_t>(slot)] = n;
                if (slot + 1 == kMaxTokens) {
                    // Slot 400 would open: the rest of the line is dropped.
                    count_ = kMaxTokens;
                    if constexpr (kLineBreaks) {
                        for (;;) {
                            while (i < len && !RestStop(in[i])) {
                                ++i;
                            }
                            if (i == len) {
                                return len;
                            }
                            if (IsBreak(in[i])) {
                                return AfterBreak(in, len, i);
                            }
                            ++i;
                        }
                    }
                    return len;
                }
                ++slot;
                begin = n;
            }
        } else if (c == '"') {
            if (n != begin) {
                MarkBreak(n);
            }
            ++i;
            break;
        } else if (c == '=') {
            PutByte(n, c);
            ++i;
            break;
        } else if (c == '!') {
            PutByte(n, c);
            ++i;
        } else if (kLineBreaks && IsBreak(c)) {
            finish();
            return AfterBreak(in, len, i);
        } else {
            // A control character is dropped where it stands.
            if (n != begin) {
                MarkBreak(n);
            }
            ++i;
        }
    }
    // After the open part everything but control characters joins the current token.
    for (;;) {
        CopyRun<false>(in, len, i, n);
        if (i == len) {
            finish();
            return len;
        }
        if (kLineBreaks && IsBreak(in[i])) {
            finish();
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

double Tokenizer::Number(int32_t k) const {
    // The short reader loads the bytes that end with the token; the buffer holds kFront bytes
    // before the first token, so they lie inside it even for a one-byte token.
    static_assert(kFront >= kShortDecimalReach, "the tokens start too close to the buffer's start");
    const std::string_view token = Bytes(k);
    double value = 0;
    if (ShortDecimalToDouble(token, value)) {
        return value;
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

void Tokenizer::Decode(std::string_view bytes, Text &out) const {
    switch (coding_) {
    case LineCoding::Utf8:
        platform::DecodeAppend(bytes, platform::TextEncoding::Utf8, out);
        break;
    case LineCoding::Ansi:
        platform::DecodeAppend(bytes, platform::TextEncoding::Ansi, out);
        break;
    case LineCoding::Wtf8:
        AppendFromWtf8(bytes, out);
        break;
    }
}

void Tokenizer::AppendText(int32_t k, std::size_t from, Text &out) const {
    const std::string_view token = Bytes(k);
    if (from >= token.size()) {
        return;
    }
    const auto begin = static_cast<std::size_t>(token.data() - buf_.data());
    std::size_t pos = begin + from;
    const std::size_t end = begin + token.size();
    // Each stretch between breaks decodes on its own, as it did within the whole line. The
    // decoders size their output for the worst case (a unit per byte), so the text is made
    // in a scratch buffer and then copied: a stored text holds no more memory than it needs.
    decoded_.clear();
    for (const std::size_t at : breaks_) {
        if (at > pos && at < end) {
            Decode(std::string_view(buf_.data() + pos, at - pos), decoded_);
            pos = at;
        }
    }
    Decode(std::string_view(buf_.data() + pos, end - pos), decoded_);
    out.append(decoded_);
}

void Tokenizer::Release() {
    std::string().swap(buf_);
    Text().swap(decoded_);
    std::vector<std::size_t>().swap(breaks_);
    ends_[0] = kFront;
    count_ = 1;
}

} // namespace k207::detail
