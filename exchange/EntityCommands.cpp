// Entity commands: one host command line (three for a dimension) per entity, refused
// silently when the geometry is degenerate; polyline block markers and segment buffer.
// No entity command touches the attributes; the caller queues those first.
#include <algorithm>

#include "exchange/Drawable.h"
#include "exchange/WriterLine.h"
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {

using detail::AsciiLine;
using detail::Coincide;
using detail::IsBlankText;
using detail::IsNullVector;

// The text line keys by text line kind ("ch" for 0 and every kind outside 1..9).
std::string_view TextKey(int32_t no) {
    static constexpr std::string_view kKeys[10] = {"ch", "cv", "cs", "cr", "co",
                                                   "cp", "ct", "ck", "cz", "c2"};
    return kKeys[detail::TextLineKind(no)];
}

} // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (Coincide(x1, y1, x2, y2)) {
        return;
    }
    SendAscii(AsciiLine().Num(x1).Num(y1).Num(x2).Num(y2).View());
}

void TJGdata::S_PLineStart() {
    SendAscii("pl");
}

void TJGdata::S_PLineEnd() {
    SendAscii("#");
}

void TJGdata::S_PLine() {
    const int32_t n = std::min<int32_t>(t_PLineN, static_cast<int32_t>(t_PLine.size()));
    if (n <= 0) {
        return;
    }
    if (n == 1) {
        const TJwwPLine &p = t_PLine[0];
        S_Line(p.x1, p.y1, p.x2, p.y2);
        return;
    }
    S_PLineStart();
    for (int32_t i = 0; i < n; ++i) {
        const TJwwPLine &p = t_PLine[static_cast<std::size_t>(i)];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    S_PLineEnd();
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    if (t_PLineN < 0) {
        t_PLineN = 0;
    }
    ++t_PLineN;
    t_PLine.resize(static_cast<std::size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_Ten(double x, double y) {
    SendAscii(AsciiLine("pt").Num(x).Num(y).View());
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    SendAscii(AsciiLine("pt")
                  .Num(x)
                  .Num(y)
                  .Num(detail::MarkScale(bai))
                  .Num(ang)
                  .NumInt(detail::MarkCode(cod))
                  .View());
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (!detail::IsPositiveLength(r)) {
        return;
    }
    SendAscii(AsciiLine("ci").Num(x).Num(y).Num(r).View());
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (detail::ArcRefused(r, h)) {
        return;
    }
    SendAscii(AsciiLine("ci").Num(x).Num(y).Num(r).Num(sa).Num(ea).Num(h).Num(ka).View());
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, TextView m) {
    if (IsNullVector(x2, y2) || IsBlankText(m)) {
        return;
    }
    // The string follows an opening quote only, blanks and all.
    AsciiLine head(TextKey(no));
    head.Num(x1).Num(y1).Num(x2).Num(y2).Put(" \"");
    detail::SendJoined(t_MemN, t_Mem, head.View(), m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, TextView m) {
    if (Coincide(lx1, ly1, lx2, ly2) || IsNullVector(tx2, ty2)) {
        return;
    }
    SendAscii("msg");
    SendAscii(AsciiLine().Num(lx1).Num(ly1).Num(lx2).Num(ly2).View());
    AsciiLine head("cs");
    head.Num(tx1).Num(ty1).Num(tx2).Num(ty2).Put(" \"");
    if (!IsBlankText(m)) {
        detail::SendJoined(t_MemN, t_Mem, head.View(), m);
        return;
    }
    // No text of its own: the dimension shows its length, rounded to 1e-10.
    const double len = detail::DimensionLengthInDouble(lx1, ly1, lx2, ly2);
    char num[kFloatCharsMax];
    head.Put(std::string_view(num, FloatToChars(len, num)));
    SendAscii(head.View());
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (Coincide(x1, y1, x2, y2)) {
        return;
    }
    SendAscii(AsciiLine("sl").Num(x1).Num(y1).Num(x2).Num(y2).View());
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (detail::TriangleRefused(x1, y1, x2, y2, x3, y3)) {
        return;
    }
    SendAscii(AsciiLine("sl").Num(x1).Num(y1).Num(x2).Num(y2).Num(x3).Num(y3).View());
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    const detail::ReducedSolid s =
        detail::ReduceQuadrilateral({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4});
    if (s.corners == 4) {
        SendAscii(
            AsciiLine("sl").Num(x1).Num(y1).Num(x2).Num(y2).Num(x3).Num(y3).Num(x4).Num(y4).View());
    } else if (s.corners == 3) {
        const auto &t = s.triangle;
        S_Solid3(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
    }
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    if (detail::SolidCRefused(r, h, cod)) {
        return;
    }
    SendAscii(
        AsciiLine("sc").Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).NumInt(cod).View());
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    if (detail::SolidERefused(r, h, cod)) {
        return;
    }
    SendAscii(
        AsciiLine("se").Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).NumInt(cod).View());
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (detail::RingRefused(r, ri, h)) {
        return;
    }
    SendAscii(AsciiLine("so").Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Num(ri).View());
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (detail::RingRefused(r, ri, h)) {
        return;
    }
    SendAscii(AsciiLine("sg").Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Num(ri).View());
}

} // namespace k207
