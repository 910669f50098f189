// Re-emitting the stored drawing: every entity in drawing order gets its attribute
// commands (change tracking keeps them short) and its entity command. Overrides of -1
// leave each entity its own value. Esc, polled every 100 entities, throws the list away.
#include <algorithm>
#include <array>
#include <vector>

#include "exchange/EntityLines.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {

// The keyboard is polled before the entries 0, 100, 200, ... only.
constexpr int32_t kEscEvery = 100;

// Room for the command lines of `entities` entities: a typical drawing takes about 46 bytes
// and 1.2 to 1.4 lines per entity (more where attributes change often), so two lines are
// reserved. Reserved but untouched memory costs nothing, and the list then needs no copying
// while it grows: a copy would hold the old and the new line index at once.
void ReserveFor(CommandList &list, int32_t entities, int32_t polylineLines = 0) {
    if (entities > 0) {
        const auto n = static_cast<std::size_t>(entities);
        // Grouped polylines add a "pl" and a "#" line to every few lines.
        const auto grouped = static_cast<std::size_t>(std::max(polylineLines, 0));
        list.Reserve(n * 48 + grouped * 2, 2 * n + grouped / 2);
    }
}

// The record at `no`, or nullptr when an order-list entry names none (a broken
// invariant must not crash the walk: the entry is skipped).
template <class T> const T *At(const std::vector<T> &records, int32_t count, int32_t no) {
    if (no < 0 || no >= count || static_cast<std::size_t>(no) >= records.size()) {
        return nullptr;
    }
    return &records[static_cast<std::size_t>(no)];
}

int32_t Pick(int32_t over, int32_t own) {
    return over != -1 ? over : own;
}

int32_t PickLayer(int32_t over, int32_t own) {
    return over >= 0 && over <= 15 ? over : own;
}

// The eight overrides of S_EntAll / S_EntAllp, by name; each emitter reads the ones its kind
// honours.
struct Overrides {
    int32_t lgrp;     // a1: layer group when 0..15
    int32_t lay;      // a2: layer when 0..15
    int32_t col;      // a3: colour (point colour; solid colour selector), -1 none
    int32_t ltp;      // a4: line type, -1 none
    int32_t wid;      // a5: width, -1 none
    int32_t textCol;  // a6: text colour (written as free size), -1 none
    int32_t cc;       // a7: "cc" code, -1 none
    int32_t solidCol; // a8: solid colour value, used when col is 10
};

void Layers(TJGdata &g, const TJwwEntAttr &att, const Overrides &o) {
    g.S_LGrp(PickLayer(o.lgrp, att.LGrp));
    g.S_Lay(PickLayer(o.lay, att.Lay));
}

void LineAttrs(TJGdata &g, const TJwwEntAttr &att, const Overrides &o) {
    g.S_Col(Pick(o.col, att.Col), 0);
    g.S_Ltp(Pick(o.ltp, att.Ltp), 0);
    g.S_Wid(Pick(o.wid, att.Wid));
}

// Character kind, "cc" code and font of a text; a text colour override turns the text
// into a free-size text with its own stored sizes.
void TextAttrs(TJGdata &g, const TJwwEntText &t, const Overrides &o) {
    if (o.textCol == -1) {
        g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    } else {
        g.S_Mjs(0, t.mw, t.mh, t.md, o.textCol, 0);
    }
    g.S_Mbs(Pick(o.cc, t.cc));
    g.S_Font(t.fo);
}

// Colour of a solid: its own packed colour when its colour is 10, else a plain colour.
void SolidColour(TJGdata &g, const TJwwEntAttr &att, int32_t color, const Overrides &o) {
    if (o.col == -1) {
        if (att.Col == 10) {
            g.S_SCol(color);
        } else {
            g.S_Col(att.Col, 0);
        }
    } else if (o.col == 10) {
        g.S_SCol(o.solidCol);
    } else {
        g.S_Col(o.col, 0);
    }
}

