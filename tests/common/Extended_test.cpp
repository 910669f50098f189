// The extended format emulated in integers: each operation, the point distance and the
// blank-dimension length give the bits of the x87 format, checked against the compiler's own
// long double where it is that format (GCC and MinGW on x86), on random and hard values.
// Pinned results keep them on every other compiler and in the portable build.
#include "common/Extended.h"

#include <k207/MyFunc.h>

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace k207 {
namespace {

using detail::Extended;

// True where long double is the x87 format the emulation follows.
constexpr bool kNativeExtended = std::numeric_limits<long double>::digits == 64 &&
                                 std::numeric_limits<long double>::max_exponent == 16384;

// Each run draws other values, so --gtest_repeat=N checks N times as many.
uint64_t NextSeed() {
    static uint64_t run = 0;
    return 0x9E3779B97F4A7C15u * ++run;
}

// A test reports at most this many differences in full.
constexpr int kMaxReported = 10;

std::string Hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// The native x87 results the emulation must give, computed as the code did before it.
double NativeDistance(double x1, double y1, double x2, double y2) {
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

double NativeDimensionLength(double d) {
    const long double ld = d;
    return static_cast<double>(std::trunc(ld / 1e-10L + 0.5L) * 1e-10L);
}

long double ToNative(const Extended &e) {
    const long double v = std::ldexp(static_cast<long double>(e.mantissa), e.exponent);
    return e.negative ? -v : v;
}

Extended FromNative(long double v) {
    Extended e;
    e.negative = std::signbit(v);
    if (v == 0) {
        return e;
    }
    int exponent = 0;
    const long double m = std::frexp(std::fabs(v), &exponent); // [0.5, 1)
    e.mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
    e.exponent = exponent - 64;
    return e;
}

bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

double RandomFinite(std::mt19937_64 &rng) {
    for (;;) {
        const auto v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) {
            return v;
        }
    }
}

// A random extended value: a full 64-bit mantissa, an exponent within +-2^12.
Extended RandomExtended(std::mt19937_64 &rng) {
    Extended e;
    e.mantissa = rng() | (uint64_t{1} << 63);
    e.exponent = static_cast<int32_t>(rng() % 8192) - 4096;
    e.negative = (rng() & 1) != 0;
    switch (rng() % 16) {
    case 0:
        e.mantissa &= ~uint64_t{0} << (rng() % 64); // short mantissas: exact results, ties
        break;
    case 1:
        e.mantissa = (uint64_t{1} << 63) + rng() % 4; // a tie decided by the lowest bits
        break;
    case 2:
        e.mantissa = ~uint64_t{0} - rng() % 4; // rounding up carries into the exponent
        break;
    default:
        break;
    }
    return e;
}

TEST(Extended, EachOperationGivesTheNativeBits) {
    if constexpr (!kNativeExtended) {
        GTEST_SKIP() << "long double is not the x87 format here; the pinned results cover it";
    }
    std::mt19937_64 rng(NextSeed());
    int differences = 0;
    auto check = [&](const char *op, const Extended &a, const Extended &b, const Extended &got,
                     long double expected) {
        const Extended want = FromNative(expected);
        if (got.mantissa != want.mantissa || got.negative != want.negative ||
            (got.mantissa != 0 && got.exponent != want.exponent)) {
            if (++differences <= kMaxReported) {
                ADD_FAILURE() << op << " of " << a.mantissa << "p" << a.exponent << " and "
                              << b.mantissa << "p" << b.exponent;
            }
        }
    };
    for (int k = 0; k < 100000; ++k) {
        const Extended a = RandomExtended(rng);
        Extended b = RandomExtended(rng);
        if (rng() % 2 == 0) {
            b.exponent = a.exponent - static_cast<int32_t>(rng() % 140); // overlapping ranges
        }
        check("sum", a, b, a + b, ToNative(a) + ToNative(b));
        check("difference", a, b, a - b, ToNative(a) - ToNative(b));
        check("difference", a, a, a - a, ToNative(a) - ToNative(a)); // +0, either sign
        check("product", a, b, a * b, ToNative(a) * ToNative(b));
        check("quotient", a, b, a / b, ToNative(a) / ToNative(b));
        Extended positive = a;
        positive.negative = false;
        check("square root", positive, b, Sqrt(positive), std::sqrt(ToNative(positive)));
        Extended small = a;
        small.exponent = static_cast<int32_t>(rng() % 140) - 130;
        check("truncation", small, b, Trunc(small), std::trunc(ToNative(small)));
    }
    for (int k = 0; k < 100000; ++k) {
        const double v = RandomFinite(rng);
        const Extended e = detail::ToExtended(v);
        EXPECT_EQ(ToNative(e), static_cast<long double>(v));
        Extended r = RandomExtended(rng);
        r.exponent = static_cast<int32_t>(rng() % 2300) - 1200; // around and past both ends
        const double got = detail::ToDouble(r);
        const auto want = static_cast<double>(ToNative(r));
        if (!SameBits(got, want) && ++differences <= kMaxReported) {
            ADD_FAILURE() << "rounding " << r.mantissa << "p" << r.exponent << " gives " << Hex(got)
                          << ", natively " << Hex(want);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Random coordinate pairs of one kind, drawn by `draw` into x1, y1, x2, y2.
struct PointSet {
    const char *name;
    std::function<void(std::mt19937_64 &, double (&)[4])> draw;
};

double Decimal(std::mt19937_64 &rng, double range, int places) {
    const double scale = std::pow(10.0, places);
    const double u = std::uniform_real_distribution<double>(-range, range)(rng);
    return std::round(u * scale) / scale;
}

double ScaledByPowerOfTwo(std::mt19937_64 &rng, double v, int low, int high) {
    return std::ldexp(v, std::uniform_int_distribution<int>(low, high)(rng));
}

const PointSet kPointSets[] = {
    {"drawing coordinates with up to 4 decimals",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         const int places = static_cast<int>(rng() % 5);
         for (double &v : p) {
             v = Decimal(rng, 1e5, places);
         }
     }},
    {"any finite doubles",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         for (double &v : p) {
             v = RandomFinite(rng);
         }
     }},
    {"any magnitudes, huge to subnormal",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         for (double &v : p) {
             v = ScaledByPowerOfTwo(rng, Decimal(rng, 1, 17), -1074, 1023);
         }
     }},
    {"close points far from the origin",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         p[0] = Decimal(rng, 1e9, 6);
         p[1] = Decimal(rng, 1e9, 6);
         p[2] = p[0] + Decimal(rng, 1e-3, 9);
         p[3] = p[1] + Decimal(rng, 1e-3, 9);
     }},
    {"integers (exact and Pythagorean lengths)",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         for (double &v : p) {
             v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000);
         }
     }},
    {"lengths next to a midpoint between doubles",
     [](std::mt19937_64 &rng, double (&p)[4]) {
         // sqrt(a^2 + b^2) is about a + b^2 / 2a; b^2 / 2a near (j + 1/2) ulps of a puts the
         // exact length next to a midpoint, where the 64-bit steps decide the double.
         const double a = std::ldexp(static_cast<double>(rng() >> 11 | uint64_t{1} << 52), -52);
         const double ulp = std::ldexp(1.0, -52);
         const double j = static_cast<double>(rng() % 64) + 0.5;
         const double b = std::sqrt(2 * a * ulp * j) * (1 + Decimal(rng, 1e-9, 17));
         const int scale = std::uniform_int_distribution<int>(-1000, 1000)(rng);
         p[0] = Decimal(rng, 1e3, 3);
         p[1] = Decimal(rng, 1e3, 3);
         p[2] = p[0] + std::ldexp(a, scale);
         p[3] = p[1] + std::ldexp(b, scale);
         if (scale < -60 || scale > 60) {
             p[0] = p[1] = 0; // out of reach of the offset: from the origin
             p[2] = std::ldexp(a, scale);
             p[3] = std::ldexp(b, scale);
         }
     }},
};

