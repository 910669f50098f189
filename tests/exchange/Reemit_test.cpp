// Re-emission of the stored model: per-kind command sequences, overrides, change tracking
// across entities, the Esc abort, broken order-list entries, and the polyline variant.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/EveryKind.h"
#include "support/Queued.h"
#include <k207/JwwGaibu.h>
#include <k207/Keyboard.h>

namespace k207 {
namespace {

// Appends a record to a kind's array and its entry to the order list.
template <class T> void Add(TJGdata &g, int32_t yn, std::vector<T> &records, int32_t &n, T rec) {
    g.SetEntNo(yn, n);
    records.resize(static_cast<std::size_t>(n) + 1);
    records[static_cast<std::size_t>(n)] = std::move(rec);
    ++n;
}

// Layer group 1, layer 2, colour 3, line type 4, width 5, bit z1.
constexpr TJwwEntAttr kAtt{0, 1, 2, 3, 4, 5, 1};

TJwwEntLine Line(double x1, double y1, double x2, double y2, int32_t crv = 0,
                 TJwwEntAttr att = kAtt) {
    return TJwwEntLine{att, crv, x1, y1, x2, y2};
}

TJwwEntText Txt(int32_t cn, TextView st) {
    TJwwEntText t;
    t.att = kAtt;
    t.no = 0;
    t.cc = 2;
    t.cn = cn;
    t.mw = 2.5;
    t.mh = 3;
    t.md = 0.5;
    t.x1 = 1;
    t.y1 = 2;
    t.x2 = 1;
    t.y2 = 0;
    t.fo = u"<x>";
    t.st = Text(st);
    return t;
}

struct Case {
    const char *name;
    std::function<void(TJGdata &)> build;
    std::vector<std::string> lines; // after S_Init and S_EntAll(-1, ..., -1, 0)
};

// Runs the cases; returns the kinds of the models they built.
std::set<int32_t> RunCases(const std::vector<Case> &cases) {
    std::set<int32_t> kinds;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.WidF = true;
        c.build(g);
        kinds.merge(test::KindsOf(g));
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(Queued(g), c.lines);
    }
    return kinds;
}

TEST(Reemit, EachKind) {
    const std::set<int32_t> kinds = RunCases({
        {"empty model", [](TJGdata &) {}, {"lg0", "ly0"}},
        {"empty model with bz", [](TJGdata &g) { g.Zusun = true; }, {"bz", "lg0", "ly0"}},
        {"line",
         [](TJGdata &g) { Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0)); },
         {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "0 0 1 0", "lg0", "ly0"}},
        {"circle",
         [](TJGdata &g) {
             Add(g, kYnCirc, g.EntCirc, g.EntCircN, TJwwEntCircle{kAtt, 0, 0, 5});
         },
         {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "ci 0 0 5", "lg0", "ly0"}},
        {"arc",
         [](TJGdata &g) {
             Add(g, kYnArc, g.EntArc, g.EntArcN, TJwwEntArc{kAtt, 0, 0, 5, 0, 90, 1, 0});
         },
         {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "ci 0 0 5 0 90 1 0", "lg0", "ly0"}},
        {"free-size text",
         [](TJGdata &g) { Add(g, kYnText, g.EntText, g.EntTextN, Txt(0, u"AB")); },
         {"lg1", "ly2", "cn0 2.5 3 0.5 3", "cc2", "cn\"$<x>", "z1", "ch 1 2 1 0 \"AB", "lg0",
          "ly0"}},
        {"text of kind 3",
         [](TJGdata &g) { Add(g, kYnText, g.EntText, g.EntTextN, Txt(3, u"AB")); },
         {"lg1", "ly2", "cn3", "cc2", "cn\"$<x>", "z1", "ch 1 2 1 0 \"AB", "lg0", "ly0"}},
        {"point",
         [](TJGdata &g) {
             Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{kAtt, 1, 2});
         },
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2", "lg0", "ly0"}},
        {"mark",
         [](TJGdata &g) {
             Add(g, kYnMark, g.EntMark, g.EntMarkN, TJwwEntMark{kAtt, 1, 2, 1, 0, 2});
         },
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2 1 0 2", "lg0", "ly0"}},
        // Layers and bits of the dimension itself; line and text attributes of its parts.
        {"dimension",
         [](TJGdata &g) {
             TJwwEntDim d;
             d.att = kAtt;
             d.lin = Line(0, 0, 3, 4, 0, TJwwEntAttr{0, 9, 9, 6, 7, 8, 4});
             d.txt = Txt(0, u"");
             d.txt.no = 2;
             Add(g, kYnDim, g.EntDim, g.EntDimN, d);
         },
         {"lg1", "ly2", "lc6", "lt7", "lw8", "cn0 2.5 3 0.5 3", "cc2", "cn\"$<x>", "z1", "msg",
          "0 0 3 4", "cs 1 2 1 0 \"5", "lg0", "ly0"}},
        {"block reference",
         [](TJGdata &g) {
             Add(g, kYnBlk, g.EntBlk, g.EntBlkN, TJwwEntBlk{kAtt, 1, 2, u"B"});
         },
         {"lg0", "ly0"}},
        {"solid of 2 points",
         [](TJGdata &g) {
             Add(g, kYnSld2, g.EntSld2, g.EntSld2N, TJwwEntSld2{kAtt, 9, 0, 0, 1, 1});
         },
         {"lg1", "ly2", "lc3", "lw5", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
        {"solid of 3 points",
         [](TJGdata &g) {
             Add(g, kYnSld3, g.EntSld3, g.EntSld3N, TJwwEntSld3{kAtt, 9, 0, 0, 1, 0, 0, 1});
         },
         {"lg1", "ly2", "lc3", "z1", "sl 0 0 1 0 0 1", "lg0", "ly0"}},
        // Colour 10: the solid's own packed colour.
        {"solid of 4 points, colour 10",
         [](TJGdata &g) {
             TJwwEntAttr att = kAtt;
             att.Col = 10;
             Add(g, kYnSld4, g.EntSld4, g.EntSld4N, TJwwEntSld4{att, 255, 0, 0, 0, 1, 1, 1, 1, 0});
         },
         {"lg1", "ly2", "lc10 255", "z1", "sl 0 0 0 1 1 1 1 0", "lg0", "ly0"}},
        {"circular solid C",
         [](TJGdata &g) {
             Add(g, kYnSldC, g.EntSldC, g.EntSldCN, TJwwEntSldC{kAtt, 9, 0, 0, 2, 1, 0, 0, 360, 5});
         },
         {"lg1", "ly2", "lc3", "z1", "sc 0 0 2 1 0 0 360 5", "lg0", "ly0"}},
        {"circular solid E with width",
         [](TJGdata &g) {
             Add(g, kYnSldE, g.EntSldE, g.EntSldEN, TJwwEntSldC{kAtt, 9, 0, 0, 2, 1, 0, 0, 360, 0});
         },
         {"lg1", "ly2", "lc3", "lw5", "z1", "se 0 0 2 1 0 0 360 0", "lg0", "ly0"}},
        {"ring solids",
         [](TJGdata &g) {
             Add(g, kYnSldO, g.EntSldO, g.EntSldON, TJwwEntSldD{kAtt, 9, 0, 0, 2, 1, 0, 0, 90, 1});
             Add(g, kYnSldG, g.EntSldG, g.EntSldGN, TJwwEntSldD{kAtt, 9, 0, 0, 2, 1, 0, 0, 90, 1});
         },
         {"lg1", "ly2", "lc3", "z1", "so 0 0 2 1 0 0 90 1", "z1", "sg 0 0 2 1 0 0 90 1", "lg0",
          "ly0"}},
        // Attribute commands of a refused entity stay queued, its bits are taken back:
        // the host would give them to the next entity.
        {"refused entity",
         [](TJGdata &g) {
             Add(g, kYnCirc, g.EntCirc, g.EntCircN, TJwwEntCircle{kAtt, 0, 0, 0});
             Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{kAtt, 1, 2});
         },
         {"lg1", "ly2", "lc3", "lt4", "lw5", "pn3", "z1", "pt 1 2", "lg0", "ly0"}},
        {"equal neighbours share their attribute commands",
         [](TJGdata &g) {
             TJwwEntAttr att = kAtt;
             att.Attr = 0;
             Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 0, att));
             Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 2, 0, 0, att));
         },
         {"lg1", "ly2", "lc3", "lt4", "lw5", "0 0 1 0", "0 0 2 0", "lg0", "ly0"}},
        // A caller broke the order-list invariant: such entries are skipped.
        {"broken entries",
         [](TJGdata &g) {
             Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{kAtt, 1, 2});
             g.SetEntNo(kYnPnt, 1);   // beyond the count
             g.SetEntNo(kYnLine, -1); // negative
             g.SetEntNo(0, 0);        // unknown kinds
             g.SetEntNo(static_cast<int32_t>(kEntityKindCount) + 1, 0);
             g.EntLine.resize(5); // records beyond the count do not count
             g.SetEntNo(kYnLine, 3);
         },
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2", "lg0", "ly0"}},
    });
    test::ExpectEveryKind(kinds, "the cases of Reemit.EachKind");
}