// Queues the attribute bits of an entity, then its entity command. The host gives the
// bits it has read to the next entity line, so the bits of an entity that its command
// refuses are taken back: they must not fall on the entity after it.
template <class Command> void BitsThen(TJGdata &g, int32_t bits, Command command) {
    const int32_t before = g.t_MemN;
    g.S_Attr(bits);
    const int32_t afterBits = g.t_MemN;
    command();
    if (g.t_MemN == afterBits && afterBits != before) {
        g.t_MemN = before;
        g.t_Mem.Truncate(before);
    }
}

struct CurveLine {
    int32_t crv; // polyline number, the sort key
    int32_t pos; // position in the order list
};

// Stable LSD radix sort of the polyline lines by polyline number: linear in their count,
// drawing order kept within each polyline.
void SortByCurve(std::vector<CurveLine> &items) {
    // The reader numbers polylines in drawing order, so a model read from a file is
    // already in order: one look settles that.
    if (std::is_sorted(items.begin(), items.end(),
                       [](const CurveLine &a, const CurveLine &b) { return a.crv < b.crv; })) {
        return;
    }
    std::vector<CurveLine> buffer(items.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const CurveLine &it : items) {
            ++start[((static_cast<uint32_t>(it.crv) >> shift) & 0xFF) + 1];
        }
        if (start[((static_cast<uint32_t>(items[0].crv) >> shift) & 0xFF) + 1] == items.size()) {
            continue; // every key has the same digit here
        }
        for (std::size_t d = 1; d < start.size(); ++d) {
            start[d] += start[d - 1];
        }
        for (const CurveLine &it : items) {
            buffer[start[(static_cast<uint32_t>(it.crv) >> shift) & 0xFF]++] = it;
        }
        items.swap(buffer);
    }
}

// ---- One emitter per kind ----

using detail::Family;

// A kind written as its line's description says: its family's attribute commands, then its
// bits and its entity command.
template <int32_t Yn, class R> void EmitDescribed(TJGdata &g, const R &r, const Overrides &o) {
    constexpr Family family = detail::EntityLine<Yn>::family;
    Layers(g, r.att, o);
    if constexpr (family == Family::LinesAndCurves) {
        LineAttrs(g, r.att, o);
    } else if constexpr (family == Family::Points) {
        g.S_PCol(Pick(o.col, r.att.Col), 0);
        g.S_Wid(Pick(o.wid, r.att.Wid));
    } else {
        SolidColour(g, r.att, r.Color, o);
        if constexpr (family == Family::WideSolids) {
            g.S_Wid(Pick(o.wid, r.att.Wid));
        }
    }
    BitsThen(g, r.att.Attr, [&] {
        detail::WithValues<Yn>(
            r, [&](const auto &...values) { (g.*detail::EntityLine<Yn>::command)(values...); });
    });
}

// By hand: a text, and a dimension with its line and its text.
void EmitText(TJGdata &g, const TJwwEntText &t, const Overrides &o) {
    Layers(g, t.att, o);
    TextAttrs(g, t, o);
    BitsThen(g, t.att.Attr, [&] { g.S_Text(t.no, t.x1, t.y1, t.x2, t.y2, t.st); });
}

void EmitDimension(TJGdata &g, const TJwwEntDim &d, const Overrides &o) {
    // Layers and bits are the dimension's own; line and text attributes those of its parts.
    Layers(g, d.att, o);
    LineAttrs(g, d.lin.att, o);
    TextAttrs(g, d.txt, o);
    BitsThen(g, d.att.Attr, [&] {
        g.S_Dim(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2, d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2,
                d.txt.st);
    });
}

template <int32_t Yn, class R> void Emit(TJGdata &g, const R &r, const Overrides &o) {
    constexpr Family family = detail::EntityLine<Yn>::family;
    if constexpr (family == Family::Texts) {
        EmitText(g, r, o);
    } else if constexpr (family == Family::Dimensions) {
        EmitDimension(g, r, o);
    } else if constexpr (family != Family::Unwritten) { // block references are not written
        EmitDescribed<Yn>(g, r, o);
    }
}

// The commands of the order-list entry (yn, no); nothing for a kind the table of kinds does
// not know or an index that names no record.
void EmitEntity(TJGdata &g, int32_t yn, int32_t no, const Overrides &o) {
    WithEntityKind(yn, [&](auto kind) {
        if (const auto *record = At(g.*kind.records, g.*kind.count, no)) {
            Emit<decltype(kind)::yn>(g, *record, o);
        }
    });
}

