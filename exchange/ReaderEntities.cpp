// The reader's entity rules: one record and one drawing-order entry per entity line,
// dimension and polyline blocks, and the classification of "sl" solids by repeated points.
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

void AddSolid2(TJGdata &g, int32_t color, Pt a, Pt b) {
    TJwwEntSld2 &r = AppendEntity<kYnSld2>(g);
    r.Color = color;
    r.x1 = a.x;
    r.y1 = a.y;
    r.x2 = b.x;
    r.y2 = b.y;
}

void AddSolid3(TJGdata &g, int32_t color, Pt a, Pt b, Pt c) {
    TJwwEntSld3 &r = AppendEntity<kYnSld3>(g);
    r.Color = color;
    r.x1 = a.x;
    r.y1 = a.y;
    r.x2 = b.x;
    r.y2 = b.y;
    r.x3 = c.x;
    r.y3 = c.y;
}

void AddSolid4(TJGdata &g, int32_t color, Pt a, Pt b, Pt c, Pt d) {
    TJwwEntSld4 &r = AppendEntity<kYnSld4>(g);
    r.Color = color;
    r.x1 = a.x;
    r.y1 = a.y;
    r.x2 = b.x;
    r.y2 = b.y;
    r.x3 = c.x;
    r.y3 = c.y;
    r.x4 = d.x;
    r.y4 = d.y;
}

template <class T> void CircularFields(T &r, int32_t color, const Tokens &t) {
    r.Color = color;
    r.cx = Num(t, 1);
    r.cy = Num(t, 2);
    r.cr = Num(t, 3);
    r.he = Num(t, 4);
    r.ka = Num(t, 5);
    r.sa = Num(t, 6);
    r.da = Num(t, 7);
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

void TJGdata::LineRules::Circle(TJGdata &g, const Tokens &t, int32_t) {
    TJwwEntCircle &r = AppendEntity<kYnCirc>(g);
    r.cx = Num(t, 1);
    r.cy = Num(t, 2);
    r.cr = Num(t, 3);
    EndEntity(g, true);
}

void TJGdata::LineRules::Arc(TJGdata &g, const Tokens &t, int32_t) {
    TJwwEntArc &r = AppendEntity<kYnArc>(g);
    r.cx = Num(t, 1);
    r.cy = Num(t, 2);
    r.cr = Num(t, 3);
    r.sa = Num(t, 4);
    r.ea = Num(t, 5);
    r.he = Num(t, 6);
    r.ka = Num(t, 7);
    EndEntity(g, true);
}

// A text stamped with the text settings in force (its sizes and colour from its character
// kind), then the line's four numbers and its string.
void TJGdata::LineRules::TextFields(const TJGdata &g, TJwwEntText &r, int32_t no, const Tokens &t) {
    g.StampText(r, no);
    r.x1 = Num(t, 1);
    r.y1 = Num(t, 2);
    r.x2 = Num(t, 3);
    r.y2 = Num(t, 4);
    t.AppendText(5, 0, r.st); // r.st is empty in a fresh record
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

void TJGdata::LineRules::Point(TJGdata &g, const Tokens &t, int32_t) {
    TJwwEntPnt &r = AppendEntity<kYnPnt>(g);
    r.att.Col = g.writer_.w_PtCol;
    r.px = Num(t, 1);
    r.py = Num(t, 2);
    EndEntity(g, true);
}

void TJGdata::LineRules::Mark(TJGdata &g, const Tokens &t, int32_t) {
    TJwwEntMark &r = AppendEntity<kYnMark>(g);
    r.att.Col = g.writer_.w_PtCol;
    r.px = Num(t, 1);
    r.py = Num(t, 2);
    r.bai = Num(t, 3);
    r.ang = Num(t, 4);
    r.cod = Int(t, 5);
    EndEntity(g, true);
}

void TJGdata::LineRules::Block(TJGdata &g, const Tokens &t, int32_t) {
    TJwwEntBlk &r = AppendEntity<kYnBlk>(g);
    r.px = Num(t, 1);
    r.py = Num(t, 2);
    t.AppendText(3, 0, r.nam);
    EndEntity(g, true);
}

void TJGdata::LineRules::Solid2(TJGdata &g, const Tokens &t, int32_t) {
    AddSolid2(g, g.writer_.w_SlCol, PointAt(t, 1), PointAt(t, 2));
    EndEntity(g, true);
}

// Three points: a repeated point makes it a two-point solid (P1 = P3 is not looked for).
void TJGdata::LineRules::Solid3(TJGdata &g, const Tokens &t, int32_t) {
    const Pt p1 = PointAt(t, 1), p2 = PointAt(t, 2), p3 = PointAt(t, 3);
    if (Same(p1, p2)) {
        AddSolid2(g, g.writer_.w_SlCol, p1, p3);
    } else if (Same(p2, p3)) {
        AddSolid2(g, g.writer_.w_SlCol, p1, p2);
    } else {
        AddSolid3(g, g.writer_.w_SlCol, p1, p2, p3);
    }
    EndEntity(g, true);
}

// Four points: the first test that holds decides how many distinct points remain.
void TJGdata::LineRules::Solid4(TJGdata &g, const Tokens &t, int32_t) {
    const Pt p1 = PointAt(t, 1), p2 = PointAt(t, 2), p3 = PointAt(t, 3), p4 = PointAt(t, 4);
    const int32_t col = g.writer_.w_SlCol;
    if (Same(p1, p2) && Same(p1, p3)) {
        AddSolid2(g, col, p1, p4);
    } else if (Same(p2, p3) && Same(p2, p4)) {
        AddSolid2(g, col, p1, p2);
    } else if (Same(p1, p2) && Same(p3, p4)) {
        AddSolid2(g, col, p1, p3);
    } else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3)) {
        AddSolid3(g, col, p1, p2, p3);
    } else if (Same(p3, p1) || Same(p3, p2)) {
        AddSolid3(g, col, p1, p2, p4);
    } else if (Same(p2, p1)) {
        AddSolid3(g, col, p1, p3, p4);
    } else {
        AddSolid4(g, col, p1, p2, p3, p4);
    }
    EndEntity(g, true);
}