// A model of a point, a text and a solid (colour 10, value 77), layer group 1, layer 2.
void OverrideModel(TJGdata &g) {
    g.WidF = true;
    Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{kAtt, 1, 2});
    Add(g, kYnText, g.EntText, g.EntTextN, Txt(3, u"A"));
    TJwwEntAttr att = kAtt;
    att.Col = 10;
    att.Attr = 0;
    Add(g, kYnSld2, g.EntSld2, g.EntSld2N, TJwwEntSld2{att, 77, 0, 0, 1, 1});
}

TEST(Reemit, Overrides) {
    struct Row {
        const char *name;
        int32_t a[8];
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"none",
         {-1, -1, -1, -1, -1, -1, -1, 0},
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2", "cn3", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 77", "sl 0 0 1 1", "lg0", "ly0"}},
        // Out of 0..15 keeps the own layer group and layer.
        {"layers out of range",
         {16, -2, -1, -1, -1, -1, -1, 0},
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2", "cn3", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 77", "sl 0 0 1 1", "lg0", "ly0"}},
        {"layers imposed",
         {0, 15, -1, -1, -1, -1, -1, 0},
         {"lg0", "lyF", "pn3", "lw5", "z1", "pt 1 2", "cn3", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 77", "sl 0 0 1 1", "ly0"}},
        // Colour 5: the point colour for points, a plain colour for solids.
        {"colour 5",
         {-1, -1, 5, -1, -1, -1, -1, 0},
         {"lg1", "ly2", "pn5", "lw5", "z1", "pt 1 2", "cn3", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc5", "sl 0 0 1 1", "lg0", "ly0"}},
        {"colour 10 takes a8",
         {-1, -1, 10, -1, -1, -1, -1, 99},
         {"lg1", "ly2", "pn10", "lw5", "z1", "pt 1 2", "cn3", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 99", "sl 0 0 1 1", "lg0", "ly0"}},
        // A text colour makes every text free-size with its own sizes.
        {"text colour and cc",
         {-1, -1, -1, -1, 7, 3, 4, 0},
         {"lg1", "ly2", "pn3", "lw7", "z1", "pt 1 2", "cn0 2.5 3 0.5 3", "cc4", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 77", "sl 0 0 1 1", "lg0", "ly0"}},
        // The text colour is written as given, not converted as a colour line's would be.
        {"text colour 12",
         {-1, -1, -1, -1, -1, 12, -1, 0},
         {"lg1", "ly2", "pn3", "lw5", "z1", "pt 1 2", "cn0 2.5 3 0.5 12", "cc2", "cn\"$<x>", "z1",
          "ch 1 2 1 0 \"A", "lc10 77", "sl 0 0 1 1", "lg0", "ly0"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TJGdata g;
        OverrideModel(g);
        g.S_Init();
        g.S_EntAll(r.a[0], r.a[1], r.a[2], r.a[3], r.a[4], r.a[5], r.a[6], r.a[7]);
        EXPECT_EQ(Queued(g), r.lines);
    }
}

TEST(Reemit, SecondWalkQueuesOnlyChanges) {
    TJGdata g;
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0));
    g.CurLGrp = 1;
    g.CurLay = 2;
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    g.StopJwwGaibu();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queued(g), (std::vector<std::string>{"z1", "0 0 1 0"}));
}

// ---- Esc ----

int gEscCalls = 0;
int gEscFrom = 0; // the first call (1-based) that sees Esc held; 0 never

bool EscHook() {
    return ++gEscCalls >= gEscFrom && gEscFrom > 0;
}

struct EscGuard {
    explicit EscGuard(int from) {
        gEscCalls = 0;
        gEscFrom = from;
        platform::SetEscapeKeyHook(EscHook);
    }
    ~EscGuard() { platform::SetEscapeKeyHook(nullptr); }
};

void AddPoints(TJGdata &g, int n, TJwwEntAttr att) {
    for (int i = 0; i < n; ++i) {
        Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{att, double(i), 0});
    }
}

TEST(ReemitEsc, AtStartDropsEverythingQueued) {
    for (bool polylines : {false, true}) {
        SCOPED_TRACE(polylines);
        TJGdata g;
        g.Zusun = true;
        AddPoints(g, 3, kAtt);
        g.S_Init();
        g.SendMem(u"hd");
        EscGuard esc(1);
        if (polylines) {
            g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        } else {
            g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        }
        // Nothing went out before the abort, so the closing commands are still forced.
        EXPECT_EQ(Queued(g), (std::vector<std::string>{"lg0", "ly0"}));
        EXPECT_TRUE(g.StoppedByEsc());
    }
}

// StoppedByEsc tells the last walk, whatever the list holds afterwards; the next walk, or
// DataInit, sets it anew, and emptying the list by hand is no Esc.
TEST(ReemitEsc, StoppedByEscTellsTheLastWalk) {
    struct Case {
        const char *name;
        bool polylines;
        int escFrom; // the keyboard poll (1-based) that first sees Esc; 0 never
        bool stopped;
    };
    const Case cases[] = {
        {"flat walk to the end", false, 0, false},
        {"flat walk, Esc at the start", false, 1, true},
        {"flat walk, Esc before entity 100", false, 2, true},
        {"polyline walk to the end", true, 0, false},
        {"polyline walk, Esc before entity 100", true, 2, true},
        {"polyline walk, Esc at the first polyline", true, 3, true},
        {"polyline walk, Esc at the last polyline", true, 4, true},
        {"polyline walk, Esc after the last poll", true, 5, false}, // boundary: never seen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        AddPoints(g, 150, kAtt);
        Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 1));
        Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 2));
        EXPECT_FALSE(g.StoppedByEsc()); // no walk yet
        g.S_Init();
        g.SendMem(u"hd");
        {
            EscGuard esc(c.escFrom);
            if (c.polylines) {
                g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            } else {
                g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            }
        }
        EXPECT_EQ(g.StoppedByEsc(), c.stopped);
        EXPECT_EQ(g.t_MemN > 0 && g.t_Mem[0] == u"hd", !c.stopped);
        g.StopJwwGaibu(); // by hand: no Esc, nothing changes
        EXPECT_EQ(g.StoppedByEsc(), c.stopped);
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0); // the next walk runs to the end
        EXPECT_FALSE(g.StoppedByEsc());
    }
    TJGdata g;
    AddPoints(g, 1, kAtt);
    {
        EscGuard esc(1);
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    ASSERT_TRUE(g.StoppedByEsc());
    g.DataInit();
    EXPECT_FALSE(g.StoppedByEsc());
}

