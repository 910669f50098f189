// The round-trip test's expected model, written apart from the library: what comes back
// when a model is re-emitted, written and read again, and the comparison of the fields that
// are carried. It decides again, on purpose independently, what the writer refuses.
//
// What the command lines carry, and so what comes back (everything else is stamped from
// the reader's running state and not compared; IPNo is never written and reads as 0):
// - every kind: layer group and layer; the attribute bits (only bits 1..16, and z4 is
//   dropped when z5 is set); block references and refused degenerate entities vanish;
// - lines, circles, arcs: colour, line type, width; lines come back as free lines
//   (CrvNo 0) from S_EntAll, and as one "pl" block per polyline number, numbered 1, 2, ...
//   in ascending order after all other entities, from S_EntAllp;
// - points and marks: the point colour and the width; marks with the code and factor
//   substitutions;
// - texts: text line kind (outside 1..9 it is 0), "cc" code, character kind, font, the
//   four numbers and the string. A free-size text (kind 0) brings its sizes and colour
//   back; kinds 1..10 take sizes and colour from the reading model's Mojisyu table;
// - dimensions: the dimension's layers; the line with its colour, line type and width
//   and, since the bits are queued before "msg", the dimension's bits, which the reader
//   gives the pending line (the dimension and its text come back without bits); the
//   dimension's own colour, line type and width are those of its line; the text as a
//   text, kind 2; a blank text comes back as the line's length rounded to 1e-10 (the
//   length itself where the count of 1e-10 steps overflows a double);
// - solids: colour; the packed solid colour only with colour 10; the width only for
//   2-point solids and circular solids E; four-point solids that reduce to a triangle
//   come back as 3-point solids.
// Widths come back (clamped to 0..30000) only when the model had WidF set, else as 0.
// Generated values have at most 15 significant digits, so the numbers return exactly; the
// largest double, written as "1.79769313486232E308", comes back exactly as well. Values
// near it of more digits come back to 15 digits (ValuesNearTheLargestDouble).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/EveryKind.h"
#include <k207/JwwGaibu.h>

namespace k207::test {

// Appends `rec` to `records` as the next record of kind `yn`, in drawing order.
template <class T> void Add(TJGdata &g, int32_t yn, std::vector<T> &records, int32_t &n, T rec) {
    g.SetEntNo(yn, n);
    records.resize(static_cast<std::size_t>(n) + 1);
    records[static_cast<std::size_t>(n)] = std::move(rec);
    ++n;
}

inline constexpr double kZero = 1e-10;
inline bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < kZero && std::fabs(y1 - y2) < kZero;
}
inline bool Blank(TextView s) {
    return RemoveBlanks(s).empty();
}
inline int32_t Bits(int32_t a) {
    return (a & 16) != 0 ? (a & 23) : (a & 15);
}
inline int32_t Width(const TJGdata &src, int32_t w) {
    return src.WidF && w >= 0 && w <= 30000 ? w : 0;
}

// The attributes as they come back; fields that are not carried are zeroed.
inline TJwwEntAttr Carried(const TJGdata &src, const TJwwEntAttr &a, bool ltp, bool wid) {
    return TJwwEntAttr{
        0, a.LGrp, a.Lay, a.Col, ltp ? a.Ltp : 0, wid ? Width(src, a.Wid) : 0, Bits(a.Attr)};
}

inline bool ExpectedText(const TJGdata &src, const TJwwEntText &t, TJwwEntText &out) {
    if ((std::fabs(t.x2) <= kZero && std::fabs(t.y2) <= kZero) || Blank(t.st)) {
        return false;
    }
    out = t;
    out.att = Carried(src, t.att, false, false);
    out.no = t.no >= 0 && t.no <= 9 ? t.no : 0;
    out.cc = t.cc >= 0 && t.cc <= 8 ? t.cc : 0;
    if (t.cn != 0) { // the reading model's default character kinds
        out.mw = out.mh = 3.0;
        out.md = 0.0;
        out.att.Col = 2;
    }
    return true;
}

inline int32_t SolidColour(const TJwwEntAttr &a, int32_t color) {
    return a.Col == 10 && color >= 0 && color <= 0xFFFFFF ? color : 0;
}

