// The numbers of a command file as the fuzz targets check them, computed apart from the
// library's own conversions: a value rounded to the 15 significant digits that the writer
// keeps, and a written number read with std::from_chars.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace k207::fuzz {

// x rounded to 15 significant digits, half away from zero on its exact binary value: the
// value that the writer's text of x stands for. Beyond the largest double (the text
// 1.79769313486232E308) it is the largest double, as the reader takes that text.
inline double Round15(double x) {
    static char buf[1100];
    std::snprintf(buf, sizeof buf, "%.800e", std::fabs(x)); // exact: d.ddd...e+XX
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const bool up = buf[16] >= '5';
    int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    if (up) {
        int k = 14;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') {
            digits[static_cast<std::size_t>(k--)] = '0';
        }
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp10;
        } else {
            ++digits[static_cast<std::size_t>(k)];
        }
    }
    const std::string text = digits + "e" + std::to_string(exp10 - 14);
    double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v)) {
        v = std::numeric_limits<double>::max();
    }
    return std::signbit(x) ? -v : v;
}

// A number field of a written line, read with std::from_chars: what the next pass should
// read from it. A text beyond the double range (only 1.79769313486232E308 is written so)
// gives the largest double, as Round15 does; a field that is no number gives NaN.
inline double ReadWrittenNumber(std::string_view field) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double v = 0.0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || r.ptr != field.data() + field.size()) {
        return kNaN;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars keeps no value here; strtod tells overflow from underflow.
        const double s = std::strtod(std::string(field).c_str(), nullptr);
        return std::isinf(s) ? std::copysign(std::numeric_limits<double>::max(), s) : s;
    }
    return r.ec == std::errc() ? v : kNaN;
}

} // namespace k207::fuzz
