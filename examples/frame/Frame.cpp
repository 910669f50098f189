// Drawing a frame around the selection with the exchange library's appenders.
#include "frame/Frame.h"

#include <algorithm>
#include <limits>

#include <k207/ForEachEntity.h>

namespace frame {
namespace {

using namespace k207;

struct Extent {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();

    void Add(double x, double y) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    void AddCircle(double cx, double cy, double r) {
        Add(cx - r, cy - r);
        Add(cx + r, cy + r);
    }
    bool Empty() const { return x1 > x2; }
};

// The extent of one record; arcs count as their whole circle, texts by their base point.
void Add(Extent &e, const TJwwEntLine &r) {
    e.Add(r.x1, r.y1);
    e.Add(r.x2, r.y2);
}
void Add(Extent &e, const TJwwEntCircle &r) {
    e.AddCircle(r.cx, r.cy, r.cr);
}
void Add(Extent &e, const TJwwEntArc &r) {
    e.AddCircle(r.cx, r.cy, r.cr);
}
void Add(Extent &e, const TJwwEntText &r) {
    e.Add(r.x1, r.y1);
}
void Add(Extent &e, const TJwwEntPnt &r) {
    e.Add(r.px, r.py);
}
void Add(Extent &e, const TJwwEntMark &r) {
    e.Add(r.px, r.py);
}
void Add(Extent &e, const TJwwEntDim &r) {
    Add(e, r.lin);
}
void Add(Extent &, const TJwwEntBlk &) {} // a block's extent is not in the exchange file
void Add(Extent &e, const TJwwEntSld2 &r) {
    e.Add(r.x1, r.y1);
    e.Add(r.x2, r.y2);
}
void Add(Extent &e, const TJwwEntSld3 &r) {
    e.Add(r.x1, r.y1);
    e.Add(r.x2, r.y2);
    e.Add(r.x3, r.y3);
}
void Add(Extent &e, const TJwwEntSld4 &r) {
    e.Add(r.x1, r.y1);
    e.Add(r.x2, r.y2);
    e.Add(r.x3, r.y3);
    e.Add(r.x4, r.y4);
}
void Add(Extent &e, const TJwwEntSldC &r) {
    e.AddCircle(r.cx, r.cy, r.cr);
}
void Add(Extent &e, const TJwwEntSldD &r) {
    e.AddCircle(r.cx, r.cy, r.cr);
}

Extent ExtentOf(const TJGdata &jg) {
    Extent e;
    ForEachEntity(jg, [&e](const TJwwEntNo &, const auto &record) { Add(e, record); });
    return e;
}

} // namespace

bool AddFrame(TJGdata &jg, double marginRatio) {
    const Extent e = ExtentOf(jg);
    if (e.Empty()) {
        return false;
    }
    const double margin = std::max(1.0, marginRatio * std::max(e.x2 - e.x1, e.y2 - e.y1));
    const double x1 = e.x1 - margin;
    const double y1 = e.y1 - margin;
    const double x2 = e.x2 + margin;
    const double y2 = e.y2 + margin;

    // The running state was left by the reader; stamp the frame with the host's settings.
    jg.A_LGrp(jg.CurLGrp);
    jg.A_Lay(jg.CurLay);
    jg.A_Col(jg.CurCol, 0);
    jg.A_Ltp(jg.CurLtp, 0);
    jg.A_Wid(-1);
    jg.A_Attr(0);
    jg.A_Line(x1, y1, x2, y1);
    jg.A_Line(x2, y1, x2, y2);
    jg.A_Line(x2, y2, x1, y2);
    jg.A_Line(x1, y2, x1, y1);
    return true;
}

bool FrameExchangeFile(std::u16string_view path, double marginRatio) {
    TJGdata jg;
    if (!jg.OpenTempFile(path)) {
        return false;
    }
    // Always right after reading: the reader leaves its attribute state where the writer
    // remembers the last command of each kind, and without this reset the write-back would
    // leave out the colour, line type ... commands that match the file's last ones.
    jg.S_Init();
    if (!AddFrame(jg, marginRatio)) {
        return false;
    }
    jg.SendMem(u"hd"); // the host deletes the selection, then draws what follows
    // Every entity again, the frame included; the walk ends on the host's layer group and
    // layer. A held Esc empties the list: written as it is, it changes nothing.
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    return jg.SaveTempFile(path);
}

} // namespace frame
