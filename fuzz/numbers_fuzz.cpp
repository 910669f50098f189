// The number conversions: TextToInt and TextToFloat on any text must agree with
// std::from_chars wherever the strict grammar accepts the text and give 0 elsewhere, and
// TextToFloat(FloatToText(x)) must be x rounded to 15 significant digits (half away from
// zero on the exact binary value). FloatToChars's short path (values of three decimals) must
// write what its general path writes; the input also gives such values directly.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/FloatChars.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Rounding.h"
#include <k207/MyFunc.h>

namespace {

using namespace k207;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal floating grammar: blanks, sign, digits with an optional '.', at least one
// digit, an optional exponent with at least one digit. On success `body` is the text after
// the blanks and sign, ready for std::from_chars.
bool FloatGrammar(const std::string &s, std::string &body, bool &negative) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (i == s.size() || !IsDigit(s[i])) {
            return false;
        }
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
        }
    }
    if (i != s.size()) {
        return false;
    }
    body = s.substr(start);
    return true;
}

// True when the decimal `body` (digits, optional point and digits, optional exponent) is at
// most 1.79769313486232E308, the text FloatToText writes for the largest doubles.
bool AtMostLargestWritten(const std::string &body) {
    std::string digits;
    long long intLen = 0;
    bool point = false;
    std::size_t i = 0;
    for (; i < body.size() && (IsDigit(body[i]) || body[i] == '.'); ++i) {
        if (body[i] == '.') {
            point = true;
        } else {
            digits += body[i];
            intLen += point ? 0 : 1;
        }
    }
    long long exponent = 0;
    if (i < body.size()) { // 'e' or 'E', then an optional sign and digits
        ++i;
        const bool negative = body[i] == '-';
        i += body[i] == '-' || body[i] == '+' ? 1 : 0;
        for (; i < body.size(); ++i) {
            exponent = std::min(exponent * 10 + (body[i] - '0'), 1000000000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        return true;
    }
    // value = 0.d1d2... x 10^magnitude
    const long long magnitude = intLen - static_cast<long long>(lead) + exponent;
    if (magnitude != 309) {
        return magnitude < 309;
    }
    const std::string limit = "179769313486232";
    for (std::size_t k = lead; k < digits.size(); ++k) {
        const char l = k - lead < limit.size() ? limit[k - lead] : '0';
        if (digits[k] != l) {
            return digits[k] < l;
        }
    }
    return true;
}

// The nearest double of a text the grammar accepted, with the library's range rule:
// beyond the largest double gives 0, except up to the text the writer writes for the
// largest doubles, which gives the largest double; below the smallest gives the nearest
// (0 or subnormal).
double ReferenceFloat(const std::string &body, bool negative) {
    double v = 0.0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ptr != body.data() + body.size()) {
        k207::fuzz::Fail("from_chars stopped early on a grammatical text");
    }
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars keeps no value here; strtod tells overflow from underflow (C locale).
        const double s = std::strtod(body.c_str(), nullptr);
        v = !std::isinf(s)               ? s
            : AtMostLargestWritten(body) ? std::numeric_limits<double>::max()
                                         : 0.0;
    } else if (r.ec != std::errc()) {
        k207::fuzz::Fail("from_chars refused a grammatical text");
    }
    return negative ? -v : v;
}

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