// Adds the expected form of src's entity `e` to `want` (nothing when it is not written).
inline void AddExpected(TJGdata &want, const TJGdata &src, TJwwEntNo e, int32_t crvNo) {
    const auto i = static_cast<std::size_t>(e.no);
    switch (static_cast<KindNumber>(e.yn)) { // every kind, no default (-Wswitch)
    case kYnLine: {
        TJwwEntLine l = src.EntLine[i];
        if (!Coincide(l.x1, l.y1, l.x2, l.y2)) {
            l.att = Carried(src, l.att, true, true);
            l.CrvNo = crvNo;
            Add(want, kYnLine, want.EntLine, want.EntLineN, l);
        }
        break;
    }
    case kYnCirc: {
        TJwwEntCircle c = src.EntCirc[i];
        if (c.cr > kZero) {
            c.att = Carried(src, c.att, true, true);
            Add(want, kYnCirc, want.EntCirc, want.EntCircN, c);
        }
        break;
    }
    case kYnArc: {
        TJwwEntArc c = src.EntArc[i];
        if (c.cr > kZero && std::fabs(c.he) > kZero) {
            c.att = Carried(src, c.att, true, true);
            Add(want, kYnArc, want.EntArc, want.EntArcN, c);
        }
        break;
    }
    case kYnText: {
        TJwwEntText t;
        if (ExpectedText(src, src.EntText[i], t)) {
            Add(want, kYnText, want.EntText, want.EntTextN, t);
        }
        break;
    }
    case kYnPnt: {
        TJwwEntPnt p = src.EntPnt[i];
        p.att = Carried(src, p.att, false, true);
        Add(want, kYnPnt, want.EntPnt, want.EntPntN, p);
        break;
    }
    case kYnMark: {
        TJwwEntMark m = src.EntMark[i];
        m.att = Carried(src, m.att, false, true);
        m.bai = std::fabs(m.bai) <= kZero ? 1.0 : m.bai;
        m.cod = m.cod < -7 || m.cod > 11 ? -3 : m.cod;
        Add(want, kYnMark, want.EntMark, want.EntMarkN, m);
        break;
    }
    case kYnDim: {
        const TJwwEntDim &s = src.EntDim[i];
        TJwwEntDim d = s;
        const TJwwEntLine &l = s.lin;
        if (Coincide(l.x1, l.y1, l.x2, l.y2) ||
            (std::fabs(s.txt.x2) <= kZero && std::fabs(s.txt.y2) <= kZero)) {
            break;
        }
        d.lin.att = Carried(src, l.att, true, true);
        d.lin.att.LGrp = s.att.LGrp;
        d.lin.att.Lay = s.att.Lay;
        d.lin.att.Attr = Bits(s.att.Attr);
        d.att = d.lin.att;
        d.att.Attr = 0;
        TJwwEntText t = s.txt;
        if (Blank(t.st)) {
            const double len = PointDistance(l.x1, l.y1, l.x2, l.y2);
            const double steps = len / kZero;
            const bool offGrid = std::isinf(steps) && std::isfinite(len);
            t.st = FloatToText(offGrid ? len : std::trunc(steps + 0.5) * kZero);
        }
        t.att.LGrp = s.att.LGrp;
        t.att.Lay = s.att.Lay;
        ExpectedText(src, t, d.txt);
        d.txt.att.Attr = 0;
        Add(want, kYnDim, want.EntDim, want.EntDimN, d);
        break;
    }
    case kYnSld2: {
        TJwwEntSld2 s = src.EntSld2[i];
        if (!Coincide(s.x1, s.y1, s.x2, s.y2)) {
            s.Color = SolidColour(s.att, s.Color);
            s.att = Carried(src, s.att, false, true);
            Add(want, kYnSld2, want.EntSld2, want.EntSld2N, s);
        }
        break;
    }
    case kYnSld3: {
        TJwwEntSld3 s = src.EntSld3[i];
        if (!Coincide(s.x1, s.y1, s.x2, s.y2) && !Coincide(s.x2, s.y2, s.x3, s.y3) &&
            !Coincide(s.x3, s.y3, s.x1, s.y1)) {
            s.Color = SolidColour(s.att, s.Color);
            s.att = Carried(src, s.att, false, false);
            Add(want, kYnSld3, want.EntSld3, want.EntSld3N, s);
        }
        break;
    }
    case kYnSld4: {
        TJwwEntSld4 s = src.EntSld4[i];
        s.Color = SolidColour(s.att, s.Color);
        s.att = Carried(src, s.att, false, false);
        // Two coinciding corners make a triangle, or nothing when diagonal corners meet.
        const auto same = [&s](int i, int j) {
            const double x[] = {s.x1, s.x2, s.x3, s.x4};
            const double y[] = {s.y1, s.y2, s.y3, s.y4};
            return Coincide(x[i - 1], y[i - 1], x[j - 1], y[j - 1]);
        };
        TJwwEntSld3 t{s.att, s.Color, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
        if (same(1, 2)) {
            t = TJwwEntSld3{s.att, s.Color, s.x1, s.y1, s.x3, s.y3, s.x4, s.y4};
        } else if (same(3, 1) || (!same(4, 1) && !same(3, 2) && same(4, 2))) {
            break;
        } else if (!same(4, 1) && same(3, 2)) {
            t = TJwwEntSld3{s.att, s.Color, s.x1, s.y1, s.x2, s.y2, s.x4, s.y4};
        } else if (!same(4, 1) && !same(4, 3)) {
            Add(want, kYnSld4, want.EntSld4, want.EntSld4N, s);
            break;
        }
        if (!Coincide(t.x1, t.y1, t.x2, t.y2) && !Coincide(t.x2, t.y2, t.x3, t.y3) &&
            !Coincide(t.x3, t.y3, t.x1, t.y1)) {
            Add(want, kYnSld3, want.EntSld3, want.EntSld3N, t);
        }
        break;
    }
    case kYnSldC:
    case kYnSldE: {
        const bool isE = e.yn == kYnSldE;
        TJwwEntSldC s = isE ? src.EntSldE[i] : src.EntSldC[i];
        const bool code = isE ? (s.fl == 0 || s.fl == 100)
                              : (s.fl == 0 || s.fl == 5 || s.fl == 100 || s.fl == -1);
        if (s.cr > kZero && std::fabs(s.he) > kZero && code) {
            s.Color = SolidColour(s.att, s.Color);
            s.att = Carried(src, s.att, false, isE);
            if (isE) {
                Add(want, kYnSldE, want.EntSldE, want.EntSldEN, s);
            } else {
                Add(want, kYnSldC, want.EntSldC, want.EntSldCN, s);
            }
        }
        break;
    }
    case kYnSldO:
    case kYnSldG: {
        const bool o = e.yn == kYnSldO;
        TJwwEntSldD s = o ? src.EntSldO[i] : src.EntSldG[i];
        if (s.cr > kZero && s.ri > kZero && s.ri < s.cr - kZero && std::fabs(s.he) > kZero) {
            s.Color = SolidColour(s.att, s.Color);
            s.att = Carried(src, s.att, false, false);
            if (o) {
                Add(want, kYnSldO, want.EntSldO, want.EntSldON, s);
            } else {
                Add(want, kYnSldG, want.EntSldG, want.EntSldGN, s);
            }
        }
        break;
    }
    case kYnBlk:
        break; // block references are not written
    }
}

// ---- Comparison of the carried fields ----

#define SAME(field) (a.field == b.field)

inline bool SameAtt(const TJwwEntAttr &a, const TJwwEntAttr &b, bool ltp, bool wid) {
    return SAME(LGrp) && SAME(Lay) && SAME(Col) && SAME(Attr) && (!ltp || SAME(Ltp)) &&
           (!wid || SAME(Wid));
}

inline bool SameText(const TJwwEntText &a, const TJwwEntText &b) {
    return SameAtt(a.att, b.att, false, false) && SAME(no) && SAME(cc) && SAME(cn) && SAME(mw) &&
           SAME(mh) && SAME(md) && SAME(x1) && SAME(y1) && SAME(x2) && SAME(y2) && SAME(fo) &&
           SAME(st);
}

template <class T> bool SameSolidBase(const T &a, const T &b, bool wid) {
    return SameAtt(a.att, b.att, false, wid) && (a.att.Col != 10 || SAME(Color));
}

inline bool SameEntity(const TJGdata &want, const TJGdata &got, const TJwwEntNo &w,
                       const TJwwEntNo &g) {
    const auto wi = static_cast<std::size_t>(w.no);
    const auto gi = static_cast<std::size_t>(g.no);
    switch (static_cast<KindNumber>(w.yn)) { // every kind, no default (-Wswitch)
    case kYnLine: {
        const auto &a = want.EntLine[wi], &b = got.EntLine[gi];
        return SameAtt(a.att, b.att, true, true) && SAME(CrvNo) && SAME(x1) && SAME(y1) &&
               SAME(x2) && SAME(y2);
    }
    case kYnCirc: {
        const auto &a = want.EntCirc[wi], &b = got.EntCirc[gi];
        return SameAtt(a.att, b.att, true, true) && SAME(cx) && SAME(cy) && SAME(cr);
    }
    case kYnArc: {
        const auto &a = want.EntArc[wi], &b = got.EntArc[gi];
        return SameAtt(a.att, b.att, true, true) && SAME(cx) && SAME(cy) && SAME(cr) && SAME(sa) &&
               SAME(ea) && SAME(he) && SAME(ka);
    }
    case kYnText:
        return SameText(want.EntText[wi], got.EntText[gi]);
    case kYnPnt: {
        const auto &a = want.EntPnt[wi], &b = got.EntPnt[gi];
        return SameAtt(a.att, b.att, false, true) && SAME(px) && SAME(py);
    }
    case kYnMark: {
        const auto &a = want.EntMark[wi], &b = got.EntMark[gi];
        return SameAtt(a.att, b.att, false, true) && SAME(px) && SAME(py) && SAME(bai) &&
               SAME(ang) && SAME(cod);
    }
    case kYnDim: {
        const auto &a = want.EntDim[wi], &b = got.EntDim[gi];
        return SameAtt(a.att, b.att, true, true) && SameAtt(a.lin.att, b.lin.att, true, true) &&
               SAME(lin.CrvNo) && SAME(lin.x1) && SAME(lin.y1) && SAME(lin.x2) && SAME(lin.y2) &&
               SameText(a.txt, b.txt);
    }
    case kYnSld2: {
        const auto &a = want.EntSld2[wi], &b = got.EntSld2[gi];
        return SameSolidBase(a, b, true) && SAME(x1) && SAME(y1) && SAME(x2) && SAME(y2);
    }
    case kYnSld3: {
        const auto &a = want.EntSld3[wi], &b = got.EntSld3[gi];
        return SameSolidBase(a, b, false) && SAME(x1) && SAME(y1) && SAME(x2) && SAME(y2) &&
               SAME(x3) && SAME(y3);
    }
    case kYnSld4: {
        const auto &a = want.EntSld4[wi], &b = got.EntSld4[gi];
        return SameSolidBase(a, b, false) && SAME(x1) && SAME(y1) && SAME(x2) && SAME(y2) &&
               SAME(x3) && SAME(y3) && SAME(x4) && SAME(y4);
    }
    case kYnSldC:
    case kYnSldE: {
        const bool e = w.yn == kYnSldE;
        const auto &a = e ? want.EntSldE[wi] : want.EntSldC[wi];
        const auto &b = e ? got.EntSldE[gi] : got.EntSldC[gi];
        return SameSolidBase(a, b, e) && SAME(cx) && SAME(cy) && SAME(cr) && SAME(he) && SAME(ka) &&
               SAME(sa) && SAME(da) && SAME(fl);
    }
    case kYnSldO:
    case kYnSldG: {
        const bool o = w.yn == kYnSldO;
        const auto &a = o ? want.EntSldO[wi] : want.EntSldG[wi];
        const auto &b = o ? got.EntSldO[gi] : got.EntSldG[gi];
        return SameSolidBase(a, b, false) && SAME(cx) && SAME(cy) && SAME(cr) && SAME(he) &&
               SAME(ka) && SAME(sa) && SAME(da) && SAME(ri);
    }
    case kYnBlk:
        return false; // never written, so never expected
    }
    return false;
}

#undef SAME

// The first position where the models differ, or -1.
inline int32_t FirstDifference(const TJGdata &want, const TJGdata &got) {
    const int32_t n = std::min(want.EntN, got.EntN);
    for (int32_t p = 0; p < n; ++p) {
        const TJwwEntNo w = want.EntNo[static_cast<std::size_t>(p)];
        const TJwwEntNo g = got.EntNo[static_cast<std::size_t>(p)];
        if (w.yn != g.yn || !SameEntity(want, got, w, g)) {
            return p;
        }
    }
    return want.EntN == got.EntN ? -1 : n;
}

inline int32_t Kind(const TJGdata &g, int32_t p) {
    return p >= 0 && p < g.EntN ? g.EntNo[static_cast<std::size_t>(p)].yn : 0;
}

} // namespace k207::test
