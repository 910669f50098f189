// Drawing a frame around the selection with the exchange library's appenders.
#include "frame/Frame.h"

#include <algorithm>
#include <limits>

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

// Walks the drawing order; arcs count as their whole circle, texts by their base point.
Extent ExtentOf(const TJGdata& jg) {
    Extent e;
    for (int32_t p = 0; p < jg.EntN; ++p) {
        const TJwwEntNo n = jg.EntNo[static_cast<std::size_t>(p)];
        const auto i = static_cast<std::size_t>(n.no);
        switch (n.yn) {
        case kYnLine:
            e.Add(jg.EntLine[i].x1, jg.EntLine[i].y1);
            e.Add(jg.EntLine[i].x2, jg.EntLine[i].y2);
            break;
        case kYnCirc:
            e.AddCircle(jg.EntCirc[i].cx, jg.EntCirc[i].cy, jg.EntCirc[i].cr);
            break;
        case kYnArc:
            e.AddCircle(jg.EntArc[i].cx, jg.EntArc[i].cy, jg.EntArc[i].cr);
            break;
        case kYnText:
            e.Add(jg.EntText[i].x1, jg.EntText[i].y1);
            break;
        case kYnPnt:
            e.Add(jg.EntPnt[i].px, jg.EntPnt[i].py);
            break;
        case kYnMark:
            e.Add(jg.EntMark[i].px, jg.EntMark[i].py);
            break;
        case kYnDim:
            e.Add(jg.EntDim[i].lin.x1, jg.EntDim[i].lin.y1);
            e.Add(jg.EntDim[i].lin.x2, jg.EntDim[i].lin.y2);
            break;
        case kYnSld2:
            e.Add(jg.EntSld2[i].x1, jg.EntSld2[i].y1);
            e.Add(jg.EntSld2[i].x2, jg.EntSld2[i].y2);
            break;
        case kYnSld3:
            e.Add(jg.EntSld3[i].x1, jg.EntSld3[i].y1);
            e.Add(jg.EntSld3[i].x2, jg.EntSld3[i].y2);
            e.Add(jg.EntSld3[i].x3, jg.EntSld3[i].y3);
            break;
        case kYnSld4:
            e.Add(jg.EntSld4[i].x1, jg.EntSld4[i].y1);
            e.Add(jg.EntSld4[i].x2, jg.EntSld4[i].y2);
            e.Add(jg.EntSld4[i].x3, jg.EntSld4[i].y3);
            e.Add(jg.EntSld4[i].x4, jg.EntSld4[i].y4);
            break;
        case kYnSldC:
            e.AddCircle(jg.EntSldC[i].cx, jg.EntSldC[i].cy, jg.EntSldC[i].cr);
            break;
        case kYnSldE:
            e.AddCircle(jg.EntSldE[i].cx, jg.EntSldE[i].cy, jg.EntSldE[i].cr);
            break;
        case kYnSldO:
            e.AddCircle(jg.EntSldO[i].cx, jg.EntSldO[i].cy, jg.EntSldO[i].cr);
            break;
        case kYnSldG:
            e.AddCircle(jg.EntSldG[i].cx, jg.EntSldG[i].cy, jg.EntSldG[i].cr);
            break;
        default: // block references: their extent is not in the exchange file
            break;
        }
    }
    return e;
}

} // namespace

bool AddFrame(TJGdata& jg, double marginRatio) {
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
    if (!jg.OpenTempFile(path) || !AddFrame(jg, marginRatio)) {
        return false;
    }
    jg.S_Init();
    jg.SendMem(u"hd"); // the host deletes the selection, then draws what follows
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    return jg.SaveTempFile(path);
}

} // namespace frame
