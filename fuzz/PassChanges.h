// The two ways in which an entity may change between the first output of a pass and the
// output of the pass run again on it, each decided by a precise rule:
// - rounding at the tolerance: the writer refuses geometry within 1e-10 of degenerate, on
//   the values it holds, and writes them with 15 significant digits; re-read, the rounded
//   values may fall on the refusing side. Such an entity may be refused, a solid may lose
//   the corners that now coincide, or a mark's factor may be taken as null and written as
//   1, when every test that now refuses lies within one 15-digit rounding step of the
//   tolerance;
// - a cut after the code page: a text longer than 255 units whose surrogate pairs the code
//   page wrote as one "?" each may come back exactly 255 units long, and the next pass cuts
//   such a text to 255 columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"
#include <k207/JwwGaibu.h>

namespace k207::fuzz {

// One entity of a command file's entity lines: its line, or the three lines ("msg", the
// dimension line, the "cs" text) of a dimension; each with its CR LF.
inline std::vector<std::string_view> EntityUnits(std::string_view lines) {
    std::vector<std::string_view> units;
    while (!lines.empty()) {
        std::size_t end = 0;
        for (int k = lines.substr(0, 5) == "msg\r\n" ? 3 : 1; k > 0 && end < lines.size(); --k) {
            const std::size_t eol = lines.find("\r\n", end);
            end = eol == lines.npos ? lines.size() : eol + 2;
        }
        units.push_back(lines.substr(0, end));
        lines.remove_prefix(end);
    }
    return units;
}

// A written entity line as the next pass reads it: the key (empty for a line, whose first
// field is a number), the numbers that follow, and for a text line the string after ` "`.
struct WrittenLine {
    std::string_view key;
    std::vector<double> n;
    std::string_view text;
    bool hasText = false;
};

inline WrittenLine ParseWritten(std::string_view line) {
    WrittenLine w;
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
        line.remove_suffix(2);
    }
    if (const std::size_t q = line.find(" \""); q != line.npos) {
        w.text = line.substr(q + 2);
        w.hasText = true;
        line = line.substr(0, q);
    }
    bool first = true;
    while (!line.empty()) {
        const std::size_t sp = line.find(' ');
        const std::string_view field = line.substr(0, sp);
        const bool number =
            !field.empty() && field.find_first_not_of("0123456789.-+E") == field.npos;
        if (first && !number) {
            w.key = field;
        } else {
            w.n.push_back(TextToFloat(field));
        }
        first = false;
        line.remove_prefix(sp == line.npos ? line.size() : sp + 1);
    }
    return w;
}

// The step of the 15th significant digit of `v`: FloatToText moves a value by at most half
// of it. 0 for 0.
inline double RoundingStep(double v) {
    const double a = std::fabs(v);
    if (!(a > 0.0) || !std::isfinite(a)) {
        return 0.0;
    }
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (std::pow(10.0, e) > a) { // log10 may miss by one next to a power of ten
        --e;
    } else if (std::pow(10.0, e + 1) <= a) {
        ++e;
    }
    return std::pow(10.0, e - 14);
}

constexpr double kTolerance = 1e-10; // the writer's

// The writer's tests, each as "refuses now" and "is within one rounding step of the
// tolerance", so that the values before rounding may have passed it.
struct ToleranceTests {
    bool refused = false; // some test refuses the entity as re-read
    bool marginal = true; // every refusing test lies within one step of the tolerance

    void Test(bool refuses, bool withinStep) {
        refused = refused || refuses;
        marginal = marginal && (!refuses || withinStep);
    }
    // Two points coincide: both coordinate differences below the tolerance.
    void Distinct(double x1, double y1, double x2, double y2) {
        const double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
        Test(dx < kTolerance && dy < kTolerance,
             dx + std::max(RoundingStep(x1), RoundingStep(x2)) >= kTolerance ||
                 dy + std::max(RoundingStep(y1), RoundingStep(y2)) >= kTolerance);
    }
    // A vector is null: both components at most the tolerance.
    void NotNull(double x, double y) {
        Test(std::fabs(x) <= kTolerance && std::fabs(y) <= kTolerance,
             std::fabs(x) + RoundingStep(x) > kTolerance ||
                 std::fabs(y) + RoundingStep(y) > kTolerance);
    }
    // A length is positive: above the tolerance.
    void Positive(double v) { Test(!(v > kTolerance), v + RoundingStep(v) > kTolerance); }
    // A sweep or factor is not negligible: its magnitude above the tolerance.
    void NotNegligible(double v) { NotNull(v, 0.0); }
    // A ring's inner radius lies below the outer one by more than the tolerance.
    void Inside(double ri, double r) {
        Test(!(ri < r - kTolerance),
             (r - ri) + std::max(RoundingStep(r), RoundingStep(ri)) > kTolerance);
    }
    // Every pair of the points (x, y, x, y, ...) distinct.
    void DistinctPoints(const std::vector<double> &p) {
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            for (std::size_t j = i + 2; j + 1 < p.size(); j += 2) {
                Distinct(p[i], p[i + 1], p[j], p[j + 1]);
            }
        }
    }
};