void CheckText(const std::string &s) {
    const Text t(s.begin(), s.end());
    const double f = TextToFloat(t);
    std::string body;
    bool negative = false;
    if (FloatGrammar(s, body, negative)) {
        if (!SameDouble(f, ReferenceFloat(body, negative))) {
            std::fprintf(stderr, "text \"%s\"\n", s.c_str());
            k207::fuzz::Fail("TextToFloat differs from from_chars");
        }
    } else if (f != 0.0) {
        k207::fuzz::Fail("TextToFloat accepted a text outside the grammar");
    }
    // Decimal integers: the same grammar without '.' and exponent, and within int32.
    const int32_t n = TextToInt(t);
    // The byte forms read exactly what the unit forms read.
    if (!SameDouble(TextToFloat(std::string_view(s)), f) || TextToInt(std::string_view(s)) != n) {
        k207::fuzz::Fail("the byte and unit forms of the number readers differ");
    }
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
        ++j;
    }
    const bool hex =
        j < s.size() && (s[j] == '$' || s[j] == 'x' || s[j] == 'X' ||
                         (s[j] == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')));
    if (hex) {
        return; // the hexadecimal forms have no from_chars counterpart with a prefix
    }
    std::string dec = s.substr(i);
    if (!dec.empty() && dec[0] == '+') {
        dec.erase(0, 1);
        if (!dec.empty() && dec[0] == '-') {
            dec.clear(); // "+-5" is not a number
        }
    }
    int32_t ref = 0;
    const auto r = std::from_chars(dec.data(), dec.data() + dec.size(), ref);
    if (r.ec != std::errc() || r.ptr != dec.data() + dec.size()) {
        ref = 0;
    }
    if (n != ref) {
        std::fprintf(stderr, "text \"%s\" gives %d, from_chars %d\n", s.c_str(), n, ref);
        k207::fuzz::Fail("TextToInt differs from from_chars");
    }
}

void CheckDouble(double x) {
    const Text t = FloatToText(x);
    if (std::isnan(x)) {
        if (t != u"NAN") {
            k207::fuzz::Fail("NaN is not written as NAN");
        }
        return;
    }
    if (std::isinf(x)) {
        if (t != (x > 0 ? Text(u"INF") : Text(u"-INF"))) {
            k207::fuzz::Fail("an infinity is not written as INF");
        }
        return;
    }
    char chars[kFloatCharsMax];
    const std::size_t len = FloatToChars(x, chars);
    if (len == 0 || len > kFloatCharsMax || Text(chars, chars + len) != t) {
        k207::fuzz::Fail("FloatToChars and FloatToText differ");
    }
    char general[kFloatCharsMax];
    const std::size_t generalLen = detail::GeneralFloatToChars(x, general);
    if (std::string_view(general, generalLen) != std::string_view(chars, len)) {
        k207::fuzz::Fail("FloatToChars differs from its general path");
    }
    char shortChars[kFloatCharsMax];
    std::size_t shortLen = 0;
    if (detail::ShortFloatToChars(x, shortChars, shortLen) &&
        std::string_view(shortChars, shortLen) != std::string_view(chars, len)) {
        k207::fuzz::Fail("FloatToChars's short path differs from its general path");
    }
    const double back = TextToFloat(t);
    if (!SameDouble(back, k207::fuzz::Round15(x))) {
        std::fprintf(stderr, "x %.17g written as %s\n", x, std::string(chars, len).c_str());
        k207::fuzz::Fail("TextToFloat(FloatToText(x)) is not x to 15 digits");
    }
    const std::string s(chars, len);
    CheckText(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    // Every input is also a text; the first eight bytes, when there are eight, a double.
    if (size > 4096) {
        return 0;
    }
    CheckText(std::string(reinterpret_cast<const char *>(data), size));
    if (size >= 8) {
        double x;
        std::memcpy(&x, data, sizeof x);
        CheckDouble(x);
    }
    if (size >= 4) {
        // A decimal of three places below 10^5, as drawings hold them, and its neighbours.
        uint32_t n;
        std::memcpy(&n, data, sizeof n);
        const double v = static_cast<double>(n % 100000000) / 1000.0;
        for (const double y : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) {
            CheckDouble(y);
        }
    }
    // Units beyond ASCII must not confuse the grammar: widen byte pairs to UTF-16 units.
    Text wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        wide.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    std::string narrow;
    for (char16_t c : wide) {
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
    }
    if (narrow.find('\x01') != std::string::npos) {
        if (TextToFloat(wide) != 0.0 || TextToInt(wide) != 0) {
            k207::fuzz::Fail("a text with units beyond ASCII gave a number");
        }
    }
    return 0;
}
