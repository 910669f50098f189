// The ANSI code page on POSIX systems: code page 932 (Shift-JIS), through glibc's iconv.
#include <iconv.h>

#include "platform/TextFile.h"

namespace k207::platform {

void DecodeAnsiAppend(std::string_view bytes, std::u16string& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char b : bytes) {
            out.push_back(static_cast<unsigned char>(b) < 0x80 ? static_cast<char16_t>(b) : 0xFFFD);
        }
        return;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        char buf[4096];
        char* in = const_cast<char*>(bytes.data() + i);
        std::size_t inLeft = bytes.size() - i;
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        for (char* q = buf; q + 1 < o; q += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(q[0]) |
                                                (static_cast<unsigned char>(q[1]) << 8)));
        }
        i = static_cast<std::size_t>(in - bytes.data());
        if (r == static_cast<std::size_t>(-1) && oLeft >= 4 && i < bytes.size()) {
            out.push_back(0xFFFD);
            ++i;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
}

void EncodeAnsiAppend(std::u16string_view text, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t len = 1;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            len = 2;
        }
        char in16[4];
        for (std::size_t k = 0; k < len; ++k) {
            in16[2 * k] = static_cast<char>(text[i + k] & 0xFF);
            in16[2 * k + 1] = static_cast<char>(text[i + k] >> 8);
        }
        char* in = in16;
        std::size_t inLeft = 2 * len;
        char buf[8];
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        if (cd != reinterpret_cast<iconv_t>(-1) &&
            iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<std::size_t>(-1)) {
            out.append(buf, o);
        } else {
            out.push_back('?');
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        i += len - 1;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(cd);
    }
}

bool AnsiCodePageIsUtf8() { return false; }

} // namespace k207::platform
