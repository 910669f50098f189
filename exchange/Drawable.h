// What the host can draw: the one set of rules that the entity commands and the in-memory
// appenders both apply (each kind's line names its rule, exchange/EntityLines.h; texts and
// dimensions apply theirs by hand), so that an appender refuses exactly what its entity
// command would not write. The reader stores what the file holds unchecked.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "common/Extended.h"
#include <k207/JwwGaibu.h>

namespace k207::detail {

// The writer's tolerance. The reader's classification of "sl" solids by repeated points
// uses a finer one on purpose (kReadSolidTolerance, ReaderEntities.cpp): a solid read from
// the host keeps corners that the writer would take as one.
inline constexpr double kDrawTolerance = 1e-10;
inline constexpr double kReadSolidTolerance = 1e-12;

// Two points coincide when both coordinate differences are below the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < kDrawTolerance && std::fabs(y1 - y2) < kDrawTolerance;
}

// A value not above the tolerance in size: a flat arc, a null magnification.
inline bool Negligible(double v) {
    return std::fabs(v) <= kDrawTolerance;
}

// A vector is null when both components are negligible.
inline bool IsNullVector(double x, double y) {
    return Negligible(x) && Negligible(y);
}

// A length must be above the tolerance: zero, negative and NaN lengths are refused.
inline bool IsPositiveLength(double v) {
    return v > kDrawTolerance;
}

// True when RemoveBlanks would leave nothing (only U+0020, U+3000 and control codes),
// decided without building the cleaned text.
inline bool IsBlankText(TextView m) {
    for (char16_t c : m) {
        if (c != u' ' && c != u'\u3000' && c >= 0x20) {
            return false;
        }
    }
    return true;
}

// A text is refused when its direction vector is null or nothing is left of its string once
// the blanks are removed.
inline bool TextRefused(double x2, double y2, TextView m) {
    return IsNullVector(x2, y2) || IsBlankText(m);
}

// A dimension is refused, line and text together, when its line has no length or its text's
// direction vector is null. (A blank text is not refused: the length is written instead.)
inline bool DimensionRefused(double lx1, double ly1, double lx2, double ly2, double tx2,
                             double ty2) {
    return Coincide(lx1, ly1, lx2, ly2) || IsNullVector(tx2, ty2);
}

// The text line kind the host knows, 0 ("ch") to 9 ("c2"); any other value is 0.
inline int32_t TextLineKind(int32_t no) {
    return no >= 0 && no <= 9 ? no : 0;
}

// A mark code outside -7..11 becomes -3; a negligible magnification becomes 1.
inline int32_t MarkCode(int32_t cod) {
    return cod < -7 || cod > 11 ? -3 : cod;
}
inline double MarkScale(double bai) {
    return Negligible(bai) ? 1.0 : bai;
}

// An arc needs a radius and a shape value that is not negligible. (The appender stores a
// flat arc with he = 1 instead of refusing it: the one difference from the entity command.)
inline bool ArcRefused(double r, double h) {
    return !IsPositiveLength(r) || Negligible(h);
}

// The circular solids: "sc" takes the codes 0, 5, 100 and -1; "se" only 0 and 100.
inline bool SolidCRefused(double r, double h, int32_t cod) {
    return ArcRefused(r, h) || (cod != 0 && cod != 5 && cod != 100 && cod != -1);
}
inline bool SolidERefused(double r, double h, int32_t cod) {
    return ArcRefused(r, h) || (cod != 0 && cod != 100);
}

// The ring solids ("so", "sg"): the inner radius must be a length below the outer one.
inline bool RingRefused(double r, double ri, double h) {
    return !IsPositiveLength(r) || !IsPositiveLength(ri) || !(ri < r - kDrawTolerance) ||
           Negligible(h);
}

// A triangle is refused when any two of its corners coincide.
inline bool TriangleRefused(double x1, double y1, double x2, double y2, double x3, double y3) {
    return Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1);
}

// One corner of a solid.
struct Corner {
    double x;
    double y;
};

inline bool Coincide(Corner a, Corner b) {
    return Coincide(a.x, a.y, b.x, b.y);
}

// What is left of a quadrilateral solid: all four corners, a triangle, or nothing.
struct ReducedSolid {
    int corners;                    // 4, 3 or 0
    std::array<Corner, 3> triangle; // when `corners` is 3
};

// A quadrilateral with repeated corners is the triangle it really is, or nothing when the
// repeats are diagonal; the first rule that applies decides.
inline ReducedSolid ReduceQuadrilateral(Corner p1, Corner p2, Corner p3, Corner p4) {
    if (Coincide(p1, p2)) {
        return {3, {p1, p3, p4}};
    }
    if (Coincide(p3, p1)) {
        return {0, {}};
    }
    if (Coincide(p4, p1)) {
        return {3, {p1, p2, p3}};
    }
    if (Coincide(p3, p2)) {
        return {3, {p1, p2, p4}};
    }
    if (Coincide(p4, p2)) {
        return {0, {}};
    }
    if (Coincide(p4, p3)) {
        return {3, {p1, p2, p3}};
    }
    return {4, {}};
}

// A quadrilateral is refused when nothing is left of it, or the triangle that is left has
// two corners that coincide.
inline bool QuadrilateralRefused(Corner p1, Corner p2, Corner p3, Corner p4) {
    const ReducedSolid s = ReduceQuadrilateral(p1, p2, p3, p4);
    const auto &t = s.triangle;
    return s.corners == 0 ||
           (s.corners == 3 && TriangleRefused(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y));
}

// Kinds 1 to 10 are entries of the host's table of character kinds; 0 is free size, and
// every other value is taken as free size too.
inline bool IsTableKind(int32_t cn) {
    return cn >= 1 && cn <= 10;
}

// The text of a blank dimension: the length of its line on a 1e-10 grid. The two writers of
// it round differently, and each must stay as it is, for they give different texts for some
// lengths: S_Dim computes trunc(d / 1e-10 + 0.5) x 1e-10 in double arithmetic
// (DimensionLengthInDouble), A_Dim the same steps in the extended format that
// common/Extended.cpp emulates (DimensionLengthExtended). Where the count of steps
// overflows a double (lengths above about 1.8e298) the double form gives the length itself,
// which is what the extended form gives there too: the grid is far below the length's own
// precision, and the steps would otherwise read "INF".
inline double DimensionLengthInDouble(double lx1, double ly1, double lx2, double ly2) {
    const double d = PointDistance(lx1, ly1, lx2, ly2);
    const double steps = d / kDrawTolerance;
    if (std::isinf(steps) && std::isfinite(d)) {
        return d;
    }
    return std::trunc(steps + 0.5) * kDrawTolerance;
}
inline double DimensionLengthExtended(double lx1, double ly1, double lx2, double ly2) {
    return ExtendedDimensionLength(PointDistance(lx1, ly1, lx2, ly2));
}

} // namespace k207::detail
