// Arithmetic in the extended format with 64-bit mantissas, done in integers. The point
// distance and the blank-dimension length are defined by results in that format (the x87
// format, GCC's long double on x86), which many compilers do not have: Microsoft's long
// double is a double. Emulated here operation by operation, each rounded once to nearest with
// ties to even as the hardware does, every compiler gives the bits that format gives.
#pragma once

#include <cstdint>

namespace k207::detail {

// The value (-1)^negative x mantissa x 2^exponent, the mantissa's top bit set; zero has a zero
// mantissa. The exponent is not bounded: the values met here (differences and squares of
// doubles, lengths over 1e-10) lie far inside the format's range, where it neither overflows
// nor underflows.
struct Extended {
    uint64_t mantissa = 0;
    int32_t exponent = 0;
    bool negative = false;
};

// Exact, for a finite v.
Extended ToExtended(double v);
// The nearest double, ties to even; infinity beyond the largest double, subnormals below the
// smallest normal one.
double ToDouble(Extended a);

// Each result rounded to 64 bits, to nearest with ties to even.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b); // b non-zero
Extended Sqrt(Extended a);                  // a not negative
// Towards zero to an integer (exact).
Extended Trunc(Extended a);

// The nearest extended values to 1e-10 and 0.5.
inline constexpr Extended kExtendedTenthNano{0xDBE6FECEBDEDD5BF, -97, false};
inline constexpr Extended kExtendedHalf{uint64_t{1} << 63, -64, false};

// sqrt((x2 - x1)^2 + (y2 - y1)^2) with every step in the extended format, stored as a double.
// Non-finite coordinates give infinity or NaN as the plain formula does.
double ExtendedDistance(double x1, double y1, double x2, double y2);
// The length d on a 1e-10 grid, trunc(d / 1e-10 + 0.5) x 1e-10 in the extended format, stored
// as a double: the text of a blank dimension. Infinity and NaN stay as they are.
double ExtendedDimensionLength(double d);

} // namespace k207::detail
