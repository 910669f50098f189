// Splits one exchange-file line into at most 400 tokens, working on the line's bytes as the
// file holds them: numbers are read straight from the bytes and only the tokens that are
// text (names, strings) are decoded. A file's usual lines are split in place (the tokens are
// views into the file's bytes); a line whose tokens lose bytes in the middle is copied into a
// buffer kept from line to line. Either way an ordinary line costs no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/FastPaths.h"
#include "common/ShortDecimal.h"
#include <k207/MyFunc.h>

namespace k207::detail {

// How the bytes of a line stand for text. In each coding every byte below 0x80 is the
// ASCII character itself and never part of a longer sequence, so blanks, quotes, control
// characters, keys and digits can be found among the bytes directly.
enum class LineCoding : uint8_t {
    Utf8, // UTF-8; invalid bytes decode to U+FFFD
    Ansi, // the ANSI code page (code page 932 on a Japanese system)
    Wtf8, // generalized UTF-8 made from decoded UTF-16 text: lone surrogates kept exactly
};

class Tokenizer {
  public:
    static constexpr int32_t kMaxTokens = 400;

    // Splits `line`. Until the first double quote or equals sign (the open part), blanks
    // and tabs separate tokens; the quote is dropped, the equals sign stays in its token,
    // and everything after it joins the token being built. Control characters are
    // dropped. When a separator would open slot 400, the rest of the line is dropped.
    // The tokens are copied: `line` may go away afterwards. `replaced`: the line was
    // decoded before it came here (Wtf8) and its decoder replaced bytes it could not decode
    // by U+FFFD somewhere, which AppendText then reports for the texts that hold one.
    void Split(std::string_view line, LineCoding coding, bool replaced = false);
    // Splits the line of `text` that starts at `from` the same way and returns the offset
    // just after its line break (CR LF, CR or LF), or text.size() for a last line without
    // one. This is how whole files are read: lines are found in the same pass over the bytes
    // as tokens. The tokens may be views into `text`, which must outlive their use.
    std::size_t SplitNext(std::string_view text, std::size_t from, LineCoding coding);
    // The same for the first line of `text`; returns the offset after its break.
    std::size_t SplitNext(std::string_view text, LineCoding coding) {
        return SplitNext(text, 0, coding);
    }

    // Index of the last slot used plus one: a trailing separator opens one empty slot.
    int32_t Count() const { return count_; }
    // True when the line held no token at all (blank, empty, or only a quote).
    bool Empty() const { return count_ == 1 && begins_[0] == ends_[0]; }
    // The bytes of token `k`; empty for a slot that the line did not reach.
    std::string_view Bytes(int32_t k) const {
        if (k < 0 || k >= count_) {
            return {};
        }
        const auto i = static_cast<std::size_t>(k);
        return std::string_view(base_ + begins_[i], ends_[i] - begins_[i]);
    }
    // Up to the first eight bytes of token `k` in one word, byte j at bits 8j, zeros beyond
    // the token: a rule key is compared in one or two instructions.
    uint64_t Head(int32_t k) const {
        const std::string_view token = Bytes(k);
        const std::size_t n = token.size() < 8 ? token.size() : 8;
        if (n == 0) {
            return 0;
        }
        uint64_t word = 0;
        if (kLittleEndianWords && static_cast<std::size_t>(high_ - token.data()) >= 8) {
            std::memcpy(&word, token.data(), 8);
            return n == 8 ? word : word & ((uint64_t{1} << (8 * n)) - 1);
        }
        for (std::size_t j = 0; j < n; ++j) {
            word |= uint64_t{static_cast<unsigned char>(token[j])} << (8 * j);
        }
        return word;
    }
    // False when token 0 holds no equals sign for sure (the one rule key that is searched
    // for inside the first token ends in one).
    bool KeyMayHoldEquals() const { return keyMayHoldEquals_; }
    // Token `k` as a floating value: exactly TextToFloat(Bytes(k)), with the file's usual
    // plain decimals read without a branch per digit. Inline, so that the numbers of a line
    // are read side by side.
    double Number(int32_t k) const {
        // The short reader loads the kShortDecimalReach bytes that end with the token. The
        // copying split's buffer holds that many before its first token; in place, a token
        // near the start of the text is read from a copy.
        static_assert(kFront >= kShortDecimalReach, "the tokens start too close to the start");
        const std::string_view token = Bytes(k);
        if (token.empty()) {
            return 0.0; // what TextToFloat gives for nothing
        }
        if (static_cast<std::size_t>(token.data() + token.size() - low_) < kShortDecimalReach) {
            return NumberNearStart(k);
        }
        double value = 0;
        if (ShortDecimalToDouble(token, value)) {
            return value;
        }
        return TextToFloat(token);
    }
    // True when token `k` holds a byte at or above 0x80.
    bool HasNonAscii(int32_t k) const;
    // Appends the decoded text of token `k` from its byte `from` on to `out`. `from` must
    // follow ASCII bytes only (a key's ASCII prefix), so that it starts a character. Returns
    // true when the text holds what the file's bytes could not give: bytes the decoder
    // replaced by U+FFFD, or (Wtf8) a lone surrogate, which no encoder writes back as it was.
    // A U+FFFD that the file itself holds is a character like any other.
    bool AppendText(int32_t k, std::size_t from, Text &out) const;
    Text TextOf(int32_t k, std::size_t from = 0) const {
        Text out;
        AppendText(k, from, out);
        return out;
    }
    LineCoding Coding() const { return coding_; }

