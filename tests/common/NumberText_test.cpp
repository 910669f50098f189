// Reading integers and floating values in the strict number syntax, and writing integers.
#include <k207/MyFunc.h>

#include "common/ShortDecimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace k207 {
namespace {

Text Widen(const std::string &s) {
    return Text(s.begin(), s.end());
}

// Concatenation by appending (GCC 12 warns falsely on "literal" + std::string temporaries).
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out.append(p);
    }
    return out;
}

std::string Narrow(TextView t) {
    std::string out;
    for (char16_t c : t) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out.size() > 80 ? Cat({out.substr(0, 80), "...(", std::to_string(out.size()), ")"})
                           : out;
}

// The bytes a UTF-8 file holds for `t`: ASCII units as themselves, any other unit as a
// two-byte sequence.
std::string Utf8Like(TextView t) {
    std::string out;
    for (char16_t c : t) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | ((c >> 6) & 0x1F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Bitwise equality, so that 0 and -0 differ.
void ExpectSameDouble(double got, double expected) {
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
        << "got " << got << ", expected " << expected;
}

TEST(TextToInt, ReadsTheStrictGrammar) {
    struct Case {
        const char16_t *text;
        int32_t expected;
    };
    const Case cases[] = {
        {u"  42", 42},
        {u"42 ", 0}, // trailing blank
        {u"+7", 7},
        {u" -42", -42},
        {u"012", 12}, // a leading 0 is plain decimal
        {u"$1F", 31},
        {u"0x1f", 31},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0X1F", 31},
        {u"+$10", 16},
        {u"-$10", -16},
        {u"-0x10", -16},
        {u"$FFFFFFFF", -1}, // the digits are a 32-bit pattern
        {u"$ffffffff", -1},
        {u"$7FFFFFFF", 2147483647},
        {u"$80000000", -2147483647 - 1},
        {u"-$80000000", -2147483647 - 1}, // negating the pattern wraps
        {u"$1FFFFFFFF", 0},               // nine significant digits
        {u"$00000000FFFFFFFF", -1},       // leading zeros are free
        {u"$0000000001", 1},
        {u"2147483647", 2147483647}, // int32 limits
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", 0}, // one beyond
        {u"-2147483649", 0},
        {u"+2147483648", 0},
        {u"99999999999999999999999999", 0},
        {u"0000000000000000000000000007", 7},
        {u"0", 0},
        {u"-0", 0},
        {u"1.0", 0},
        {u"-", 0},
        {u"+", 0},
        {u"$", 0},
        {u"0x", 0},
        {u"-$", 0},
        {u"", 0},
        {u"   ", 0},
        {u"\uFF11", 0}, // full-width digit
        {u"\t42", 0},   // a TAB is not a blank
        {u"- 42", 0},
        {u"$-1", 0},
        {u"--1", 0},
        {u"00x1", 0},
        {u"$G", 0},
        {u"0x1F ", 0},
        {u"1e3", 0},
        {u"12a", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(TextToInt(c.text), c.expected);
        EXPECT_EQ(TextToInt(Utf8Like(c.text)), c.expected);
    }
}

TEST(IntToText, WritesPlainDecimal) {
    struct Case {
        int32_t value;
        const char16_t *expected;
    };
    const Case cases[] = {
        {0, u"0"},
        {-1, u"-1"},
        {42, u"42"},
        {2147483647, u"2147483647"},
        {-2147483647 - 1, u"-2147483648"}, // the longest text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IntToText(c.value), c.expected);
        char buf[kIntCharsMax];
        const std::size_t n = IntToChars(c.value, buf);
        EXPECT_EQ(Widen(std::string(buf, n)), c.expected);
        EXPECT_EQ(TextToInt(IntToText(c.value)), c.value);
    }
}

TEST(TextToFloat, ReadsTheStrictGrammar) {
    struct Case {
        const char16_t *text;
        double expected;
    };
    const Case cases[] = {
        {u"1.5", 1.5},
        {u"-.5", -0.5},
        {u"5.", 5.0},
        {u"1e3", 1000.0},
        {u"1E-2", 0.01},
        {u" 2", 2.0},
        {u"  +2.5e+1", 25.0},
        {u"0.1", 0.1},
        {u"123.456", 123.456},
        {u"-17.25", -17.25},
        {u"-0", -0.0},
        {u"0e999", 0.0},
        {u"12e30", 12e30}, // beyond the exact powers, folded into the mantissa
        {u"9007199254740993", 9007199254740992.0}, // 2^53 + 1: tie to even
        {u"2 ", 0.0},
        {u"1,5", 0.0},
        {u"1e", 0.0},
        {u"1e+", 0.0},
        {u"1e5.5", 0.0},
        {u"1..2", 0.0},
        {u"1.2.3", 0.0},
        {u".", 0.0}, // a mantissa without digits
        {u"-.", 0.0},
        {u"e5", 0.0},
        {u"", 0.0},
        {u"+-1", 0.0},
        {u"0x10", 0.0},
        {u"INF", 0.0},
        {u"NAN", 0.0},
        {u"\t1", 0.0},
        {u"\uFF11", 0.0},
        {u"1 e5", 0.0},
        {u"1E 5", 0.0},
        {u"1d5", 0.0},
        {u"1:5", 0.0}, // the characters just after '9' and before '0'
        {u"1/5", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        ExpectSameDouble(TextToFloat(c.text), c.expected);
        ExpectSameDouble(TextToFloat(Utf8Like(c.text)), c.expected);
    }
    EXPECT_EQ(TextToFloat(TextView(u"1.5\0", 4)), 0.0); // an embedded NUL is a trailing unit
    EXPECT_EQ(TextToFloat(std::string_view("1.5\0", 4)), 0.0);
}

// What the writer writes must read back: the doubles whose 15-digit form lies above the
// largest double read as the largest double, not as an overflow (0).
TEST(TextToFloat, ReadsBackWhatFloatToTextWritesAtTheTopOfTheRange) {
    double v = DBL_MAX;
    for (int step = 0; step < 2000; ++step, v = std::nextafter(v, 0.0)) {
        for (const double signedV : {v, -v}) {
            const Text written = FloatToText(signedV);
            const double back = TextToFloat(written);
            ASSERT_NE(back, 0.0) << Narrow(written);
            ASSERT_EQ(FloatToText(back), written);
        }
    }
}

TEST(TextToFloat, RangeEdges) {
    const double minSub = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char16_t *text;
        double expected;
    };
    const Case cases[] = {
        {u"1.7976931348623157e308", DBL_MAX},
        {u"1.7976931348623158e308", DBL_MAX}, // still rounds down to the largest
        // Above the largest double, but not above what FloatToText writes for it
        // ("1.79769313486232E308"): the largest double, so that every written value reads back.
        {u"1.797693134862315808e308", DBL_MAX},
        {u"1.79769313486232E308", DBL_MAX},
        {u"-1.79769313486232E308", -DBL_MAX},
        {u"179769313486232e294", DBL_MAX},
        {u"1.797693134862320000000000000000000001e308", 0.0}, // beyond that: overflow reads as 0
        {u"1.79769313486233e308", 0.0},
        {u"1e309", 0.0},
        {u"-1e400", 0.0},
        {u"1e999999999999", 0.0},
        {u"1e99999999999999999999999999", 0.0}, // exponent beyond 64 bits
        {u"2.2250738585072014e-308", DBL_MIN},
        {u"1e-310", 1e-310}, // subnormal
        {u"4.9406564584124654e-324", minSub},
        {u"2.4703282292062328e-324", minSub}, // just above half the smallest subnormal
        {u"2.4703282292062327e-324", 0.0},    // just below: rounds to zero
        {u"-2e-324", -0.0},
        {u"1e-400", 0.0},
        {u"-1e-99999999999999999999999999", -0.0},
        {u"0.000000000000000000000000000000000000001e39", 1.0}, // leading zeros do not count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        ExpectSameDouble(TextToFloat(c.text), c.expected);
        ExpectSameDouble(TextToFloat(Utf8Like(c.text)), c.expected);
    }
}

TEST(TextToFloat, LongMantissasRoundExactly) {
    const std::string halfUlpAboveOne = "1.00000000000000011102230246251565404236316680908203125";
    const double nextAfterOne = std::nextafter(1.0, 2.0);
    struct Case {
        std::string label;
        std::string text;
        double expected;
    };
    const Case cases[] = {
        {"10000 digits scaled back", Cat({"1", std::string(9999, '0'), "e-9999"}), 1.0},
        {"10000 digits to 1/3", Cat({"0.", std::string(10000, '3')}), 1.0 / 3.0},
        {"400 zeros moved by the exponent", Cat({"0.", std::string(400, '0'), "1e401"}), 1.0},
        {"integer of 400 digits", Cat({"1", std::string(400, '0'), "e-400"}), 1.0},
        // Exactly halfway between 1 and the next double: ties to even.
        {"exact tie", halfUlpAboveOne, 1.0},
        {"tie with zeros", Cat({halfUlpAboveOne, std::string(2000, '0')}), 1.0},
        // A non-zero digit far beyond the first 768 still decides the rounding.
        {"tie broken far away", Cat({halfUlpAboveOne, std::string(2000, '0'), "1"}), nextAfterOne},
        {"just below the tie", "1.000000000000000111022302462515654042363166809082031249999", 1.0},
        {"all zeros", Cat({std::string(5000, '0'), ".", std::string(5000, '0'), "e999999"}), 0.0},
        {"huge exponent on many digits", Cat({std::string(300, '9'), "e-99999999999999"}), 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ExpectSameDouble(TextToFloat(Widen(c.text)), c.expected);
        ExpectSameDouble(TextToFloat(c.text), c.expected);
    }
}

// Builds a random text the grammar accepts, mostly short, sometimes with long runs.
std::string RandomNumberText(std::mt19937_64 &rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    auto digits = [&](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) {
            s += static_cast<char>('0' + pick(10));
        }
        return s;
    };
    const int lengthKind = pick(10);
    const int maxRun = lengthKind == 0 ? 400 : lengthKind == 1 ? 30 : 9;
    std::string s(static_cast<std::size_t>(pick(3)), ' ');
    const int sign = pick(3);
    s += sign == 0 ? "" : sign == 1 ? "+" : "-";
    std::string intPart = digits(pick(maxRun + 1));
    std::string fracPart;
    const bool point = pick(2) == 0;
    if (point) {
        fracPart = digits(pick(maxRun + 1));
    }
    if (intPart.empty() && fracPart.empty()) {
        intPart = digits(1);
    }
    s += intPart;
    if (point) {
        s.append(1, '.').append(fracPart);
    }
    if (pick(2) == 0) {
        s += pick(2) == 0 ? "e" : "E";
        const int expSign = pick(3);
        s += expSign == 0 ? "" : expSign == 1 ? "+" : "-";
        s += std::to_string(pick(pick(4) == 0 ? 400 : 30));
    }
    return s;
}

TEST(TextToFloat, AgreesWithFromChars) {
    const uint64_t seed = 20261215;
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int iteration = 0; iteration < 100000 && failures < 5; ++iteration) {
        const std::string text = RandomNumberText(rng);
        // std::from_chars takes neither leading blanks nor "+", and keeps the sign apart here.
        std::size_t k = text.find_first_not_of(' ');
        const bool negative = text[k] == '-';
        if (text[k] == '+' || text[k] == '-') {
            ++k;
        }
        double expected = 0.0;
        const auto r = std::from_chars(text.data() + k, text.data() + text.size(), expected);
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        if (r.ec == std::errc::result_out_of_range) {
            expected = 0.0; // beyond the range either way; only the sign of zero differs
        } else if (negative) {
            expected = -expected;
        }
        for (const double got : {TextToFloat(Widen(text)), TextToFloat(text)}) {
            const bool same =
                r.ec == std::errc::result_out_of_range
                    ? got == 0.0
                    : std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(expected);
            if (!same) {
                ++failures;
                ADD_FAILURE() << "seed " << seed << ", iteration " << iteration << ": \"" << text
                              << "\" gave " << got << ", expected " << expected;
            }
        }
    }
}

// The reader's short path for plain decimals of up to sixteen bytes gives exactly what
// TextToFloat gives, whatever stands in the sixteen bytes before the token, and takes every
// such decimal whose digits fit the mantissa (where the build has the path at all).
TEST(TextToFloat, ShortDecimalsReadExactlyAlike) {
    std::mt19937_64 rng(20261216);
    const std::string noise = "0123456789.-+e /:"; // with the bytes just beside the digits
    int taken = 0;
    int plain = 0;
    for (int iteration = 0; iteration < 400000; ++iteration) {
        std::string token = rng() % 4 == 0 ? "-" : "";
        const std::size_t n = 1 + rng() % 17;
        const std::size_t point = rng() % 2 == 0 ? n : rng() % n;
        for (std::size_t k = 0; k < n; ++k) {
            token += k == point ? '.' : static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 50 == 0) {
            token[rng() % token.size()] = noise[rng() % noise.size()];
        }
        char buffer[48];
        for (char &c : buffer) {
            c = noise[rng() % noise.size()];
        }
        char *const at = buffer + sizeof buffer - token.size();
        std::memcpy(at, token.data(), token.size());
        const std::string_view view(at, token.size());
        double value = 0.0;
        const bool took = detail::ShortDecimalToDouble(view, value);
        const std::size_t digits = token.find_first_of("0123456789") == std::string::npos ? 0 : 1;
        const std::size_t body = token.size() - (token[0] == '-' ? 1 : 0);
        const bool isPlain =
            digits != 0 && body <= 16 &&
            token.find_first_not_of("0123456789.", token[0] == '-' ? 1 : 0) == std::string::npos &&
            std::count(token.begin(), token.end(), '.') <= 1;
        plain += isPlain ? 1 : 0;
        if (took) {
            ++taken;
            ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(TextToFloat(view)))
                << token;
        }
#if defined(K207_HAVE_SHORT_DECIMAL)
        if (isPlain && body <= 15 && !took) {
            ADD_FAILURE() << "a plain decimal of at most fifteen digits was not taken: " << token;
        }
#endif
    }
#if defined(K207_HAVE_SHORT_DECIMAL)
    EXPECT_GT(taken, plain / 2);
#else
    EXPECT_EQ(taken, 0);
#endif
}

} // namespace
} // namespace k207
