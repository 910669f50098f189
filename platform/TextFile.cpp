// Byte-order-mark detection, line splitting and the Unicode codecs (portable part).
#include "platform/TextFile.h"

namespace k207::platform {

TextEncoding DetectEncoding(std::string_view bytes, std::size_t& bomLength) {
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

TextLines::TextLines(std::string_view bytes, TextEncoding encoding)
    : bytes_(bytes), encoding_(encoding) {}

bool TextLines::Next(std::u16string& line) {
    line.clear();
    if (pos_ >= bytes_.size()) {
        return false;
    }
    const bool wide = encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
    if (!wide) {
        std::size_t end = pos_;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') {
            ++end;
        }
        DecodeAppend(bytes_.substr(pos_, end - pos_), encoding_, line);
        if (end < bytes_.size() && bytes_[end] == '\r' && end + 1 < bytes_.size() &&
            bytes_[end + 1] == '\n') {
            ++end;
        }
        pos_ = end + 1;
        return true;
    }
    const bool le = encoding_ == TextEncoding::Utf16LE;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes_[i]);
        const auto b = static_cast<unsigned char>(bytes_[i + 1]);
        return static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
    };
    std::size_t end = pos_;
    while (end + 1 < bytes_.size()) {
        const char16_t c = unitAt(end);
        if (c == u'\r' || c == u'\n') {
            break;
        }
        end += 2;
    }
    if (end + 1 >= bytes_.size()) {
        end = bytes_.size();
    }
    DecodeAppend(bytes_.substr(pos_, end - pos_), encoding_, line);
    if (end + 1 < bytes_.size()) {
        if (unitAt(end) == u'\r' && end + 3 < bytes_.size() && unitAt(end + 2) == u'\n') {
            end += 2;
        }
        pos_ = end + 2;
    } else {
        pos_ = bytes_.size();
    }
    return true;
}

namespace {

void DecodeUtf8Append(std::string_view bytes, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int len = 0;
        uint32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0) {
                lo = 0xA0;
            } else if (b == 0xED) {
                hi = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0) {
                lo = 0x90;
            } else if (b == 0xF4) {
                hi = 0x8F;
            }
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            const unsigned char lowBound = k == 1 ? lo : 0x80;
            const unsigned char highBound = k == 1 ? hi : 0xBF;
            if (j >= n || p[j] < lowBound || p[j] > highBound) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[j] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
}

void DecodeUtf16Append(std::string_view bytes, bool le, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(le ? (p[i] | (p[i + 1] << 8))
                                               : ((p[i] << 8) | p[i + 1])));
    }
    if (i < bytes.size()) {
        out.push_back(0xFFFD);
    }
}

} // namespace

void DecodeAnsiAppend(std::string_view bytes, std::u16string& out); // per OS

void DecodeAppend(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
    switch (encoding) {
    case TextEncoding::Utf8:
        DecodeUtf8Append(bytes, out);
        break;
    case TextEncoding::Utf16LE:
        DecodeUtf16Append(bytes, true, out);
        break;
    case TextEncoding::Utf16BE:
        DecodeUtf16Append(bytes, false, out);
        break;
    case TextEncoding::Ansi:
        DecodeAnsiAppend(bytes, out);
        break;
    }
}

void EncodeUtf8Append(std::u16string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace k207::platform