    // Gives the buffer back, e.g. after a very long line.
    void Release();

  private:
    // The in-place split of the line at `from`: the offset after it, or kCopy when the line
    // needs the copying split (a byte dropped inside a token, or the 400-slot limit).
    static constexpr std::size_t kCopy = ~std::size_t{0};
    std::size_t SplitInPlace(std::string_view text, std::size_t from);
    // The rest of the line after its open part, from `at`, joined to slot `slot` (whose
    // begin is set); the in-place split's second half, with the same result.
    std::size_t RestInPlace(std::string_view text, std::size_t at, int32_t slot);
    // The copying split of the start of `text`; with kLineBreaks a CR or LF ends the line,
    // otherwise it is a control character like any other. Returns the offset after the
    // consumed bytes. The open part and the rest are its two halves.
    template <bool kLineBreaks> std::size_t Copy(std::string_view text);
    template <bool kLineBreaks>
    std::size_t CopyOpen(const unsigned char *in, std::size_t len, std::size_t &i, std::size_t &n,
                         std::size_t &begin, int32_t &slot);
    template <bool kLineBreaks>
    std::size_t CopyRest(const unsigned char *in, std::size_t len, std::size_t i, std::size_t &n,
                         std::size_t begin, int32_t slot);
    // The copying split's tokens start this far into the buffer, so that the sixteen bytes
    // before the end of any token can be loaded at once; as many spare bytes follow the last.
    static constexpr std::size_t kFront = 16;
    // What the tokens of a tokenizer that split nothing yet are views into.
    static constexpr char kNothing[kFront] = {};

    // Makes the buffer hold at least `size` bytes.
    void Reserve(std::size_t size) {
        if (size > buf_.size()) {
            Grow(size);
        }
    }
    void Grow(std::size_t size);
    // Copies in[i..len) up to the first byte the open part (kOpen) or the rest of the line
    // stops at to the tokens at n, advancing both.
    template <bool kOpen>
    void CopyRun(const unsigned char *in, std::size_t len, std::size_t &i, std::size_t &n);
    void PutByte(std::size_t &n, unsigned char c);
    // Ends slot `slot` at `end` as the line's last slot.
    void Finish(int32_t slot, std::size_t end) {
        ends_[static_cast<std::size_t>(slot)] = end;
        count_ = slot + 1;
    }
    double NumberNearStart(int32_t k) const;
    bool Decode(std::string_view bytes, Text &out) const;
    // A dropped byte between two kept bytes of one token, where the left one is not ASCII:
    // the decoder must not join the bytes on either side into one character, as it would
    // not have in the whole line.
    void MarkBreak(std::size_t at);

    // The tokens: bytes begins_[k] to ends_[k] from base_, which is the text being split
    // (in place) or buf_ (copied). The bytes from low_ to high_ may be read around them.
    const char *base_ = kNothing;
    const char *low_ = kNothing;
    const char *high_ = kNothing + sizeof kNothing;
    std::array<std::size_t, kMaxTokens> begins_{};
    std::array<std::size_t, kMaxTokens> ends_{};
    std::string buf_;                 // the copied tokens, one after the other
    std::vector<std::size_t> breaks_; // offsets from base_ the decoder must not cross
    mutable Text decoded_;            // scratch of AppendText
    int32_t count_ = 1;
    bool keyMayHoldEquals_ = false;
    bool lineReplaced_ = false; // what Split was told (for Wtf8 lines only; SplitNext's
                                // Utf8 and Ansi lines decode their texts themselves)
    LineCoding coding_ = LineCoding::Utf8;
};

} // namespace k207::detail
