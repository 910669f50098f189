// The entity commands written by hand: polyline block markers and the segment buffer, texts
// and dimensions (three lines), refused silently when the geometry is degenerate. The other
// kinds' commands are made from their lines (EntityLines.cpp). No entity command touches
// the attributes; the caller queues those first.
#include <algorithm>

#include "exchange/Drawable.h"
#include "exchange/EntityLines.h"
#include "exchange/WriterLine.h"
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {

using detail::AsciiLine;
using detail::IsBlankText;

// The text line key by text line kind ("ch" for 0 and every kind outside 1..9).
std::string_view TextKey(int32_t no) {
    return detail::EntityLine<kYnText>::keys[static_cast<std::size_t>(detail::TextLineKind(no))];
}

} // namespace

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

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, TextView m) {
    if (detail::TextRefused(x2, y2, m)) {
        return;
    }
    // The string follows an opening quote only, blanks and all.
    AsciiLine head(TextKey(no));
    head.Num(x1).Num(y1).Num(x2).Num(y2).Put(" \"");
    detail::SendJoined(t_MemN, t_Mem, head.View(), m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, TextView m) {
    if (detail::DimensionRefused(lx1, ly1, lx2, ly2, tx2, ty2)) {
        return;
    }
    SendAscii("msg");
    SendAscii(AsciiLine().Num(lx1).Num(ly1).Num(lx2).Num(ly2).View());
    AsciiLine head(detail::EntityLine<kYnDim>::key);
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

} // namespace k207
