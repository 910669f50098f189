// Text helpers with 0-based UTF-16 positions, the display-width rule, and the small boolean
// and colour conveniences. Numbers live in NumberText.cpp and FloatText.cpp; the helpers that
// ask the system (TextToBool's upper-casing, files, the Esc key) in platform/MyFuncSystem.cpp.
#include <k207/MyFunc.h>

#include "common/Extended.h"

namespace k207 {

Text BoolToText(bool b) {
    return b ? u"1" : u"0";
}

double PointDistance(double x1, double y1, double x2, double y2) {
    // In the extended format, emulated: the same bits from every compiler.
    return detail::ExtendedDistance(x1, y1, x2, y2);
}

int32_t TextLen(TextView s) {
    return static_cast<int32_t>(s.size());
}

Text CharAt(TextView s, int32_t index) {
    // Callers keep the index inside; an index outside gives the empty text, not a bad read.
    if (index < 0 || static_cast<std::size_t>(index) >= s.size()) {
        return Text();
    }
    return Text(1, s[static_cast<std::size_t>(index)]);
}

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

bool IsHalfWidth(char16_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}

bool IsHalfWidth(TextView oneUnit) {
    return !oneUnit.empty() && IsHalfWidth(oneUnit[0]);
}

Text LeftByWidth(TextView s, int32_t start, int32_t limit, int32_t &stop) {
    if (start >= 0 && static_cast<std::size_t>(start) >= s.size()) {
        stop = start;
        return Text();
    }
    // A negative start breaks the contract; reading from 0 keeps it harmless.
    const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    std::size_t pos = from;
    int64_t width = 0; // 64 bits: the sum never wraps whatever the limit
    while (pos < s.size()) {
        const int w = IsHalfWidth(s[pos]) ? 1 : 2;
        if (width + w > limit) {
            break;
        }
        width += w;
        ++pos;
    }
    stop = static_cast<int32_t>(pos);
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

int SurrogateKind(TextView s) {
    return s.empty() ? 0 : SurrogateKind(s[0]);
}

int32_t MakeRGB(int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>(static_cast<uint32_t>(red) + 256u * static_cast<uint32_t>(green) +
                                65536u * static_cast<uint32_t>(blue));
}

} // namespace k207
