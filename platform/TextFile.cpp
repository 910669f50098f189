// Byte-order-mark detection, line splitting and the UTF-16 decoder (portable part); UTF-8 is
// read and written by the one decoder and encoder of common/Utf8.h, and the ANSI code page
// goes through the table-driven codec whose tables the OS part builds.
#include "platform/TextFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/FastPaths.h"
#include "common/Utf8.h"
#include "platform/AnsiCodePage.h"

namespace k207::platform {

TextEncoding DetectEncoding(std::string_view bytes, std::size_t &bomLength) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        bomLength = 3;
        return TextEncoding::Utf8;
    }
    if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
        bomLength = 2;
        return TextEncoding::Utf16LE;
    }
    if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
        bomLength = 2;
        return TextEncoding::Utf16BE;
    }
    bomLength = 0;
    return TextEncoding::Ansi;
}

namespace {

bool IsWide(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

char16_t UnitAt(const unsigned char *p, bool le) {
    return static_cast<char16_t>(le ? (p[0] | p[1] << 8) : (p[0] << 8 | p[1]));
}

bool DecodeUtf16Append(std::string_view bytes, bool le, Text &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const bool odd = bytes.size() % 2 != 0;
    const std::size_t start = out.size();
    out.resize(start + units + (odd ? 1 : 0));
    char16_t *d = out.data() + start;
    for (std::size_t k = 0; k < units; ++k) {
        d[k] = UnitAt(p + 2 * k, le);
    }
    if (odd) {
        d[units] = u'\uFFFD'; // half a unit cannot be decoded
    }
    return odd;
}

// Offset of the first CR or LF in p[0..n), or n. Eight bytes at a time where the byte
// order allows it: a byte is CR or LF when it is zero after XOR with 0D or 0A; the lowest
// flagged byte of the classic zero-byte test is exact (only bytes above it can be false).
std::size_t LineBreakOffset(const unsigned char *p, std::size_t n) {
    std::size_t i = 0;
    if constexpr (k207::detail::kLittleEndianWords) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t cr = word ^ (kOnes * '\r');
            const std::uint64_t lf = word ^ (kOnes * '\n');
            const std::uint64_t found = ((cr - kOnes) & ~cr & kHigh) | ((lf - kOnes) & ~lf & kHigh);
            if (found != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
            }
        }
    }
    while (i < n && p[i] != '\r' && p[i] != '\n') {
        ++i;
    }
    return i;
}

bool DecodeAnsiAppend(std::string_view bytes, Text &out) {
    if (AnsiCodePageIsUtf8()) {
        return k207::detail::AppendFromUtf8Replacing(bytes, out);
    }
    return detail::DbcsDecodeAppend(detail::AnsiTables(), bytes, out);
}

} // namespace

TextLines::TextLines(std::string_view bytes, TextEncoding encoding)
    : bytes_(bytes), encoding_(encoding) {}

bool TextLines::Next(Text &line) {
    line.clear();
    std::string_view bytes;
    if (!NextBytes(bytes)) {
        return false;
    }
    DecodeAppend(bytes, encoding_, line);
    return true;
}

bool TextLines::NextBytes(std::string_view &line) {
    const std::size_t n = bytes_.size();
    if (pos_ >= n) {
        return false;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes_.data());
    if (!IsWide(encoding_)) {
        // CR and LF never occur inside a multi-byte character of UTF-8 or a DBCS code page.
        std::size_t end = pos_ + LineBreakOffset(p + pos_, n - pos_);
        line = bytes_.substr(pos_, end - pos_);
        if (end + 1 < n && p[end] == '\r' && p[end + 1] == '\n') {
            ++end;
        }
        pos_ = end + 1;
        return true;
    }
    // UTF-16: breaks are whole units at even offsets from the start of the text.
    const bool le = encoding_ == TextEncoding::Utf16LE;
    std::size_t end = pos_;
    while (end + 1 < n) {
        const char16_t c = UnitAt(p + end, le);
        if (c == u'\r' || c == u'\n') {
            break;
        }
        end += 2;
    }
    if (end + 1 >= n) {
        line = bytes_.substr(pos_); // a trailing odd byte included
        pos_ = n;
        return true;
    }
    line = bytes_.substr(pos_, end - pos_);
    if (UnitAt(p + end, le) == u'\r' && end + 3 < n && UnitAt(p + end + 2, le) == u'\n') {
        end += 2;
    }
    pos_ = end + 2;
    return true;
}

bool DecodeAppend(std::string_view bytes, TextEncoding encoding, Text &out) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return k207::detail::AppendFromUtf8Replacing(bytes, out);
    case TextEncoding::Utf16LE:
        return DecodeUtf16Append(bytes, true, out);
    case TextEncoding::Utf16BE:
        return DecodeUtf16Append(bytes, false, out);
    case TextEncoding::Ansi:
        return DecodeAnsiAppend(bytes, out);
    }
    return false;
}

void EncodeUtf8Append(std::u16string_view text, std::string &out) {
    k207::detail::AppendUtf8<k207::detail::LoneSurrogate::Replace>(text, out);
}

void EncodeAnsiAppend(std::u16string_view text, std::string &out) {
    if (AnsiCodePageIsUtf8()) {
        EncodeUtf8Append(text, out);
    } else {
        detail::DbcsEncodeAppend(detail::AnsiTables(), text, out);
    }
}

bool AnsiEncodesAll(std::u16string_view text) {
    if (AnsiCodePageIsUtf8()) {
        // Only a lone surrogate has no UTF-8 form; the encoder says whether it met one.
        std::string scratch;
        return !k207::detail::AppendUtf8<k207::detail::LoneSurrogate::Replace>(text, scratch);
    }
    return detail::DbcsEncodesAll(detail::AnsiTables(), text);
}

} // namespace k207::platform
