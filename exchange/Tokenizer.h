// Splits one exchange-file line into at most 400 tokens. The tokens are views into a
// buffer that is kept from line to line, so an ordinary line costs no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/MyFunc.h"

namespace k207::detail {

class Tokenizer {
  public:
    static constexpr int32_t kMaxTokens = 400;

    // Splits `line`. Until the first double quote or equals sign (the open part), blanks
    // and tabs separate tokens; the quote is dropped, the equals sign stays in its token,
    // and everything after it joins the token being built. Control characters are
    // dropped. When a separator would open slot 400, the rest of the line is dropped.
    void Split(TextView line);

    // Index of the last slot used plus one: a trailing separator opens one empty slot.
    int32_t Count() const { return count_; }
    // True when the line held no token at all (blank, empty, or only a quote).
    bool Empty() const { return count_ == 1 && ends_[0] == 0; }
    // Token `k`; empty for a slot that the line did not reach.
    TextView Token(int32_t k) const {
        if (k < 0 || k >= count_) {
            return {};
        }
        const std::size_t begin = k == 0 ? 0 : ends_[static_cast<std::size_t>(k - 1)];
        return TextView(buf_.data() + begin, ends_[static_cast<std::size_t>(k)] - begin);
    }

    // Gives the buffer back, e.g. after a very long line.
    void Release();

  private:
    Text buf_;                                   // the tokens, one after the other
    std::array<std::size_t, kMaxTokens> ends_{}; // end of each token in buf_
    int32_t count_ = 1;
};

} // namespace k207::detail