// One line of a polyline: "pl" before the first line of a block, "#" after the line
// whose next line (a position in the order list, -1 for none) is not of the same block.
// `crv` is the polyline number of the open block (0 for none).
void EmitPolylineLine(TJGdata &g, int32_t no, int32_t next, int32_t &crv, const Overrides &o) {
    const TJwwEntLine *l = At(g.EntLine, g.EntLineN, no);
    if (l == nullptr) {
        return;
    }
    Layers(g, l->att, o);
    LineAttrs(g, l->att, o);
    if (l->CrvNo > 0 && l->CrvNo != crv) {
        g.S_PLineStart();
        crv = l->CrvNo;
    }
    BitsThen(g, l->att.Attr, [&] { g.S_Line(l->x1, l->y1, l->x2, l->y2); });
    if (crv > 0 && next >= 0 &&
        next < std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()))) {
        const TJwwEntNo e = g.EntNo[static_cast<std::size_t>(next)];
        const TJwwEntLine *nextLine = e.yn == kYnLine ? At(g.EntLine, g.EntLineN, e.no) : nullptr;
        if (nextLine != nullptr && nextLine->CrvNo == crv) {
            return; // the block stays open for the next line
        }
    }
    if (crv > 0) {
        g.S_PLineEnd();
    }
    crv = 0;
}

} // namespace

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    t_Mem.Release();
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    stoppedByEsc_ = false;
    if (Zusun) {
        SendAscii("bz");
    }
    const int32_t n = std::min<int32_t>(EntN, static_cast<int32_t>(EntNo.size()));
    ReserveFor(t_Mem, n);
    for (int32_t p = 0; p < n; ++p) {
        if (p % kEscEvery == 0 && EscapePressed()) {
            StopJwwGaibu();
            stoppedByEsc_ = true;
            break;
        }
        const TJwwEntNo e = EntNo[static_cast<std::size_t>(p)];
        EmitEntity(*this, e.yn, e.no, o);
    }
    // The host ends on the layer group and layer it had.
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// Polyline lines are held back in the first pass and written afterwards, one block per
// polyline number in ascending order. They are grouped once (a stable radix sort), so the
// walk stays linear however many polylines there are. Esc is polled once per polyline
// number that has lines: numbers without lines queue nothing, and polling for each of
// them would let a single huge polyline number keep the walk busy for hours.
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8) {
    const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) {
        SendAscii("bz");
    }
    bool aborted = false;
    std::vector<CurveLine> curves;
    const int32_t n = std::min<int32_t>(EntN, static_cast<int32_t>(EntNo.size()));
    ReserveFor(t_Mem, n, std::clamp(EntLineN, 0, n));
    curves.reserve(static_cast<std::size_t>(std::clamp(EntLineN, 0, n)));
    for (int32_t p = 0; p < n; ++p) {
        if (p % kEscEvery == 0 && EscapePressed()) {
            aborted = true;
            break;
        }
        const TJwwEntNo e = EntNo[static_cast<std::size_t>(p)];
        if (e.yn == kYnLine) {
            const TJwwEntLine *line = At(EntLine, EntLineN, e.no);
            if (line != nullptr && line->CrvNo > 0) {
                curves.push_back({line->CrvNo, p});
                continue;
            }
        }
        EmitEntity(*this, e.yn, e.no, o);
    }
    if (!aborted && !curves.empty()) {
        SortByCurve(curves);
        for (std::size_t k = 0; k < curves.size() && !aborted;) {
            if (EscapePressed()) {
                aborted = true;
                break;
            }
            int32_t crv = 0;
            const int32_t number = curves[k].crv;
            for (; k < curves.size() && curves[k].crv == number; ++k) {
                const bool last = k + 1 == curves.size() || curves[k + 1].crv != number;
                const int32_t next = last ? -1 : curves[k + 1].pos;
                const TJwwEntNo e = EntNo[static_cast<std::size_t>(curves[k].pos)];
                EmitPolylineLine(*this, e.no, next, crv, o);
            }
        }
    }
    if (aborted) {
        StopJwwGaibu();
    }
    stoppedByEsc_ = aborted;
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

} // namespace k207
