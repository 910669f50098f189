// Writing doubles with 15 significant digits (half away from zero on the exact binary value),
// checked on chosen edges and against an exact big-decimal reference on random values.
#include <k207/MyFunc.h>

#include "common/FastPaths.h"
#include "common/FloatChars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace k207 {
namespace {

std::string Narrow(TextView t) {
    return std::string(t.begin(), t.end());
}

std::string Written(double v) {
    char buf[kFloatCharsMax];
    const std::size_t n = FloatToChars(v, buf);
    return std::string(buf, n);
}

TEST(FloatToText, WritesFifteenDigitsInFixedOrScientificForm) {
    struct Case {
        double value;
        const char *expected;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {100, "100"},
        {-2.25, "-2.25"},
        {0.0001, "0.0001"}, // exponent -3: last fixed form
        {0.000123, "0.000123"},
        {0.00001, "1E-5"}, // exponent -4: scientific
        {-0.0000123, "-1.23E-5"},
        {123456789012345.0, "123456789012345"}, // 15 digits in full
        {1e14, "100000000000000"},
        {1e15, "1E15"},     // exponent 16: scientific
        {1e15 + 1, "1E15"}, // 16 digits round to 15
        {1234567890123456.0, "1.23456789012346E15"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.5, "1E15"}, // the carry moves the exponent
        {9999999999999996.0, "1E16"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123.456, "123.456"},
        {39299.95, "39299.95"}, // x 100 misses an integer, x 1000 hits one: no trailing zero
        {99999999999999.99, "100000000000000"}, // 16 digits: not the short path
        {0.00015, "0.00015"},
        {4200, "4200"},
        {-17.25, "-17.25"},
        {1e21, "1E21"},
        {1e100, "1E100"},
        {-1.5e-300, "-1.5E-300"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.1, "0.1"},
        {1.0, "1"},
        {-1.0, "-1"},
        {9007199254740992.0, "9.00719925474099E15"},
        // Exact ties of the 16th digit round away from zero, not to even.
        {1234567890123445.0, "1.23456789012345E15"},
        {123456789012344.5, "123456789012345"},
        {-123456789012344.5, "-123456789012345"},
        {10000000000000.25, "10000000000000.3"},
        // Near ties that are not exact follow the exact value.
        {0.1234567890123445, "0.123456789012344"}, // the double lies below the tie
        {DBL_MAX, "1.79769313486232E308"},
        {DBL_MIN, "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {1e-310, "9.99999999999997E-311"},
        {1e-7, "1E-7"}, // lower edge of the usual range
        {9.99999999999999e-8, "9.99999999999999E-8"},
        {std::nextafter(1e-7, 0.0), "1E-7"}, // just below the edge, rounding up to it
        {std::nextafter(1e-7, 1.0), "1E-7"},
        {999999999999999.9, "1E15"}, // upper edge: rounds up into the exponent
        // A rounding carry into the next decade, also across a change of form.
        {9.999999999999995e4, "100000"},
        {-9.999999999999995e4, "-100000"},
        {99999.99999999994, "99999.9999999999"},
        {9.999999999999995e-5, "0.0001"},
        {std::nextafter(1e-4, 0.0), "0.0001"},
        {9.99999999999999e-5, "9.99999999999999E-5"},
        {std::nextafter(1e14, 0.0), "100000000000000"},
        {std::nextafter(1e15, 0.0), "1E15"},
        // One ulp either side of a power of ten: floor(log10) changes exactly there.
        {std::nextafter(1e-3, 0.0), "0.001"},
        {std::nextafter(1e-3, 1.0), "0.001"},
        {std::nextafter(1e15, 2e15), "1E15"},
        {1e-13, "1E-13"},
        {std::nextafter(1e-13, 0.0), "1E-13"},
        {0x1p-43, "1.13686837721616E-13"}, // smallest of the integer path's binades
        {std::nextafter(0x1p-43, 0.0), "1.13686837721616E-13"},
        {0x1p50, "1.12589990684262E15"},
        // Seven and eight digits before the point, and the most a fixed form with a point has.
        {1234567, "1234567"},
        {1234567.5, "1234567.5"},
        {12345678, "12345678"},
        {12345678.5, "12345678.5"},
        {12345678901234.5, "12345678901234.5"},
        {1.000000000000005, "1.00000000000001"}, // the double lies above the tie
        // Values as drawings hold them.
        {12797.7352056169, "12797.7352056169"},
        {5350.899, "5350.899"},
        {45.12345, "45.12345"},
        {-DBL_MAX, "-1.79769313486232E308"},
        {0.0, "0"},
        {-0.0, "0"}, // both zeros
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case &c : cases) {
        char label[40];
        std::snprintf(label, sizeof label, "%.17g", c.value);
        SCOPED_TRACE(label);
        EXPECT_EQ(Narrow(FloatToText(c.value)), c.expected);
        EXPECT_EQ(Written(c.value), c.expected);
    }
}

TEST(FloatToChars, StaysWithinTheBuffer) {
    // The longest forms: a negative fixed value with three leading zeros and 15 digits,
    // and a negative scientific value with 15 digits and a three-digit negative exponent.
    EXPECT_EQ(Written(-0.000123456789012345), "-0.000123456789012345");
    EXPECT_EQ(Written(-1.23456789012345e-300), "-1.23456789012345E-300");
    EXPECT_LE(Written(-1.23456789012345e-300).size(), kFloatCharsMax);
}

// The exact decimal value of a finite positive double, as digits d1d2... and the exponent E
// of 0.d1d2... x 10^E, by big-integer arithmetic in base 10^9.
struct ExactDecimal {
    std::string digits;
    int exponent = 0;
};

ExactDecimal Exact(double a) {
    constexpr uint64_t kBase = 1000000000;
    const auto bits = std::bit_cast<uint64_t>(a);
    const auto biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    std::vector<uint64_t> limbs; // little-endian base 10^9
    for (uint64_t t = m; t != 0; t /= kBase) {
        limbs.push_back(t % kBase);
    }
    auto multiply = [&](uint64_t f) {
        uint64_t carry = 0;
        for (uint64_t &l : limbs) {
            const uint64_t t = l * f + carry;
            l = t % kBase;
            carry = t / kBase;
        }
        for (; carry != 0; carry /= kBase) {
            limbs.push_back(carry % kBase);
        }
    };
    int pow10 = 0; // value = limbs x 10^pow10
    if (e >= 0) {
        for (int k = e; k > 0; k -= 29) {
            multiply(uint64_t{1} << std::min(k, 29));
        }
    } else {
        // m x 2^e = m x 5^-e / 10^-e
        for (int k = -e; k > 0; k -= 13) {
            uint64_t f = 1;
            for (int j = 0; j < std::min(k, 13); ++j) {
                f *= 5;
            }
            multiply(f);
        }
        pow10 = e;
    }
    ExactDecimal out;
    out.digits = std::to_string(limbs.back());
    for (std::size_t k = limbs.size() - 1; k-- > 0;) {
        const std::string part = std::to_string(limbs[k]);
        out.digits += std::string(9 - part.size(), '0') + part;
    }
    out.exponent = static_cast<int>(out.digits.size()) + pow10;
    return out;
}

// Rounds to 15 significant digits, half away from zero, and drops trailing zeros.
ExactDecimal Round15(ExactDecimal d) {
    if (d.digits.size() > 15) {
        const bool up = d.digits[15] >= '5';
        d.digits.resize(15);
        if (up) {
            int k = 14;
            while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9') {
                d.digits[static_cast<std::size_t>(k--)] = '0';
            }
            if (k < 0) {
                d.digits.assign(1, '1');
                ++d.exponent;
            } else {
                ++d.digits[static_cast<std::size_t>(k)];
            }
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// The written form of 0.digits x 10^E (built with append: GCC 12 warns falsely on the
// temporaries of string concatenation).
std::string Layout(const ExactDecimal &d, bool negative) {
    std::string s = negative ? "-" : "";
    const int e = d.exponent;
    const auto n = static_cast<int>(d.digits.size());
    if (e >= -3 && e <= 0) {
        s.append("0.").append(static_cast<std::size_t>(-e), '0').append(d.digits);
    } else if (e > 0 && e <= 15) {
        if (n <= e) {
            s.append(d.digits).append(static_cast<std::size_t>(e - n), '0');
        } else {
            s.append(d.digits, 0, static_cast<std::size_t>(e)).append(1, '.');
            s.append(d.digits, static_cast<std::size_t>(e));
        }
    } else {
        s.append(1, d.digits[0]);
        if (n > 1) {
            s.append(1, '.').append(d.digits, 1);
        }
        s.append(1, 'E').append(std::to_string(e - 1));
    }
    return s;
}

// Checks one value against the reference; false (with a failure recorded) on a mismatch.
bool CheckAgainstReference(double v, uint64_t seed, const char *kind, int iteration) {
    if (v == 0.0) {
        EXPECT_EQ(Narrow(FloatToText(v)), "0");
        return true;
    }
    const ExactDecimal rounded = Round15(Exact(std::fabs(v)));
    const std::string expected = Layout(rounded, v < 0);
    const Text written = FloatToText(v);
    // Reading the text back gives the double nearest to the rounded decimal.
    const std::string reference =
        rounded.digits + "e" +
        std::to_string(rounded.exponent - static_cast<int>(rounded.digits.size()));
    double nearest = 0.0;
    std::from_chars(reference.data(), reference.data() + reference.size(), nearest);
    const double readBack = TextToFloat(written);
    if (Narrow(written) == expected && std::fabs(readBack) == nearest) {
        return true;
    }
    char bits[24];
    std::snprintf(bits, sizeof bits, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    ADD_FAILURE() << "seed " << seed << ", " << kind << " #" << iteration << ", bits " << bits
                  << ": wrote " << Narrow(written) << ", expected " << expected;
    return false;
}

TEST(FloatToText, MatchesExactRoundingOnRandomValues) {
    const uint64_t seed = 20261215;
    std::mt19937_64 rng(seed);
    auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
    struct Generator {
        const char *kind;
        int count;
        std::function<double()> make;
    };
    const Generator generators[] = {
        {"bit pattern", 20000,
         [&] {
             double v;
             do {
                 v = std::bit_cast<double>(rng());
             } while (!std::isfinite(v) || v == 0.0);
             return v;
         }},
        {"subnormal", 1000,
         [&] { return std::bit_cast<double>((rng() & ((uint64_t{1} << 52) - 1)) | 1); }},
        {"typical decimal", 20000,
         [&] {
             // Texts like 123.456 or -0.00125, read as the host would write them.
             const int digits = 1 + static_cast<int>(rng() % 15);
             uint64_t n = rng() % 1000000000000000;
             for (int k = digits; k < 15; ++k) {
                 n /= 10;
             }
             const std::string text = std::to_string(n) + "e-" + std::to_string(rng() % 12);
             double v = 0.0;
             std::from_chars(text.data(), text.data() + text.size(), v);
             return rng() % 2 ? -v : v;
         }},
        {"computed coordinate", 20000,
         [&] {
             // Magnitudes 1e-9 .. 1e15, across the edges of the exact integer path.
             return (unit() - 0.5) * std::pow(10.0, static_cast<double>(rng() % 25) - 8.0);
         }},
        {"exact tie", 4000,
         [&] {
             // m x 2^-k whose exact value m x 5^k x 10^-k has 16 digits ending in 5:
             // exactly halfway at the 15th digit.
             const int k = static_cast<int>(rng() % 23);
             uint64_t p5 = 1;
             for (int j = 0; j < k; ++j) {
                 p5 *= 5;
             }
             const uint64_t lo = (1000000000000000 + p5 - 1) / p5;
             const uint64_t hi = std::min(9999999999999999 / p5, uint64_t{1} << 53);
             uint64_t m = (lo + rng() % (hi - lo)) | 1;
             if (k == 0) {
                 m = m / 10 * 10 + 5; // 5^0: the integer itself must end in 5
             }
             const double v = std::ldexp(static_cast<double>(m), -k);
             return rng() % 2 ? -v : v;
         }},
        {"decade edge", 4000,
         [&] {
             // A few ulps from 10^j, where floor(log10) changes, and from 9.999999999999995 x
             // 10^j, where the 15-digit rounding carries into the next decade.
             const double p = std::pow(10.0, static_cast<double>(rng() % 36) - 18.0);
             const double base = rng() % 2 ? p : 9.999999999999995 * p;
             const double v = std::bit_cast<double>(std::bit_cast<uint64_t>(base) + rng() % 9 - 4);
             return rng() % 2 ? -v : v;
         }},
    };
    for (const Generator &g : generators) {
        int failures = 0;
        for (int iteration = 0; iteration < g.count && failures < 5; ++iteration) {
            if (!CheckAgainstReference(g.make(), seed, g.kind, iteration)) {
                ++failures;
            }
        }
    }
}

// The short path writes exactly what the general path writes, on every value it takes, and
// takes every value below 10^5 that is the double nearest to a decimal of three places.
// K207_FLOAT_PATHS_VALUES sets how many values (default two million, a fraction of a
// second; the long runs of the performance notes set hundreds of millions).
TEST(FloatToChars, ShortPathWritesWhatTheGeneralPathWrites) {
    const char *const env = std::getenv("K207_FLOAT_PATHS_VALUES");
    const uint64_t total = env != nullptr ? std::strtoull(env, nullptr, 10) : 2000000;
    std::mt19937_64 rng(20261217);
    uint64_t taken = 0;
    int failures = 0;
    auto check = [&](double v, bool mustTake) {
        char shortChars[kFloatCharsMax];
        char general[kFloatCharsMax];
        std::size_t len = 0;
        const bool took = detail::ShortFloatToChars(v, shortChars, len);
        const std::size_t generalLen = detail::GeneralFloatToChars(v, general);
        char written[kFloatCharsMax];
        const std::size_t writtenLen = FloatToChars(v, written);
        const bool same =
            (!took || std::string_view(shortChars, len) == std::string_view(general, generalLen)) &&
            std::string_view(written, writtenLen) == std::string_view(general, generalLen);
#if defined(K207_HAVE_DOUBLE_EVALUATION)
        const bool missed = mustTake && !took;
#else
        const bool missed = took; // the build has no short path to take anything
        (void)mustTake;
#endif
        taken += took ? 1 : 0;
        if ((!same || missed) && ++failures <= 5) {
            char bits[24];
            std::snprintf(bits, sizeof bits, "%016llx",
                          static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
            ADD_FAILURE() << "bits " << bits << ": short " << (took ? "took" : "left") << " it as "
                          << std::string(shortChars, took ? len : 0) << ", general "
                          << std::string(general, generalLen);
        }
    };
    const double edges[] = {0.0,
                            -0.0,
                            1e5,
                            std::nextafter(1e5, 0.0),
                            99999.999,
                            -99999.999,
                            0.001,
                            -0.001,
                            0.0005,
                            0.0015,
                            1e-4,
                            1.0005,
                            4.9406564584124654e-324,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            12797.7352056169,
                            5350.899,
                            0.1 + 0.2,
                            1e15,
                            123456.5};
    for (const double v : edges) {
        check(v, false);
    }
    for (uint64_t i = 0; i < total && failures < 5; ++i) {
        // Decimals of at most three places below 10^5, as a reader makes them from text, then
        // the doubles a few ulps beside them, and values of more places or none at all.
        const uint64_t n = rng() % 100000000;
        const double v = static_cast<double>(n) / 1000.0;
        const double sign = (i & 1) != 0 ? -1.0 : 1.0;
        switch (i % 4) {
        case 0:
            check(sign * v, true);
            break;
        case 1: {
            const auto bits = std::bit_cast<uint64_t>(v) + rng() % 7 - 3;
            check(sign * std::bit_cast<double>(bits), false);
            break;
        }
        case 2: {
            const int places = static_cast<int>(rng() % 8);
            check(sign * static_cast<double>(rng() % 1000000000000) /
                      std::pow(10.0, static_cast<double>(places)),
                  false);
            break;
        }
        default:
            check(std::bit_cast<double>(rng()), false);
            break;
        }
    }
    EXPECT_EQ(failures, 0);
#if defined(K207_HAVE_DOUBLE_EVALUATION)
    EXPECT_GE(taken, total / 4);
#endif
}

} // namespace
} // namespace k207
