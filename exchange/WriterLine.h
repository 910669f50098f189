// Building one ASCII command line on the stack: keys, decimal and hexadecimal integers and
// floating values in the one number syntax, without any heap allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <k207/CommandList.h>
#include <k207/MyFunc.h>

namespace k207::detail {

class AsciiLine {
  public:
    AsciiLine() = default;
    explicit AsciiLine(std::string_view key) { Put(key); }

    // Raw text, no separator.
    AsciiLine &Put(std::string_view s) {
        // One bound for the whole piece; what does not fit is dropped.
        const std::size_t n = s.size() < kCapacity - len_ ? s.size() : kCapacity - len_;
        for (std::size_t k = 0; k < n; ++k) {
            buf_[len_ + k] = s[k];
        }
        len_ += n;
        return *this;
    }
    // Decimal integer, no separator ("lc" + 5).
    AsciiLine &Int(int32_t v) {
        char tmp[kIntCharsMax];
        return Put(std::string_view(tmp, IntToChars(v, tmp)));
    }
    // Upper-case hexadecimal of the value taken as unsigned 32-bit, at least one digit.
    AsciiLine &Hex(int32_t v) {
        char tmp[8];
        std::size_t n = 0;
        uint32_t u = static_cast<uint32_t>(v);
        do {
            tmp[n++] = "0123456789ABCDEF"[u & 0xF];
            u >>= 4;
        } while (u != 0);
        while (n > 0) {
            Put(std::string_view(&tmp[--n], 1));
        }
        return *this;
    }
    // A blank unless the line is still empty, then the floating value.
    AsciiLine &Num(double v) {
        Sep();
        if (kCapacity - len_ >= kFloatCharsMax) {
            len_ += FloatToChars(v, buf_ + len_); // straight into the line
            return *this;
        }
        char tmp[kFloatCharsMax];
        return Put(std::string_view(tmp, FloatToChars(v, tmp)));
    }
    // A blank unless the line is still empty, then the integer.
    AsciiLine &NumInt(int32_t v) {
        Sep();
        return Int(v);
    }

    std::string_view View() const { return std::string_view(buf_, len_); }

  private:
    void Sep() {
        if (len_ > 0 && len_ < kCapacity) {
            buf_[len_++] = ' ';
        }
    }

    // Nine numbers of at most kFloatCharsMax characters and a key fit with room to spare.
    static constexpr std::size_t kCapacity = 512;
    char buf_[kCapacity];
    std::size_t len_ = 0;
};

// Queues `head` (ASCII) followed by `tail` (UTF-16) as one line of the command list.
inline void SendJoined(int32_t &count, CommandList &list, std::string_view head,
                       std::u16string_view tail) {
    if (count < 0) {
        count = 0;
    }
    ++count;
    list.StoreJoined(count - 1, head, tail);
}

} // namespace k207::detail