TEST(ReemitEsc, PolledEveryHundredEntities) {
    TJGdata g;
    TJwwEntAttr att{};
    AddPoints(g, 250, att);
    g.S_Init();
    {
        EscGuard esc(0);
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(gEscCalls, 3); // before entities 0, 100 and 200
    }
    // Esc seen before entity 100: the closing layer commands compare with what was queued
    // before the abort (layer group 0, layer 0), so nothing at all is left.
    g.S_Init();
    EscGuard esc(2);
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.t_Mem.size(), 0);
}

// ---- Polylines ----

std::vector<std::string> Walk(TJGdata &g, bool polylines) {
    g.S_Init();
    if (polylines) {
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    return Queued(g);
}

TJwwEntAttr Plain(int32_t col) {
    return TJwwEntAttr{0, 0, 0, col, 1, 0, 0};
}

TEST(ReemitPolylines, BlocksAfterTheRestInNumberOrder) {
    TJGdata g;
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(5, 0, 5, 1, 5, Plain(1)));
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 9, 9, 0, Plain(1)));
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(2, 0, 2, 1, 2, Plain(1)));
    Add(g, kYnCirc, g.EntCirc, g.EntCircN, TJwwEntCircle{Plain(1), 0, 0, 1});
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(5, 1, 5, 2, 5, Plain(2))); // not adjacent
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(2, 1, 2, 2, 2, Plain(1)));
    EXPECT_EQ(Walk(g, true), (std::vector<std::string>{
                                 "lg0", "ly0", "lc1", "lt1", "0 0 9 9", "ci 0 0 1", // rest
                                 "pl", "2 0 2 1", "2 1 2 2", "#",                   // polyline 2
                                 "pl", "5 0 5 1", "lc2", "5 1 5 2", "#",            // polyline 5
                             }));
}

