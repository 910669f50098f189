/*
 * Checks how a TJGdata model takes in entities. The A_ setters change a running state, read back
 * here through TJGdataPeek; the appenders then test their geometry, stamp that state on a new
 * record and enter it in both the array of its kind and the drawing order EntNo. Overloads that
 * start with a TJwwEntAttr replace the stamped attributes, while AppendRecord passes by the state
 * and the geometry tests and stores a record with defaults. Each test builds its own model, and
 * the tables of refusals and setters a new one per case, so no case depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "support/EveryKind.h"
#include "support/Peek.h"
#include <k207/AppendRecord.h>
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

TEST(AppendSetters, ReplaceTheRunningStateWithTheirRules) {
    // One setter call and one value read back. A setter that changes two things, such as the
    // stored colour and its display colour aCol, therefore takes two rows.
    struct Case {
        const char *name;
        std::function<void(TJGdata &)> set;
        std::function<int32_t(TJGdata &)> get;
        int32_t expected;
    };
    const auto wid = [](TJGdata &g) { return P::w_Wid(g); };
    const auto attr = [](TJGdata &g) { return P::w_Attr(g); };
    const auto mbs = [](TJGdata &g) { return P::w_Mbs(g); };
    const auto slcol = [](TJGdata &g) { return P::w_SlCol(g); };
    // A last argument of 1 converts a short number (colour 12 becomes 103, line type 10 becomes
    // 11), and 0 stores the number as given. In the rgb rows the third argument fills the high
    // byte and the 300 counts as 0, not 255: 255 * 65536 + 0 + 0 = 16711680. The attr rows keep
    // only the bits 1, 2, 4, 8 and 16, and 16 drives out 8: 24 = 16 + 8 gives 16, 40 = 32 + 8
    // gives 8, and -1 gives 16 + 4 + 2 + 1 = 23.
    const Case cases[] = {
        {"lgrp unchecked", [](TJGdata &g) { g.A_LGrp(17); },
         [](TJGdata &g) { return P::w_LGrp(g); }, 17},
        {"lay unchecked", [](TJGdata &g) { g.A_Lay(-1); }, [](TJGdata &g) { return P::w_Lay(g); },
         -1},
        {"col short number", [](TJGdata &g) { g.A_Col(12, 1); },
         [](TJGdata &g) { return P::w_Col(g); }, 103},
        {"col host code", [](TJGdata &g) { g.A_Col(12, 0); },
         [](TJGdata &g) { return P::w_Col(g); }, 12},
        {"col display", [](TJGdata &g) { g.A_Col(12, 1); }, [](TJGdata &g) { return g.aCol; },
         0x00FF00},
        {"ltp short number", [](TJGdata &g) { g.A_Ltp(10, 1); },
         [](TJGdata &g) { return P::w_Ltp(g); }, 11},
        {"pcol display", [](TJGdata &g) { g.A_PCol(2, 0); }, [](TJGdata &g) { return g.aCol; }, 0},
        {"mjs display", [](TJGdata &g) { g.A_Mjs(0, 2, 2, 0, 12, 1); },
         [](TJGdata &g) { return g.aCol; }, 0x00FF00},
        {"pcol", [](TJGdata &g) { g.A_PCol(5, 0); }, [](TJGdata &g) { return P::w_PtCol(g); }, 5},
        {"wid -1 takes CurWid",
         [](TJGdata &g) {
             // Only -1 asks for the host's width. The row with -2 shows that other negative widths
             // give 0 instead of falling back.
             g.CurWid = 7;
             g.A_Wid(-1);
         },
         wid, 7},
        {"wid 30000 kept", [](TJGdata &g) { g.A_Wid(30000); }, wid, 30000}, // upper bound
        {"wid 30001 gives 0", [](TJGdata &g) { g.A_Wid(30001); }, wid, 0},
        {"wid -2 gives 0", [](TJGdata &g) { g.A_Wid(-2); }, wid, 0},
        {"mbs 8 kept", [](TJGdata &g) { g.A_Mbs(8); }, mbs, 8},
        {"mbs 9 gives 0", [](TJGdata &g) { g.A_Mbs(9); }, mbs, 0},
        {"mbs -1 gives 0", [](TJGdata &g) { g.A_Mbs(-1); }, mbs, 0},
        {"scol in range", [](TJGdata &g) { g.A_SCol(0xFFFFFF); }, slcol, 0xFFFFFF},
        {"scol above range", [](TJGdata &g) { g.A_SCol(0x1000000); }, slcol, 0},
        {"scol negative", [](TJGdata &g) { g.A_SCol(-5); }, slcol, 0},
        {"scol display", [](TJGdata &g) { g.A_SCol(5); }, [](TJGdata &g) { return g.aSCol; },
         0xC000C0},
        {"rgb clamps", [](TJGdata &g) { g.A_SColRGB(300, 0, 255); }, slcol, 16711680},
        {"rgb display unlooked", [](TJGdata &g) { g.A_SColRGB(300, 0, 255); },
         [](TJGdata &g) { return g.aSCol; }, 16711680},
        {"attr z4 and z5: z5", [](TJGdata &g) { g.A_Attr(24); }, attr, 16},
        {"attr z4 alone", [](TJGdata &g) { g.A_Attr(40); }, attr, 8},
        {"attr all bits", [](TJGdata &g) { g.A_Attr(-1); }, attr, 23},
        {"attr z1 z4", [](TJGdata &g) { g.A_Attr(9); }, attr, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        c.set(g);
        EXPECT_EQ(c.get(g), c.expected);
    }
}

TEST(AppendSetters, FontAndCharacterKindFallBackOnTheHostSettings) {
    TJGdata g;
    g.CurFont = u"ＭＳ 明朝";
    g.A_Font(u"");
    EXPECT_EQ(P::w_Font(g), u"ＭＳ 明朝");
    g.A_Font(u"Arial");
    // Arial has to be set in between: otherwise the state would still hold the host's font from
    // the empty name, and "<>" could do nothing and pass.
    g.A_Font(u"<>");
    EXPECT_EQ(P::w_Font(g), u"ＭＳ 明朝");

    // Sizes are stored for every kind, not only 0.
    g.A_Mjs(3, 1.5, 2.5, 0.5, 4, 0);
    EXPECT_EQ(P::w_Mjs(g), 3);
    EXPECT_EQ(P::w_MjsW(g), 1.5);
    EXPECT_EQ(P::w_MjsC(g), 4);

    // The host's sizes and colour all differ from the arguments of the next call, so the values
    // read back tell which source was used. Colour 5 also shows that the conversion flag 1 does
    // not reach the host's colour.
    g.CurMjs = 0;
    g.CurMjsW = 7;
    g.CurMjsH = 8;
    g.CurMjsD = 9;
    g.CurMjsC = 5;
    g.A_Mjs(11, 1, 1, 1, 12, 1); // out of range: the host's free size, unconverted
    EXPECT_EQ(P::w_Mjs(g), 0);
    EXPECT_EQ(P::w_MjsW(g), 7);
    EXPECT_EQ(P::w_MjsH(g), 8);
    EXPECT_EQ(P::w_MjsD(g), 9);
    EXPECT_EQ(P::w_MjsC(g), 5);

    g.CurMjs = 11; // the host's kind out of range as well: kind 1, with the sizes given
    g.A_Mjs(-1, 1.5, 2.5, 0.5, 3, 0);
    EXPECT_EQ(P::w_Mjs(g), 1);
    EXPECT_EQ(P::w_MjsW(g), 1.5);
    EXPECT_EQ(P::w_MjsD(g), 0.5);
    EXPECT_EQ(P::w_MjsC(g), 3);
}

// The S_ setters queue commands and use the force flags to decide whether an unchanged value must
// still be sent. The A_ setters share the stored values with them but must leave the flags alone,
// or a later S_ call would queue too much or too little.
TEST(AppendSetters, NeverTouchTheForceFlags) {
    TJGdata g;
    g.S_Init();
    g.S_LGrp(5); // clears the layer-group flag
    g.A_LGrp(5);
    // Colour and character kind have had no S_ call since S_Init, so their flags must still be up
    // after these two calls.
    g.A_Col(3, 0);
    g.A_Mjs(0, 1, 1, 1, 1, 0);
    EXPECT_FALSE(P::w_FlgLGrp(g));
    EXPECT_TRUE(P::w_FlgCol(g));
    EXPECT_TRUE(P::w_FlgMjs(g));
    // t_MemN counts what is queued. Layer group 5 is already stored and its flag is down, so the
    // repeated S_LGrp(5) must leave the count as it is.
    const int32_t queued = g.t_MemN;
    g.S_LGrp(5); // the state already says 5: nothing to queue
    EXPECT_EQ(g.t_MemN, queued);
}

// Every ordered comparison with NaN is false, so a refusal written as "radius <= limit" would let
// it through. The check has to ask whether the radius is above the limit and refuse otherwise.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The limit for lengths is 1e-10, and a value exactly on it is refused: radius 1e-10 fails and
// 2e-10 passes. For a line, a difference in one axis is enough, so 2e-10 in x alone is kept. Rings
// need the same gap between the radii: with outer radius 2, an inner radius of 2 - 1e-10 is
// refused and 2 - 2e-10 is stored.
TEST(Appenders, RefuseWhatTheHostCouldNotDraw) {
    struct Case {
        const char *name;
        std::function<void(TJGdata &)> append;
        int32_t yn; // kind stored, 0 when refused
    };
    const Case cases[] = {
        {"line 5e-11 apart", [](TJGdata &g) { g.A_Line(0, 0, 5e-11, 5e-11); }, 0},
        {"line 2e-10 apart in x", [](TJGdata &g) { g.A_Line(0, 0, 2e-10, 0); }, kYnLine},
        {"circle radius 1e-10", [](TJGdata &g) { g.A_Circle(0, 0, 1e-10); }, 0},
        {"circle negative radius", [](TJGdata &g) { g.A_Circle(0, 0, -5); }, 0},
        {"circle NaN radius", [](TJGdata &g) { g.A_Circle(0, 0, kNaN); }, 0},
        {"circle", [](TJGdata &g) { g.A_Circle(0, 0, 2e-10); }, kYnCirc},
        {"arc radius 0", [](TJGdata &g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }, 0},
        {"arc flat kept", [](TJGdata &g) { g.A_Arc(0, 0, 1, 0, 90, 0, 0); }, kYnArc},
        {"point always", [](TJGdata &g) { g.A_Ten(0, 0); }, kYnPnt},
        {"mark always", [](TJGdata &g) { g.A_Mark(0, 0, 0, 0, 99); }, kYnMark},
        {"text null direction", [](TJGdata &g) { g.A_Text(0, 1, 1, 1e-10, -1e-10, u"A"); }, 0},
        {"text blanks only", [](TJGdata &g) { g.A_Text(0, 1, 1, 1, 0, u" \u3000\t\r\n"); }, 0},
        {"text", [](TJGdata &g) { g.A_Text(0, 1, 1, 0, 1, u"A"); }, kYnText},
        {"dim zero line", [](TJGdata &g) { g.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); }, 0},
        {"dim null text direction", [](TJGdata &g) { g.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"x"); }, 0},
        {"dim", [](TJGdata &g) { g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u""); }, kYnDim},
        {"solid2 coincident", [](TJGdata &g) { g.A_Solid2(1, 1, 1, 1); }, 0},
        {"solid2 2e-10 apart", [](TJGdata &g) { g.A_Solid2(0, 0, 0, 2e-10); }, kYnSld2},
        {"solid3 p3 = p1", [](TJGdata &g) { g.A_Solid3(0, 0, 1, 0, 0, 0); }, 0},
        {"solid3", [](TJGdata &g) { g.A_Solid3(0, 0, 1, 0, 0, 1); }, kYnSld3},
        {"solidC code 5", [](TJGdata &g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 5); }, kYnSldC},
        {"solidC code -1", [](TJGdata &g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, -1); }, kYnSldC},
        {"solidC code 1", [](TJGdata &g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 1); }, 0},
        {"solidC flat", [](TJGdata &g) { g.A_SolidC(0, 0, 1, 0, 0, 0, 90, 0); }, 0},
        {"solidD code 100", [](TJGdata &g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 100); }, kYnSldE},
        {"solidD code 5", [](TJGdata &g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 5); }, 0},
        {"ring inner = outer", [](TJGdata &g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2); }, 0},
        {"ring inner 0", [](TJGdata &g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 0); }, 0},
        {"ring inner 1e-10 below outer",
         [](TJGdata &g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2 - 1e-10); }, 0},
        {"ring inner 2e-10 below outer",
         [](TJGdata &g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2 - 2e-10); }, kYnSldO},
        {"ring O", [](TJGdata &g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1); }, kYnSldO},
        {"ring G inner above outer", [](TJGdata &g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 90, 3); }, 0},
        {"ring G", [](TJGdata &g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1.5); }, kYnSldG},
    };
    // Gathers the expected kinds, which the assertions in the loop tie to the stored ones.
    // ExpectEveryKind gets the set at the end, so an entity kind added later needs a row here or a
    // place among the exceptions.
    std::set<int32_t> kinds;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        c.append(g);
        kinds.insert(c.yn);
        if (c.yn == 0) {
            EXPECT_EQ(g.EntN, 0);
        } else {
            ASSERT_EQ(g.EntN, 1);
            // A drawing order entry pairs the kind with the index in that kind's own array, which
            // is 0 for the first record of a new model.
            EXPECT_EQ(g.EntNo[0].yn, c.yn);
            EXPECT_EQ(g.EntNo[0].no, 0);
        }
    }
    // Block references have no appender; the four-point solid has its own test below.
    test::ExpectEveryKind(kinds, "the cases of Appenders.RefuseWhatTheHostCouldNotDraw",
                          {kYnBlk, kYnSld4});
}

// Two equal neighbours leave a triangle of the remaining points in their order: with p1 = p2 the
// record holds p2, p3, p4. Equal points on a diagonal (p1 and p3, or p2 and p4) store nothing. The
// triangle then goes through its own test, so p1 = p2 = p3 leaves (0, 0), (0, 0), (0, 1) and is
// refused as well.
TEST(Appenders, FourPointSolidsAreReducedBeforeStoring) {
    struct Case {
        const char *name;
        double p[8];
        int32_t yn;         // kind stored, 0 when nothing
        double expected[8]; // points of the stored record
    };
    const Case cases[] = {
        {"distinct", {0, 0, 1, 0, 1, 1, 0, 1}, kYnSld4, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"p1 = p2", {0, 0, 0, 0, 1, 1, 0, 1}, kYnSld3, {0, 0, 1, 1, 0, 1}},
        {"p3 = p1", {0, 0, 1, 0, 0, 0, 0, 1}, 0, {}},
        {"p4 = p1", {0, 0, 1, 0, 1, 1, 0, 0}, kYnSld3, {0, 0, 1, 0, 1, 1}},
        {"p3 = p2", {0, 0, 1, 0, 1, 0, 0, 1}, kYnSld3, {0, 0, 1, 0, 0, 1}},
        {"p4 = p2", {0, 0, 1, 0, 1, 1, 1, 0}, 0, {}},
        {"p4 = p3", {0, 0, 1, 0, 1, 1, 1, 1}, kYnSld3, {0, 0, 1, 0, 1, 1}},
        {"p1 = p2 = p3", {0, 0, 0, 0, 0, 0, 0, 1}, 0, {}}, // the triangle collapses too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        // The solid colour must reach the record whether it is stored with four points or reduced
        // to three.
        g.A_SCol(77);
        g.A_Solid4(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        if (c.yn == 0) {
            EXPECT_EQ(g.EntN, 0);
            continue;
        }
        ASSERT_EQ(g.EntN, 1);
        ASSERT_EQ(g.EntNo[0].yn, c.yn);
        if (c.yn == kYnSld4) {
            const TJwwEntSld4 &s = g.EntSld4[0];
            // The coordinates are passed through without arithmetic, so they can be compared
            // exactly. The local array lines the separate fields up with the flat list in the
            // table.
            const double got[8] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            EXPECT_TRUE(std::equal(got, got + 8, c.expected));
            EXPECT_EQ(s.Color, 77);
        } else {
            const TJwwEntSld3 &s = g.EntSld3[0];
            const double got[6] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            EXPECT_TRUE(std::equal(got, got + 6, c.expected));
            EXPECT_EQ(s.Color, 77);
        }
    }
}

// Each setter gets a different number, so a value stamped into the wrong field shows up. Point and
// mark take their colour from A_PCol (8), while the line takes its from A_Col (5).
TEST(Appenders, StampTheRunningStateAndFillTheirFields) {
    TJGdata g;
    g.A_LGrp(3);
    g.A_Lay(4);
    g.A_Col(5, 0);
    g.A_Ltp(6, 0);
    g.A_Wid(7);
    g.A_Attr(1);
    g.A_PCol(8, 0);
    g.A_Line(0, 0, 1, 1);
    g.A_Ten(2, 3);
    g.A_Arc(0, 0, 1, 10, 20, 0, 0.5);
    g.A_Mark(1, 2, 0, 45, 12);

    // The values stand in the order IPNo, LGrp, Lay, Col, Ltp, Wid, Attr.
    const TJwwEntAttr expected{0, 3, 4, 5, 6, 7, 1};
    const TJwwEntLine &line = g.EntLine[0];
    EXPECT_EQ(line.att.LGrp, expected.LGrp);
    EXPECT_EQ(line.att.Lay, expected.Lay);
    EXPECT_EQ(line.att.Col, expected.Col);
    EXPECT_EQ(line.att.Ltp, expected.Ltp);
    EXPECT_EQ(line.att.Wid, expected.Wid);
    EXPECT_EQ(line.att.Attr, expected.Attr);
    EXPECT_EQ(line.CrvNo, 0);
    EXPECT_EQ(g.EntPnt[0].att.Col, 8); // the point colour, not the line colour
    EXPECT_EQ(g.EntArc[0].he, 1.0);    // a flat arc is stored as a plain one
    EXPECT_EQ(g.EntArc[0].ka, 0.5);
    // The mark was appended with scale 0 and code 12. A scale of 0 is stored as 1, and a code
    // outside -7 to 11 becomes -3.
    EXPECT_EQ(g.EntMark[0].bai, 1.0);
    EXPECT_EQ(g.EntMark[0].cod, -3);
    EXPECT_EQ(g.EntMark[0].att.Col, 8);
    // Unlike the reader, the appenders leave the attribute bits for the next entity.
    EXPECT_EQ(g.EntMark[0].att.Attr, 1);

    ASSERT_EQ(g.EntN, 4);
    // Each entity is the first of its kind, so every index is 0 and only the kinds show the order
    // of the calls.
    const TJwwEntNo order[] = {{kYnLine, 0}, {kYnPnt, 0}, {kYnArc, 0}, {kYnMark, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.EntNo[i].yn, order[i].yn);
        EXPECT_EQ(g.EntNo[i].no, order[i].no);
    }
}

// Codes -7 and 11 are the outermost ones kept, and -8 already falls back to -3. The scale of 2 is
// stored as given, since only the code is replaced.
TEST(Appenders, MarkCodesAtTheirBoundsAreKept) {
    TJGdata g;
    g.A_Mark(0, 0, 2, 0, -7);
    g.A_Mark(0, 0, 2, 0, 11);
    g.A_Mark(0, 0, 2, 0, -8);
    EXPECT_EQ(g.EntMark[0].cod, -7);
    EXPECT_EQ(g.EntMark[1].cod, 11);
    EXPECT_EQ(g.EntMark[2].cod, -3);
    EXPECT_EQ(g.EntMark[0].bai, 2.0);
}

TEST(Appenders, TextsTakeTheirSizesFromTheCharacterKind) {
    TJGdata g;
    // Kind 3 takes width 4.5, height 5.5, spacing 0.25 and colour 6 from this entry, and the 1, 1,
    // 1 and 9 later given to A_Mjs are ignored. Kind 0 has no entry to follow and uses the sizes
    // and colour of the A_Mjs call itself.
    g.Mojisyu[3] = TMojisyu{4.5, 5.5, 0.25, 6};
    g.A_Mbs(2);
    g.A_Font(u"ＭＳ 明朝");
    g.A_Mjs(3, 1, 1, 1, 9, 0);
    g.A_Text(10, 1, 2, 1, 0, u"A B");
    g.A_Mjs(0, 2.5, 3.5, -0.5, 4, 0);
    g.A_Text(5, 1, 2, 1, 0, u" 文字 ");

    const TJwwEntText &kind3 = g.EntText[0];
    EXPECT_EQ(kind3.no, 0); // 10 is no text kind
    EXPECT_EQ(kind3.cn, 3);
    EXPECT_EQ(kind3.cc, 2);
    EXPECT_EQ(kind3.mw, 4.5);
    EXPECT_EQ(kind3.mh, 5.5);
    EXPECT_EQ(kind3.md, 0.25);
    EXPECT_EQ(kind3.att.Col, 6);
    EXPECT_EQ(kind3.fo, u"ＭＳ 明朝");
    EXPECT_EQ(kind3.st, u"A B");

    const TJwwEntText &free = g.EntText[1];
    EXPECT_EQ(free.no, 5);
    EXPECT_EQ(free.cn, 0);
    EXPECT_EQ(free.mw, 2.5);
    EXPECT_EQ(free.mh, 3.5);
    EXPECT_EQ(free.md, -0.5);
    EXPECT_EQ(free.att.Col, 4);
    // Blanks decide only whether a text is refused; those around a stored text stay.
    EXPECT_EQ(free.st, u" 文字 ");
}

// A dimension holds attributes for itself, its line and its text, and the three must be filled
// separately. A text that is empty or only blank is replaced by the measured length: (0, 0) to (3,
// 4) gives the root of 9 + 16, written "5" without decimals. " 10 mm" has visible characters and
// is kept, leading blank included.
TEST(Appenders, DimensionsFillThreeAttributeSetsAndMeasureBlankTexts) {
    TJGdata g;
    g.A_Col(3, 0);
    g.A_Mjs(0, 2, 2, 0, 5, 0);
    g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" ");
    g.A_Dim(0, 0, 1.0 / 3.0, 0, 1, 1, 1, 0, u"");
    g.A_Dim(0, 0, 10, 0, 1, 1, 1, 0, u" 10 mm");
    ASSERT_EQ(g.EntDimN, 3);
    const TJwwEntDim &d = g.EntDim[0];
    EXPECT_EQ(d.txt.st, u"5");
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.att.Col, 3);
    EXPECT_EQ(d.lin.att.Col, 3);
    EXPECT_EQ(d.txt.att.Col, 5); // the text's character-kind colour
    EXPECT_EQ(d.lin.x2, 3.0);
    EXPECT_EQ(d.lin.y2, 4.0);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(g.EntDim[1].txt.st, u"0.3333333333"); // the length on the 1e-10 grid
    EXPECT_EQ(g.EntDim[2].txt.st, u" 10 mm");
}

TEST(AppendersWithAttributes, OverwriteWhatWasStored) {
    const TJwwEntAttr at{9, 1, 2, 3, 4, 5, 16};
    TJGdata g;
    // Gives kind 3 a colour of 6, apart from the 3 in the attributes, so that the checks on text
    // and dimension below can tell the two sources apart.
    g.Mojisyu[3].mc = 6;
    g.A_PCol(8, 0);
    g.A_Ten(at, 0, 0);
    EXPECT_EQ(g.EntPnt[0].att.Col, 3); // replaces the point colour
    EXPECT_EQ(g.EntPnt[0].att.IPNo, 9);

    g.A_SCol(44);
    // Here p1 = p2, so the record lands among the triangles, and the attributes have to follow it
    // there. The solid colour 44 is separate from the attribute colour and is not overwritten.
    g.A_Solid4(at, 0, 0, 0, 0, 1, 1, 0, 1); // reduced: the triangle gets the attributes
    ASSERT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntSld3[0].att.Attr, 16);
    EXPECT_EQ(g.EntSld3[0].Color, 44);

    g.A_Mjs(3, 0, 0, 0, 0, 0);
    g.A_Text(at, 0, 0, 0, 1, 0, u"x");
    EXPECT_EQ(g.EntText[0].att.Col, 3); // whatever the character kind
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"x");
    EXPECT_EQ(g.EntDim[0].att.Col, 3);
    EXPECT_EQ(g.EntDim[0].lin.att.Col, 3);
    EXPECT_EQ(g.EntDim[0].txt.att.Col, 6); // a standard kind keeps its own colour
    EXPECT_EQ(g.EntDim[0].txt.att.LGrp, 1);

    // The circle has radius 0 and the solid has p3 = p1, which leaves no triangle either. With no
    // new record, an overload must not go on to write attributes, since the last record belongs to
    // an earlier call.
    const int32_t before = g.EntN;
    g.A_Circle(at, 0, 0, 0); // refused: nothing changes
    g.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(g.EntN, before);
    EXPECT_EQ(g.EntDim[0].att.IPNo, 9);
}

// The array's size is its room, not the number of records; EntLineN holds that number. Record 1000
// still fits the first block, and record 1001 brings the size to 2000. Loops over the records must
// stop at the count.
TEST(Appenders, GrowTheirArrayInBlocksOfAThousand) {
    TJGdata g;
    for (int i = 0; i < 1000; ++i) {
        // The end point starts at 1 because a line from (0, 0) to (0, 0) would be refused and
        // leave the count one short.
        g.A_Line(0, 0, i + 1, 0);
    }
    EXPECT_EQ(g.EntLine.size(), 1000u);
    g.A_Line(0, 0, 1, 1);
    EXPECT_EQ(g.EntLine.size(), 2000u);
    EXPECT_EQ(g.EntLineN, 1001);
    EXPECT_EQ(g.EntLine[999].x2, 1000.0);
    EXPECT_EQ(g.EntNo[1000].no, 1000);
}

// The public AppendRecord: a record as it stands, whatever the running state says.
TEST(AppendRecord, EveryKindGetsItsDeclaredDefaultsAndTheNextPlaceInTheDrawingOrder) {
    TJGdata g;
    g.A_Line(0, 0, 1, 0); // one record before, so that indexes and places differ
    // Puts values other than the defaults into the running state, so that anything AppendRecord
    // took over from it would show in the checks for 0.
    g.A_LGrp(3);
    g.A_Col(5, 0);
    g.A_PCol(6, 0);
    g.A_SCol(7);
    g.A_Attr(1);
    g.A_Mjs(3, 0, 0, 0, 1, 0);
    ForEachEntityKind([&](auto kind) {
        SCOPED_TRACE(kind.name);
        // The kind's descriptor carries member pointers to its count and its array, which lets one
        // body check them all. Both counts are read before the call, because it raises both by
        // one.
        const int32_t count = g.*kind.count;
        const int32_t entN = g.EntN;
        auto *r = AppendRecord<decltype(kind)::yn>(g);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(g.*kind.count, count + 1);
        // The result must point at the element in the model's array, not at a copy, or fields
        // filled in by the caller would be lost.
        EXPECT_EQ(r, &(g.*kind.records)[static_cast<std::size_t>(count)]);
        ASSERT_EQ(g.EntN, entN + 1);
        EXPECT_EQ(g.EntNo[static_cast<std::size_t>(entN)].yn, kind.yn);
        EXPECT_EQ(g.EntNo[static_cast<std::size_t>(entN)].no, count);
        // Nothing from the running state.
        EXPECT_EQ(r->att.LGrp, 0);
        EXPECT_EQ(r->att.Col, 0);
        EXPECT_EQ(r->att.Attr, 0);
    });
    EXPECT_EQ(g.EntText[0].cn, 0);
    EXPECT_EQ(g.EntText[0].fo, u"");
    EXPECT_EQ(g.EntSld2[0].Color, 0);
    // This line was stamped before A_Col(5, 0) ran, with the colour 1 that a new model starts
    // with.
    EXPECT_EQ(g.EntLine[0].att.Col, 1); // the record appended first kept its own
}

TEST(AppendRecord, MakesTheTextsInTheModelsMemoryAndStoresWhatTheHostCannotDraw) {
    TJGdata g;
    // The texts must be created with this allocator from the start. A default-constructed text
    // would carry another one, and its characters would then live outside the model's memory.
    const Text::allocator_type memory = g.TextMemory();
    TJwwEntText *text = AppendRecord<kYnText>(g);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->st.get_allocator(), memory);
    EXPECT_EQ(text->fo.get_allocator(), memory);
    TJwwEntDim *dim = AppendRecord<kYnDim>(g);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->txt.st.get_allocator(), memory);
    TJwwEntBlk *blk = AppendRecord<kYnBlk>(g);
    ASSERT_NE(blk, nullptr);
    EXPECT_EQ(blk->nam.get_allocator(), memory);
    // A circle of radius 0, which A_Circle refuses, is stored; its command leaves it out.
    ASSERT_NE(AppendRecord<kYnCirc>(g), nullptr);
    EXPECT_EQ(g.EntCircN, 1);
    EXPECT_EQ(g.EntCirc[0].cr, 0.0);
    EXPECT_EQ(g.EntCirc.size(), 1000u); // the model's growth rule
}

// A full count cannot be raised without overflowing int32_t, and a negative one would index before
// the array. The last two rows have a good circle count and a bad drawing order, so both counts
// must be checked before either array grows.
TEST(AppendRecord, RefusesCountsWithNoRoomAndChangesNothing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char *name;
        int32_t circles; // EntCircN
        int32_t entN;
    };
    const Case cases[] = {
        {"kind's count full", kMax, 0},
        {"kind's count negative", -1, 0},
        {"drawing order full", 0, kMax},
        {"drawing order negative", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.EntCircN = c.circles;
        g.EntN = c.entN;
        EXPECT_EQ(AppendRecord<kYnCirc>(g), nullptr);
        EXPECT_EQ(g.EntCircN, c.circles);
        EXPECT_EQ(g.EntN, c.entN);
        // Even the room must not have grown: a refusal that came after enlarging an array would
        // leave a block of 1000 here.
        EXPECT_TRUE(g.EntCirc.empty());
        EXPECT_TRUE(g.EntNo.empty());
    }
}

} // namespace
} // namespace k207