TEST(PointDistance, GivesTheBitsOfTheExtendedFormat) {
    if constexpr (!kNativeExtended) {
        GTEST_SKIP() << "long double is not the x87 format here; the pinned results cover it";
    }
    std::mt19937_64 rng(NextSeed());
    for (const PointSet &set : kPointSets) {
        SCOPED_TRACE(set.name);
        int differences = 0;
        for (int k = 0; k < 100000; ++k) {
            double p[4];
            set.draw(rng, p);
            const double got = detail::ExtendedDistance(p[0], p[1], p[2], p[3]);
            const double want = NativeDistance(p[0], p[1], p[2], p[3]);
            if (!SameBits(got, want) && ++differences <= kMaxReported) {
                ADD_FAILURE() << Hex(p[0]) << " " << Hex(p[1]) << " " << Hex(p[2]) << " "
                              << Hex(p[3]) << ": " << Hex(got) << ", natively " << Hex(want);
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

// Random lengths of one kind.
struct LengthSet {
    const char *name;
    std::function<double(std::mt19937_64 &)> draw;
};

const LengthSet kLengthSets[] = {
    {"drawing lengths", [](std::mt19937_64 &rng) { return std::fabs(Decimal(rng, 1e5, 12)); }},
    {"any positive finite doubles",
     [](std::mt19937_64 &rng) { return std::fabs(RandomFinite(rng)); }},
    {"next to a multiple of 1e-10 and a half",
     [](std::mt19937_64 &rng) {
         // (n + 1/2) x 1e-10 for n up to 10^16, then a few doubles up or down.
         const auto n = static_cast<double>(rng() % (uint64_t{1} << (rng() % 54)));
         double d = (n + 0.5) * 1e-10;
         for (int step = static_cast<int>(rng() % 7) - 3; step != 0; step += step > 0 ? -1 : 1) {
             d = std::nextafter(d, step > 0 ? 1e300 : 0.0);
         }
         return d;
     }},
    {"exact ties: odd multiples of 2^-11",
     [](std::mt19937_64 &rng) {
         // d x 10^10 is an integer and a half exactly when d = odd / 2048.
         const uint64_t odd = (rng() % (uint64_t{1} << (rng() % 53 + 1))) | 1;
         return std::ldexp(static_cast<double>(odd), -11);
     }},
    {"where 64 bits no longer hold the steps (from 1.8e9 up)",
     [](std::mt19937_64 &rng) { return ScaledByPowerOfTwo(rng, 1 + Decimal(rng, 1, 17), 30, 80); }},
    {"below the grid, down to subnormals",
     [](std::mt19937_64 &rng) {
         return ScaledByPowerOfTwo(rng, 1 + Decimal(rng, 1, 17), -1074, -30);
     }},
};

TEST(DimensionLength, GivesTheBitsOfTheExtendedFormat) {
    if constexpr (!kNativeExtended) {
        GTEST_SKIP() << "long double is not the x87 format here; the pinned results cover it";
    }
    std::mt19937_64 rng(NextSeed());
    for (const LengthSet &set : kLengthSets) {
        SCOPED_TRACE(set.name);
        int differences = 0;
        for (int k = 0; k < 100000; ++k) {
            const double d = set.draw(rng);
            const double got = detail::ExtendedDimensionLength(d);
            const double want = NativeDimensionLength(d);
            if (!SameBits(got, want) && ++differences <= kMaxReported) {
                ADD_FAILURE() << Hex(d) << ": " << Hex(got) << ", natively " << Hex(want);
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

// The results on every compiler, whatever its long double, and in the portable build.
TEST(PointDistance, PinnedResultsOfTheExtendedFormat) {
    struct Case {
        double x1, y1, x2, y2;
        double expected;
    };
    const Case cases[] = {
        // Rounded twice, to 64 bits and then to 53: the correctly rounded double is one ulp
        // away (...b7f, ...e49, ...1c9). The extended format's result is the one kept.
        {16336.0596, 10601.7597, -64498.1969, 60897.2654, 0x1.73e411e236b7ep+16},
        {95934, 30548, 93054, 36352, 0x1.94f42acf52e48p+12},
        {53808, 26203, -68420, -1987, 0x1.e9fcad76531cap+16},
        {3.191714765405723e+24, -3.5995408176092945e-21, 8.730376428928888e+25,
         -7.4171953931577583e-18, 0x1.164dad5d7dc78p+86},
        // Squares beyond the double range, and below it: no overflow, no underflow.
        {0, 0, 3e200, 4e200, 0x1.a20df0dcd3afp+666},
        {1e-300, 0, 0, 1e-300, 0x1.e4e8d12762225p-997},
        {0, 0, 1e-323, 1e-323, 0x0.0000000000003p-1022}, // subnormal: 3 x 2^-1074
        {0, 0, 5e-324, 5e-324, 0x0.0000000000001p-1022},
        {0, 0, DBL_MAX, 0, DBL_MAX},
        // The difference itself beyond the largest double.
        {-1.7e308, 0, 1.7e308, 0, HUGE_VAL},
        // A difference rounded to 64 bits lands on a midpoint between doubles, which then
        // goes to even: 2^61 - 128.03125 becomes 2^61 (correctly rounded: 2^61 - 256).
        {0x1.fffffffffffffp+60, 0, -127.96875, 0, 0x1p+61},
        {1e17, 0, 0, 1, 1e17},
        {7, 7, 7, 7, 0},
        {-HUGE_VAL, 0, 0, 0, HUGE_VAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.x1) + " " + Hex(c.y1) + " " + Hex(c.x2) + " " + Hex(c.y2));
        EXPECT_EQ(Hex(PointDistance(c.x1, c.y1, c.x2, c.y2)), Hex(c.expected));
    }
    EXPECT_TRUE(std::isnan(PointDistance(HUGE_VAL, 0, HUGE_VAL, 0)));
    EXPECT_TRUE(std::isnan(PointDistance(0, std::nan(""), 1, 1)));
}

TEST(DimensionLength, PinnedTextsOfTheExtendedFormat) {
    struct Case {
        double length;
        const char *expected;
    };
    const Case cases[] = {
        // The double nearest a half step lies within 2^-64 of it and rounds up with the
        // decimal: exactly, 0.00010820735 as a double is 1082073.4999... steps.
        {0.00010820735, "0.0001082074"},
        {4.3195e-07, "4.32E-7"},
        // Exact ties (odd / 2048) round up.
        {0.00048828125, "0.0004882813"},
        {0.00146484375, "0.0014648438"},
        {4e-11, "0"},
        {5e-11, "1E-10"},
        {123456.78901234567, "123456.789012346"},
        {1.00000000015, "1.0000000002"},
        // Past 1.8e9 the steps no longer fit 64 bits; the length comes back unchanged.
        {1900000000.1234567, "1900000000.12346"},
        // Steps beyond the double range stay inside the extended one.
        {1e300, "1E300"},
        {DBL_MAX, "1.79769313486232E308"},
        {5e-324, "0"},
        {HUGE_VAL, "INF"},
        {std::nan(""), "NAN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.length));
        const Text text = FloatToText(detail::ExtendedDimensionLength(c.length));
        EXPECT_EQ(std::string(text.begin(), text.end()), c.expected);
    }
}

} // namespace
} // namespace k207