TEST(ReemitPolylines, EdgeCases) {
    struct Case {
        const char *name;
        std::function<void(TJGdata &)> build;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The line is refused with its bits, the block markers are not.
        {"only line of zero length",
         [](TJGdata &g) {
             TJwwEntAttr att = Plain(1);
             att.Attr = 1;
             Add(g, kYnLine, g.EntLine, g.EntLineN, Line(1, 1, 1, 1, 3, att));
         },
         {"lg0", "ly0", "lc1", "lt1", "pl", "#"}},
        {"attribute commands before the block, bits inside",
         [](TJGdata &g) {
             TJwwEntAttr att = Plain(1);
             att.Attr = 2;
             Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 1, att));
         },
         {"lg0", "ly0", "lc1", "lt1", "pl", "z2", "0 0 1 0", "#"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        c.build(g);
        EXPECT_EQ(Walk(g, true), c.lines);
    }
}

TEST(ReemitPolylines, WithoutPolylinesLikeTheFlatWalk) {
    TJGdata g;
    g.Zusun = true;
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0));
    Add(g, kYnText, g.EntText, g.EntTextN, Txt(0, u"A"));
    Add(g, kYnSld3, g.EntSld3, g.EntSld3N, TJwwEntSld3{kAtt, 9, 0, 0, 1, 0, 0, 1});
    g.SetEntNo(kYnLine, 7); // broken entry
    const std::vector<std::string> flat = Walk(g, false);
    g.StopJwwGaibu();
    EXPECT_EQ(Walk(g, true), flat);
}

// Esc is polled once per polyline number that has lines, however large the numbers.
TEST(ReemitPolylines, EscPolledPerPolylineNumber) {
    TJGdata g;
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 2000000000, Plain(1)));
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 1, 0, 7, Plain(1)));
    Add(g, kYnLine, g.EntLine, g.EntLineN, Line(0, 0, 2, 0, 7, Plain(1)));
    g.S_Init();
    {
        EscGuard esc(0);
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(gEscCalls, 3); // entity 0, polyline 7, polyline 2000000000
    }
    EXPECT_EQ(Queued(g), (std::vector<std::string>{"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0",
                                                   "0 0 2 0", "#", "pl", "0 0 1 0", "#"}));
    // Esc seen at the second polyline: the whole list is dropped, and the closing layer
    // commands match what the first block queued.
    g.StopJwwGaibu();
    g.S_Init();
    EscGuard esc(3);
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(g.t_MemN, 0);
}

} // namespace
} // namespace k207
