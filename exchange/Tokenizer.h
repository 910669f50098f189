// Splits one exchange-file line into at most 400 tokens, working on the line's bytes as the
// file holds them: numbers are read straight from the bytes and only the tokens that are
// text (names, strings) are decoded. The tokens live in a buffer kept from line to line, so
// an ordinary line costs no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    void Split(std::string_view line, LineCoding coding);
    // Splits the first line of `text` the same way and returns the offset just after its
    // line break (CR LF, CR or LF), or text.size() for a last line without one. This is how
    // whole files are read: lines are found in the same pass over the bytes as tokens.
    std::size_t SplitNext(std::string_view text, LineCoding coding);

    // Index of the last slot used plus one: a trailing separator opens one empty slot.
    int32_t Count() const { return count_; }
    // True when the line held no token at all (blank, empty, or only a quote).
    bool Empty() const { return count_ == 1 && ends_[0] == kFront; }
    // The bytes of token `k`; empty for a slot that the line did not reach.
    std::string_view Bytes(int32_t k) const {
        if (k < 0 || k >= count_) {
            return {};
        }
        const std::size_t begin = k == 0 ? kFront : ends_[static_cast<std::size_t>(k - 1)];
        return std::string_view(buf_.data() + begin, ends_[static_cast<std::size_t>(k)] - begin);
    }
    // Token `k` as a floating value: exactly TextToFloat(Bytes(k)), with the file's usual
    // plain decimals read without a branch per digit.
    double Number(int32_t k) const;
    // True when token `k` holds a byte at or above 0x80.
    bool HasNonAscii(int32_t k) const;
    // Appends the decoded text of token `k` from its byte `from` on to `out`. `from` must
    // follow ASCII bytes only (a key's ASCII prefix), so that it starts a character.
    void AppendText(int32_t k, std::size_t from, Text &out) const;
    Text TextOf(int32_t k, std::size_t from = 0) const {
        Text out;
        AppendText(k, from, out);
        return out;
    }
    LineCoding Coding() const { return coding_; }

    // Gives the buffer back, e.g. after a very long line.
    void Release();

  private:
    // Splits the start of `text`; with kLineBreaks a CR or LF ends the line, otherwise it
    // is a control character like any other. Returns the offset after the consumed bytes.
    template <bool kLineBreaks> std::size_t Scan(std::string_view text, LineCoding coding);
    // The tokens start this far into the buffer, so that the sixteen bytes before the end
    // of any token can be loaded at once.
    static constexpr std::size_t kFront = 16;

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
    void Decode(std::string_view bytes, Text &out) const;
    // A dropped byte between two kept bytes of one token, where the left one is not ASCII:
    // the decoder must not join the bytes on either side into one character, as it would
    // not have in the whole line.
    void MarkBreak(std::size_t at);

    std::string buf_;                                  // the tokens, one after the other
    std::array<std::size_t, kMaxTokens> ends_{kFront}; // end of each token in buf_
    std::vector<std::size_t> breaks_;                  // offsets in buf_ the decoder must not cross
    mutable Text decoded_;                             // scratch of AppendText
    int32_t count_ = 1;
    LineCoding coding_ = LineCoding::Utf8;
};

} // namespace k207::detail