// yn: kSldC ("sc") or kSldE ("se"); the last value is an integer code.
void TJGdata::LineRules::SolidC(TJGdata &g, const Tokens &t, int32_t yn) {
    const bool c = yn == kYnSldC;
    TJwwEntSldC &r = c ? AppendEntity<kYnSldC>(g) : AppendEntity<kYnSldE>(g);
    CircularFields(r, g.writer_.w_SlCol, t);
    r.fl = Int(t, 8);
    EndEntity(g, true);
}

// yn: kSldO ("so") or kSldG ("sg"); the last value is the inner radius.
void TJGdata::LineRules::SolidD(TJGdata &g, const Tokens &t, int32_t yn) {
    const bool o = yn == kYnSldO;
    TJwwEntSldD &r = o ? AppendEntity<kYnSldO>(g) : AppendEntity<kYnSldG>(g);
    CircularFields(r, g.writer_.w_SlCol, t);
    r.ri = Num(t, 8);
    EndEntity(g, true);
}

// Any other line of four tokens: the key itself is the first number. Inside an open
// dimension block it becomes the block's pending line instead of a record.
void TJGdata::LineRules::Line(TJGdata &g, const Tokens &t, int32_t) {
    if (g.reader_.w_DimFl) {
        TJwwEntLine &s = g.EntSunLine;
        g.SetEntAttr(s.att);
        s.CrvNo = 0;
        s.x1 = Num(t, 0);
        s.y1 = Num(t, 1);
        s.x2 = Num(t, 2);
        s.y2 = Num(t, 3);
    } else {
        TJwwEntLine &r = AppendEntity<kYnLine>(g);
        r.CrvNo = g.reader_.w_CrvFl ? g.reader_.w_CrvNo : 0;
        r.x1 = Num(t, 0);
        r.y1 = Num(t, 1);
        r.x2 = Num(t, 2);
        r.y2 = Num(t, 3);
    }
    EndEntity(g, false);
}

} // namespace k207
