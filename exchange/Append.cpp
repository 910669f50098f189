// Appending entities in memory: attribute setters that change the running state without
// queuing commands, the appenders written by hand (texts and dimensions; the other kinds'
// are made from their lines, EntityLines.cpp), and the public AppendRecord. An appender
// refuses exactly the degenerate input that the matching entity command would not write
// (both apply the rules of exchange/Drawable.h), so every stored record can be re-emitted.
#include <limits>

#include "exchange/AppendEntity.h"
#include "exchange/Drawable.h"
#include <k207/AppendRecord.h>
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using detail::IsBlankText;
using detail::WithAttr;

} // namespace

// ---- A record as it stands (<k207/AppendRecord.h>) ----

bool detail::AppendFreshRecord(TJGdata &jg, int32_t yn) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    bool appended = false;
    WithEntityKind(yn, [&](auto kind) {
        const int32_t count = jg.*kind.count;
        if (count >= 0 && count < kMax && jg.EntN >= 0 && jg.EntN < kMax) {
            AppendFresh<decltype(kind)::yn>(jg);
            appended = true;
        }
    });
    return appended;
}

// ---- Attribute setters: running state only, force flags untouched ----

void TJGdata::A_LGrp(int32_t lgrp) {
    writer_.w_LGrp = lgrp;
}

void TJGdata::A_Lay(int32_t lay) {
    writer_.w_Lay = lay;
}

void TJGdata::A_Col(int32_t col, int32_t mode) {
    if (mode == 1) {
        col = ConvCol(col);
    }
    writer_.w_Col = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) {
        ltp = ConvLtp(ltp);
    }
    writer_.w_Ltp = ltp;
}

void TJGdata::A_Wid(int32_t wid) {
    if (wid == -1) {
        wid = CurWid;
    }
    writer_.w_Wid = wid < 0 || wid > 30000 ? 0 : wid;
}

void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    PrepareMjs(mjs, mw, mh, md, col, mode);
    writer_.w_MjsW = mw;
    writer_.w_MjsH = mh;
    writer_.w_MjsD = md;
    writer_.w_MjsC = col;
    writer_.w_Mjs = mjs;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Mbs(int32_t mbs) {
    writer_.w_Mbs = mbs < 0 || mbs > 8 ? 0 : mbs;
}

void TJGdata::A_Font(TextView fnt) {
    writer_.w_Font = fnt.empty() || fnt == u"<>" ? CurFont : Text(fnt);
}

void TJGdata::A_PCol(int32_t col, int32_t mode) {
    if (mode == 1) {
        col = ConvCol(col);
    }
    writer_.w_PtCol = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_SCol(int32_t col) {
    writer_.w_SlCol = col < 0 || col > 0xFFFFFF ? 0 : col;
    aSCol = GetColorDisp(writer_.w_SlCol);
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
    const auto clamp = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
    writer_.w_SlCol = MakeRGB(clamp(r), clamp(g), clamp(b));
    aSCol = writer_.w_SlCol;
}

void TJGdata::A_Attr(int32_t att) {
    // z4 and z5 exclude each other in the host: z5 wins.
    reader_.w_Attr = (att & (1 | 2 | 4 | 16)) | ((att & 8) != 0 && (att & 16) == 0 ? 8 : 0);
}

// ---- Appenders stamped with the running state ----

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, TextView am) {
    if (detail::TextRefused(ax2, ay2, am)) {
        return;
    }
    TJwwEntText &r = detail::AppendEntity<kYnText>(*this);
    StampText(r, detail::TextLineKind(ano));
    r.x1 = ax1;
    r.y1 = ay1;
    r.x2 = ax2;
    r.y2 = ay2;
    r.st = Text(am);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, TextView m) {
    if (detail::DimensionRefused(lx1, ly1, lx2, ly2, tx2, ty2)) {
        return;
    }
    Text text =
        IsBlankText(m) ? FloatToText(detail::DimensionLengthExtended(lx1, ly1, lx2, ly2)) : Text(m);
    TJwwEntDim &r = detail::AppendEntity<kYnDim>(*this);
    SetEntAttr(r.lin.att);
    r.lin.CrvNo = 0;
    r.lin.x1 = lx1;
    r.lin.y1 = ly1;
    r.lin.x2 = lx2;
    r.lin.y2 = ly2;
    SetEntAttr(r.txt.att);
    StampText(r.txt, 2);
    r.txt.x1 = tx1;
    r.txt.y1 = ty1;
    r.txt.x2 = tx2;
    r.txt.y2 = ty2;
    r.txt.st = std::move(text);
}

// ---- Appenders with explicit attributes ----

void TJGdata::A_Text(const TJwwEntAttr &at, int32_t ano, double ax1, double ay1, double ax2,
                     double ay2, TextView am) {
    WithAttr(*this, at, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(const TJwwEntAttr &at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, TextView m) {
    const int32_t before = EntN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    if (EntN == before) {
        return;
    }
    TJwwEntDim &r = EntDim[static_cast<std::size_t>(EntDimN - 1)];
    r.att = at;
    r.lin.att = at;
    r.txt.att = at;
    // The text of a standard character kind keeps that kind's colour.
    if (detail::IsTableKind(r.txt.cn)) {
        r.txt.att.Col = Mojisyu[static_cast<std::size_t>(r.txt.cn)].mc;
    }
}

} // namespace k207
