// The reader's entity rules written by hand (the others are made from each kind's line,
// ReaderRules.h): texts and the dimensions they may make, the line with its polyline and
// dimension blocks, and the classification of "sl" solids by repeated points.
#include <cmath>

#include "exchange/AppendEntity.h"
#include "exchange/Drawable.h"
#include "exchange/ReaderRules.h"

namespace k207 {

namespace {

using detail::AppendEntity;
using detail::Int;
using detail::Num;
using Tokens = detail::Tokenizer;

struct Pt {
    double x;
    double y;
};

// Point k of a solid line: tokens 2k - 1 and 2k.
Pt PointAt(const Tokens &t, int32_t k) {
    return Pt{Num(t, 2 * k - 1), Num(t, 2 * k)};
}

// Points closer than the reader's own tolerance in both coordinates are one point to the
// solid classification (finer than the writer's; see exchange/Drawable.h).
bool Same(Pt a, Pt b) {
    return std::fabs(a.x - b.x) <= detail::kReadSolidTolerance &&
           std::fabs(a.y - b.y) <= detail::kReadSolidTolerance;
}

// A solid of kind Yn in the solid colour `color`, its values (the points' coordinates) in
// order.
template <int32_t Yn, class... V> void StoreSolid(TJGdata &g, int32_t color, V... values) {
    auto &r = AppendEntity<Yn>(g);
    r.Color = color;
    detail::StoreValues<Yn>(r, values...);
}

// A solid of two, three or four points, the points in order.
void AddSolid(TJGdata &g, int32_t color, Pt a, Pt b) {
    StoreSolid<kYnSld2>(g, color, a.x, a.y, b.x, b.y);
}
void AddSolid(TJGdata &g, int32_t color, Pt a, Pt b, Pt c) {
    StoreSolid<kYnSld3>(g, color, a.x, a.y, b.x, b.y, c.x, c.y);
}
void AddSolid(TJGdata &g, int32_t color, Pt a, Pt b, Pt c, Pt d) {
    StoreSolid<kYnSld4>(g, color, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

} // namespace

void TJGdata::LineRules::EndEntity(TJGdata &g, bool closeBlocks) {
    g.reader_.w_Attr = 0;
    g.reader_.w_IPNo = 0;
    if (closeBlocks) {
        g.reader_.w_CrvFl = false;
        g.reader_.w_DimFl = false;
    }
}

// A text stamped with the text settings in force (its sizes and colour from its character
// kind), then the line's four numbers and its string.
void TJGdata::LineRules::TextFields(TJGdata &g, TJwwEntText &r, int32_t no, const Tokens &t) {
    g.StampText(r, no);
    r.x1 = Num(t, 1);
    r.y1 = Num(t, 2);
    r.x2 = Num(t, 3);
    r.y2 = Num(t, 4);
    const bool undecodable = t.AppendText(5, 0, r.st); // r.st is empty in a fresh record
    // Written back, the text would carry the decoder's stand-ins in place of the host's own
    // characters (in its string or in its font's name), or "?" in place of those the code
    // page it is written in cannot hold: the caller must say so first. A text counts once,
    // as undecodable when it is both (its file may have been misread as a whole).
    if (undecodable || g.reader_.w_FontBad) {
        ++g.readReport_.undecodableTexts;
    } else if (g.reader_.ansiOut && (g.reader_.w_FontLost || !platform::AnsiEncodesAll(r.st))) {
        ++g.readReport_.unrepresentableTexts;
    }
}

// The pending line of the open block and this "cs" text make one dimension.
void TJGdata::LineRules::Dimension(TJGdata &g, const Tokens &t) {
    TJwwEntDim &r = AppendEntity<kYnDim>(g);
    r.lin = g.EntSunLine;
    r.lin.CrvNo = 0;
    g.SetEntAttr(r.txt.att);
    TextFields(g, r.txt, 2, t);
}

// no: the text line kind of the key, 0 ("ch") to 9 ("c2"); 2 is "cs".
void TJGdata::LineRules::TextLine(TJGdata &g, const Tokens &t, int32_t no) {
    if (g.reader_.w_DimFl && no == 2) {
        Dimension(g, t);
    } else {
        TJwwEntText &r = AppendEntity<kYnText>(g);
        TextFields(g, r, no, t);
    }
    EndEntity(g, true);
}

// Three points: a repeated point makes it a two-point solid (P1 = P3 is not looked for).
void TJGdata::LineRules::Solid3(TJGdata &g, const Tokens &t, int32_t) {
    const Pt p1 = PointAt(t, 1), p2 = PointAt(t, 2), p3 = PointAt(t, 3);
    if (Same(p1, p2)) {
        AddSolid(g, g.writer_.w_SlCol, p1, p3);
    } else if (Same(p2, p3)) {
        AddSolid(g, g.writer_.w_SlCol, p1, p2);
    } else {
        AddSolid(g, g.writer_.w_SlCol, p1, p2, p3);
    }
    EndEntity(g, true);
}

// Four points: the first test that holds decides how many distinct points remain.
void TJGdata::LineRules::Solid4(TJGdata &g, const Tokens &t, int32_t) {
    const Pt p1 = PointAt(t, 1), p2 = PointAt(t, 2), p3 = PointAt(t, 3), p4 = PointAt(t, 4);
    const int32_t col = g.writer_.w_SlCol;
    if (Same(p1, p2) && Same(p1, p3)) {
        AddSolid(g, col, p1, p4);
    } else if (Same(p2, p3) && Same(p2, p4)) {
        AddSolid(g, col, p1, p2);
    } else if (Same(p1, p2) && Same(p3, p4)) {
        AddSolid(g, col, p1, p3);
    } else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3)) {
        AddSolid(g, col, p1, p2, p3);
    } else if (Same(p3, p1) || Same(p3, p2)) {
        AddSolid(g, col, p1, p2, p4);
    } else if (Same(p2, p1)) {
        AddSolid(g, col, p1, p3, p4);
    } else {
        AddSolid(g, col, p1, p2, p3, p4);
    }
    EndEntity(g, true);
}

// Any other line of four tokens: the key itself is the first number. Inside an open
// dimension block it becomes the block's pending line instead of a record.
void TJGdata::LineRules::Line(TJGdata &g, const Tokens &t, int32_t) {
    if (g.reader_.w_DimFl) {
        TJwwEntLine &s = g.EntSunLine;
        g.SetEntAttr(s.att);
        s.CrvNo = 0;
        detail::ReadValues<kYnLine>(s, t);
    } else {
        TJwwEntLine &r = AppendEntity<kYnLine>(g);
        r.CrvNo = g.reader_.w_CrvFl ? g.reader_.w_CrvNo : 0;
        detail::ReadValues<kYnLine>(r, t);
    }
    EndEntity(g, false);
}

} // namespace k207
