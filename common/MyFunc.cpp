// Text and number helpers: a first, straightforward implementation.
#include "common/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"

namespace k207 {

bool TextToBool(TextView s) {
    static constexpr TextView kTrue[] = {u"T", u"TR", u"TRU", u"TRUE", u"1",
                                         u"\uFF11", u"\u25CB", u"ON", u"\u771F", u"\u6B63"};
    const Text up = platform::UpperCase(s);
    for (TextView t : kTrue) {
        if (up == t) {
            return true;
        }
    }
    return false;
}

Text BoolToText(bool b) { return b ? u"1" : u"0"; }

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

} // namespace

int32_t TextToInt(TextView s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size()) {
        return 0;
    }
    if (hex) {
        uint32_t v = 0;
        int significant = 0;
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0) {
                return 0;
            }
            if (significant > 0 || d != 0) {
                if (++significant > 8) {
                    return 0;
                }
            }
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        return static_cast<int32_t>(negative ? 0u - v : v);
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') {
            return 0;
        }
        v = v * 10 + (s[i] - u'0');
        if (v > 2147483648LL) {
            return 0;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > 2147483647LL) {
        return 0;
    }
    return static_cast<int32_t>(v);
}

std::size_t IntToChars(int32_t v, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + kIntCharsMax, v).ptr - out);
}

Text IntToText(int32_t v) {
    char buf[kIntCharsMax];
    const std::size_t n = IntToChars(v, buf);
    return Text(buf, buf + n);
}

double TextToFloat(TextView s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    char buf[512];
    std::size_t n = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        if (n >= sizeof buf - 8) {
            return 0.0;
        }
        buf[n++] = static_cast<char>(s[i++]);
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        buf[n++] = '.';
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            if (n >= sizeof buf - 8) {
                return 0.0;
            }
            buf[n++] = static_cast<char>(s[i++]);
            ++digits;
        }
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        std::size_t expStart = n;
        buf[n++] = 'e';
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            buf[n++] = static_cast<char>(s[i++]);
        }
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            if (n >= sizeof buf - 8) {
                return 0.0;
            }
            buf[n++] = static_cast<char>(s[i++]);
            ++expDigits;
        }
        if (expDigits == 0) {
            return 0.0;
        }
        (void)expStart;
    }
    if (i != s.size() || digits == 0) {
        return 0.0;
    }
    double v = 0.0;
    const auto r = std::from_chars(buf, buf + n, v);
    if (r.ec != std::errc() || r.ptr != buf + n) {
        return 0.0;
    }
    return negative ? -v : v;
}

std::size_t FloatToChars(double v, char* out) {
    if (std::isnan(v)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    std::size_t n = 0;
    if (std::signbit(v) && v != 0.0) {
        out[n++] = '-';
    }
    if (std::isinf(v)) {
        std::memcpy(out + n, "INF", 3);
        return n + 3;
    }
    if (v == 0.0) {
        out[0] = '0';
        return 1;
    }
    // Scientific with 15 significant digits: d.ddddddddddddddde[+-]x
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v),
                                 std::chars_format::scientific, 14);
    const char* e = static_cast<const char*>(std::memchr(sci, 'e', r.ptr - sci));
    int exp10 = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exp10);
    char digits[16] = {};
    int nd = 0;
    for (const char* p = sci; p < e; ++p) {
        if (*p != '.') {
            digits[nd++] = *p;
        }
    }
    while (nd > 1 && digits[nd - 1] == '0') {
        --nd;
    }
    const int E = exp10 + 1;
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out[n++] = '0';
            out[n++] = '.';
            for (int k = 0; k < -E; ++k) {
                out[n++] = '0';
            }
            for (int k = 0; k < nd; ++k) {
                out[n++] = digits[k];
            }
        } else {
            for (int k = 0; k < E; ++k) {
                out[n++] = k < nd ? digits[k] : '0';
            }
            if (nd > E) {
                out[n++] = '.';
                for (int k = E; k < nd; ++k) {
                    out[n++] = digits[k];
                }
            }
        }
        return n;
    }
    out[n++] = digits[0];
    if (nd > 1) {
        out[n++] = '.';
        for (int k = 1; k < nd; ++k) {
            out[n++] = digits[k];
        }
    }
    out[n++] = 'E';
    const auto er = std::to_chars(out + n, out + kFloatCharsMax, E - 1);
    return static_cast<std::size_t>(er.ptr - out);
}

Text FloatToText(double v) {
    char buf[kFloatCharsMax];
    const std::size_t n = FloatToChars(v, buf);
    return Text(buf, buf + n);
}

double PointDistance(double x1, double y1, double x2, double y2) {
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

int32_t TextLen(TextView s) { return static_cast<int32_t>(s.size()); }

Text CharAt(TextView s, int32_t index) { return Text(1, s[static_cast<std::size_t>(index)]); }

int32_t TextPos(TextView sought, TextView s) {
    if (sought.empty() || s.empty()) {
        return -1;
    }
    const std::size_t p = s.find(sought);
    return p == TextView::npos ? -1 : static_cast<int32_t>(p);
}

Text TextFrom(TextView s, int32_t start) {
    if (start <= 0) {
        return Text(s);
    }
    if (static_cast<std::size_t>(start) >= s.size()) {
        return Text();
    }
    return Text(s.substr(static_cast<std::size_t>(start)));
}

Text TextMid(TextView s, int32_t start, int32_t count) {
    if (start < 0) {
        start = 0;
    }
    if (count <= 0 || static_cast<std::size_t>(start) >= s.size()) {
        return Text();
    }
    return Text(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

bool IsHalfWidth(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F); }

bool IsHalfWidth(TextView oneUnit) { return !oneUnit.empty() && IsHalfWidth(oneUnit[0]); }

Text LeftByWidth(TextView s, int32_t start, int32_t limit, int32_t& stop) {
    std::size_t pos = start < 0 ? 0 : static_cast<std::size_t>(start);
    int64_t width = 0;
    const std::size_t from = pos;
    while (pos < s.size()) {
        const int w = IsHalfWidth(s[pos]) ? 1 : 2;
        if (width + w > limit) {
            break;
        }
        width += w;
        ++pos;
    }
    stop = static_cast<int32_t>(pos < from ? from : pos);
    if (from >= s.size()) {
        stop = start;
        return Text();
    }
    return Text(s.substr(from, pos - from));
}

Text RemoveBlanks(TextView s) {
    Text out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c != u' ' && c != u'\u3000' && c >= 0x20) {
            out.push_back(c);
        }
    }
    return out;
}

int SurrogateKind(char16_t c) {
    if (c >= 0xD800 && c <= 0xDBFF) {
        return 1;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        return 2;
    }
    return 0;
}

int SurrogateKind(TextView s) { return s.empty() ? 0 : SurrogateKind(s[0]); }

bool FileExistsSafe(TextView fileName) {
    return !fileName.empty() && platform::FileExists(fileName);
}

bool DeleteFileSafe(TextView fileName) {
    return !fileName.empty() && platform::RemoveFile(fileName);
}

bool EscapePressed() { return platform::EscapeKeyDown(); }

int32_t MakeRGB(int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>(static_cast<uint32_t>(red) + 256u * static_cast<uint32_t>(green) +
                                65536u * static_cast<uint32_t>(blue));
}

} // namespace k207