// The writer's tolerance tests on the written entity `unit`, as the next pass reads it.
inline ToleranceTests TestWritten(std::string_view unit) {
    ToleranceTests t;
    if (unit.substr(0, 5) == "msg\r\n") {
        const std::size_t lineEnd = unit.find("\r\n", 5);
        if (lineEnd == unit.npos) {
            return t; // the writer queues a dimension's three lines together
        }
        const std::size_t second = lineEnd + 2;
        const WrittenLine line = ParseWritten(unit.substr(5, second - 5));
        const WrittenLine text = ParseWritten(unit.substr(second));
        if (line.n.size() == 4 && text.n.size() == 4) {
            t.Distinct(line.n[0], line.n[1], line.n[2], line.n[3]);
            t.NotNull(text.n[2], text.n[3]);
        }
        return t;
    }
    const WrittenLine w = ParseWritten(unit);
    const std::vector<double> &n = w.n;
    if (w.hasText && n.size() == 4) {
        t.NotNull(n[2], n[3]);
    } else if (w.key.empty() && n.size() == 4) {
        t.Distinct(n[0], n[1], n[2], n[3]);
    } else if (w.key == "ci" && (n.size() == 3 || n.size() == 7)) {
        t.Positive(n[2]);
        if (n.size() == 7) {
            t.NotNegligible(n[5]);
        }
    } else if (w.key == "sl") {
        t.DistinctPoints(n);
    } else if ((w.key == "sc" || w.key == "se") && n.size() == 8) {
        t.Positive(n[2]);
        t.NotNegligible(n[3]);
    } else if ((w.key == "so" || w.key == "sg") && n.size() == 8) {
        t.Positive(n[2]);
        t.Positive(n[7]);
        t.Inside(n[7], n[2]);
        t.NotNegligible(n[3]);
    }
    return t;
}

// Rounding at the tolerance, refused: the entity `unit` of one output is missing from the
// next.
inline bool MarginallyRefused(std::string_view unit) {
    const ToleranceTests t = TestWritten(unit);
    return t.refused && t.marginal;
}

// Rounding at the tolerance, reduced: the solid `before` comes back as `after`, a solid of
// some of its corners in their order, the first one kept.
inline bool MarginallyReduced(std::string_view before, std::string_view after) {
    const WrittenLine b = ParseWritten(before), a = ParseWritten(after);
    if (b.key != "sl" || a.key != "sl" || a.n.size() >= b.n.size() || a.n.size() < 4 ||
        a.n[0] != b.n[0] || a.n[1] != b.n[1]) {
        return false;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < b.n.size() && k < a.n.size(); i += 2) {
        if (b.n[i] == a.n[k] && b.n[i + 1] == a.n[k + 1]) {
            k += 2;
        }
    }
    return k == a.n.size() && MarginallyRefused(before);
}

// Rounding at the tolerance, a mark's factor: the mark `before` comes back as `after` with
// the factor 1 in place of one that is now null.
inline bool MarginalFactor(std::string_view before, std::string_view after) {
    const WrittenLine b = ParseWritten(before), a = ParseWritten(after);
    if (b.key != "pt" || a.key != "pt" || b.n.size() != 5 || a.n.size() != 5 || a.n[2] != 1.0 ||
        a.n[0] != b.n[0] || a.n[1] != b.n[1] || a.n[3] != b.n[3] || a.n[4] != b.n[4]) {
        return false;
    }
    ToleranceTests t;
    t.NotNegligible(b.n[2]);
    return t.refused && t.marginal;
}

// A cut after the code page: the text line `before` of an output in the ANSI code page
// held a string of exactly 255 units, and the text record `written` that it came from was
// longer, with a surrogate pair that the code page wrote as one "?"; `after` is the same
// line with the string cut to 255 columns.
inline bool CutAfterCodePage(std::string_view before, std::string_view after,
                             const TJGdata &written) {
    static constexpr std::string_view kTextKeys[] = {"ch", "cv", "cs", "cr", "co",
                                                     "cp", "ct", "ck", "cz", "c2"};
    const WrittenLine b = ParseWritten(before), a = ParseWritten(after);
    if (std::find(std::begin(kTextKeys), std::end(kTextKeys), b.key) == std::end(kTextKeys) ||
        before.find('\n') != before.size() - 1 || !b.hasText || !a.hasText ||
        before.substr(0, before.size() - b.text.size() - 2) !=
            after.substr(0, after.size() - a.text.size() - 2)) {
        return false; // not a text line (a dimension's text is never cut), or another one
    }
    using platform::TextEncoding;
    Text was, now;
    platform::DecodeAppend(b.text, TextEncoding::Ansi, was);
    platform::DecodeAppend(a.text, TextEncoding::Ansi, now);
    int32_t stop = 0;
    if (was.size() != 255 || now != LeftByWidth(was, 0, 255, stop)) {
        return false;
    }
    for (int32_t i = 0; i < written.EntTextN; ++i) {
        const Text &st = written.EntText[static_cast<std::size_t>(i)].st;
        std::size_t pairs = 0;
        for (std::size_t k = 0; k + 1 < st.size(); ++k) {
            if (SurrogateKind(st[k]) == 1 && SurrogateKind(st[k + 1]) == 2) {
                ++pairs;
                ++k;
            }
        }
        std::string encoded;
        platform::EncodeAnsiAppend(st, encoded);
        if (pairs > 0 && st.size() > 255 && encoded == b.text) {
            return true;
        }
    }
    return false;
}

} // namespace k207::fuzz
