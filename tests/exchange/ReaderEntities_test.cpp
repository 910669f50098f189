// The reader's entity rules, one case a row: the lines fed in order, then the records and
// drawing-order entries they must have produced.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include "support/EveryKind.h"
#include "support/Peek.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

// Feeds short groups of lines straight to the reader, without a file or decoding, and compares
// what a TJGdata then holds. A row of kCases pairs a name and its lines with a lambda that
// inspects the result. The test at the end runs each row on a TJGdata of its own, so attributes,
// open blocks and counters carry from line to line within a row but not into the next. It also
// gathers the kinds of entity the rows produced and hands the whole set to ExpectEveryKind, so the
// table has to stay complete as well as correct.
struct Case {
    const char *name;
    // The array behind this list lives as long as the row because Case is an aggregate with braced
    // initialisation. With a constructor taking the list, the array would be gone once the row was
    // built.
    std::initializer_list<TextView> lines;
    // A plain function pointer, so the lambdas cannot capture. A failed ASSERT inside one returns
    // from that lambda alone, and the remaining rows still run.
    void (*check)(TJGdata &g);
};

// EntN must be 1 as well as EntSld2N, so a shape that was reduced may not leave a second record of
// another kind. Exact comparison is fine because the coordinates are small whole numbers.
void ExpectSld2(const TJGdata &g, double x1, double y1, double x2, double y2) {
    ASSERT_EQ(g.EntN, 1);
    ASSERT_EQ(g.EntSld2N, 1);
    EXPECT_EQ(g.EntNo[0].yn, kYnSld2);
    const TJwwEntSld2 &s = g.EntSld2[0];
    EXPECT_TRUE(s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2)
        << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
}

// Points two and three show which duplicate was dropped. The first is P1, at 0 0, in each row that
// comes here, and is not compared.
void ExpectSld3(const TJGdata &g, double x2, double y2, double x3, double y3) {
    ASSERT_EQ(g.EntN, 1);
    ASSERT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntNo[0].yn, kYnSld3);
    const TJwwEntSld3 &s = g.EntSld3[0];
    EXPECT_TRUE(s.x2 == x2 && s.y2 == y2 && s.x3 == x3 && s.y3 == y3)
        << s.x2 << "," << s.y2 << " " << s.x3 << "," << s.y3;
}

// Token counts include the key: "sl 0 0 5 5" has five. For several keys the count decides which
// record is made, so a token added to or removed from a row can move it to another rule.
const Case kCases[] = {
    {"circle",
     {u"ci 0 0 5"},
     [](TJGdata &g) {
         // The count is asserted before element 0 is read, since a failed rule may have left the
         // array without that record.
         ASSERT_EQ(g.EntCircN, 1);
         EXPECT_EQ(g.EntCirc[0].cr, 5.0);
         EXPECT_EQ(g.EntNo[0].yn, kYnCirc);
     }},
    // A trailing blank makes the count 5; 5 to 7 tokens match neither circle nor arc.
    {"circle with a trailing blank and short arcs give nothing",
     {u"ci 0 0 5 ", u"ci 0 0 5 0", u"ci 0 0 5 0 90", u"ci 0 0 5 0 90 1"},
     [](TJGdata &g) { EXPECT_EQ(g.EntN, 0); }},
    {"arc",
     {u"ci 1 2 5 0 90 1 0"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntArcN, 1);
         const TJwwEntArc &a = g.EntArc[0];
         EXPECT_TRUE(a.cx == 1 && a.cy == 2 && a.cr == 5 && a.sa == 0 && a.ea == 90 && a.he == 1 &&
                     a.ka == 0);
     }},
    {"point takes the point colour",
     {u"lc5", u"pn4", u"pt 1 2"},
     [](TJGdata &g) {
         // lc5 sets the running colour and pn4 a separate one for points. The expected 4 shows
         // that lc has no say here.
         ASSERT_EQ(g.EntPntN, 1);
         EXPECT_EQ(g.EntPnt[0].att.Col, 4);
         EXPECT_EQ(g.EntPnt[0].py, 2.0);
     }},
    // "pt" with four tokens reaches the line rule; the key reads as 0.
    {"pt with four tokens is a line",
     {u"pt 1 2 3"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntLineN, 1);
         const TJwwEntLine &l = g.EntLine[0];
         EXPECT_TRUE(l.x1 == 0 && l.y1 == 1 && l.x2 == 2 && l.y2 == 3);
     }},
    {"mark",
     {u"pn2", u"pt 1 2 1.5 45 7"},
     [](TJGdata &g) {
         // The same key as a point, but six tokens instead of three. Its colour also comes from
         // pn, here 2.
         ASSERT_EQ(g.EntMarkN, 1);
         const TJwwEntMark &m = g.EntMark[0];
         EXPECT_TRUE(m.px == 1 && m.py == 2 && m.bai == 1.5 && m.ang == 45 && m.cod == 7);
         EXPECT_EQ(m.att.Col, 2);
     }},
    {"block",
     {u"BL 10 20 \"name with blanks"},
     [](TJGdata &g) {
         // The quote opens a string that runs to the end of the line, blanks included; no closing
         // quote is needed.
         ASSERT_EQ(g.EntBlkN, 1);
         EXPECT_EQ(g.EntBlk[0].px, 10.0);
         EXPECT_EQ(g.EntBlk[0].nam, u"name with blanks");
     }},
    {"sl with two points is never classified",
     {u"lc10 77", u"sl 1 1 1 1"},
     [](TJGdata &g) {
         // Both points are equal, yet the record keeps two: duplicates are merged only from three
         // points up. Of "lc10 77", the 10 goes to att.Col and the 77 to Color.
         ExpectSld2(g, 1, 1, 1, 1);
         EXPECT_EQ(g.EntSld2[0].Color, 77);
         EXPECT_EQ(g.EntSld2[0].att.Col, 10);
     }},
    {"3 points, P1 = P2: P1 P3",
     {u"sl 0 0 0 0 5 5"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 5, 5); }},
    {"3 points, P2 = P3: P1 P2",
     {u"sl 0 0 5 5 5 5"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 5, 5); }},
    {"3 points, P1 = P3 stays three",
     {u"sl 0 0 5 5 0 0"},
     [](TJGdata &g) { ExpectSld3(g, 5, 5, 0, 0); }},
    {"4 points, P1 = P2 = P3: P1 P4",
     {u"sl 0 0 0 0 0 0 7 7"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 7, 7); }},
    {"4 points, P2 = P3 = P4: P1 P2",
     {u"sl 0 0 7 7 7 7 7 7"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 7, 7); }},
    {"4 points, P1 = P2 and P3 = P4: P1 P3",
     {u"sl 0 0 0 0 7 7 7 7"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 7, 7); }},
    {"4 points, P4 = P1: P1 P2 P3",
     {u"sl 0 0 1 0 1 1 0 0"},
     [](TJGdata &g) { ExpectSld3(g, 1, 0, 1, 1); }},
    {"4 points, P4 = P3: P1 P2 P3",
     {u"sl 0 0 1 0 1 1 1 1"},
     [](TJGdata &g) { ExpectSld3(g, 1, 0, 1, 1); }},
    {"4 points, P3 = P2: P1 P2 P4",
     {u"sl 0 0 1 0 1 0 0 1"},
     [](TJGdata &g) { ExpectSld3(g, 1, 0, 0, 1); }},
    {"4 points, P2 = P1: P1 P3 P4",
     {u"sl 0 0 0 0 1 1 0 1"},
     [](TJGdata &g) { ExpectSld3(g, 1, 1, 0, 1); }},
    {"4 distinct points",
     {u"sl 0 0 1 0 1 1 0 1 extra"},
     [](TJGdata &g) {
         // The word after the eight coordinates makes ten tokens, and the line is still a
         // four-point shape.
         ASSERT_EQ(g.EntSld4N, 1);
         EXPECT_EQ(g.EntNo[0].yn, kYnSld4);
         EXPECT_EQ(g.EntSld4[0].x3, 1.0);
         EXPECT_EQ(g.EntSld4[0].y4, 1.0);
     }},
    // The tolerance is inclusive: 1e-12 apart is one point, 2e-12 apart two.
    {"points 1e-12 apart are equal",
     {u"sl 0 0 1e-12 0 5 5"},
     [](TJGdata &g) { ExpectSld2(g, 0, 0, 5, 5); }},
    {"points 2e-12 apart are not",
     {u"sl 0 0 2e-12 0 5 5"},
     [](TJGdata &g) { EXPECT_EQ(g.EntSld3N, 1); }},
    {"sl with 6 or 8 tokens gives nothing",
     {u"sl 0 0 1 1 2", u"sl 0 0 1 1 2 2 3"},
     [](TJGdata &g) { EXPECT_EQ(g.EntN, 0); }},
    {"sl with 4 tokens is a line", {u"sl 1 2 3"}, [](TJGdata &g) { EXPECT_EQ(g.EntLineN, 1); }},
    {"sc reads fl as an integer",
     {u"lc10 9", u"sc 1 2 3 4 5 6 7 8"},
     [](TJGdata &g) {
         // The order differs from that of an arc line: he and ka follow cr directly, and the
         // angles sa and da come after them.
         ASSERT_EQ(g.EntSldCN, 1);
         const TJwwEntSldC &s = g.EntSldC[0];
         EXPECT_TRUE(s.cx == 1 && s.cr == 3 && s.he == 4 && s.ka == 5 && s.sa == 6 && s.da == 7 &&
                     s.fl == 8 && s.Color == 9);
         EXPECT_EQ(g.EntNo[0].yn, kYnSldC);
     }},
    {"se",
     {u"se 1 2 3 4 5 6 7 2.5"},
     [](TJGdata &g) {
         // The last token, 2.5, is not cut down to 2 for an integer field but gives 0. The next
         // row reads the same token into ri and keeps 2.5.
         ASSERT_EQ(g.EntSldEN, 1);
         EXPECT_EQ(g.EntSldE[0].fl, 0); // not an integer
         EXPECT_EQ(g.EntNo[0].yn, kYnSldE);
     }},
    {"so reads ri as a number",
     {u"so 1 2 3 4 5 6 7 2.5"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntSldON, 1);
         EXPECT_EQ(g.EntSldO[0].ri, 2.5);
         EXPECT_EQ(g.EntNo[0].yn, kYnSldO);
     }},
    {"sg",
     {u"sg 1 2 3 4 5 6 7 8"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntSldGN, 1);
         EXPECT_EQ(g.EntSldG[0].da, 7.0);
         EXPECT_EQ(g.EntNo[0].yn, kYnSldG);
     }},
    {"dimension: msg, line, cs",
     {u"msg", u"lc4", u"lt2", u"0 0 10 0", u"lc6", u"cs 5 1 1 0 \"10"},
     [](TJGdata &g) {
         // Within a msg block the bare line makes no entity of its own. It is held until cs
         // arrives and then stored inside the dimension, hence one entry and no line.
         EXPECT_EQ(g.EntN, 1);
         EXPECT_EQ(g.EntLineN, 0);
         ASSERT_EQ(g.EntDimN, 1);
         EXPECT_EQ(g.EntNo[0].yn, kYnDim);
         const TJwwEntDim &d = g.EntDim[0];
         EXPECT_EQ(d.att.Col, 6);
         // The held line keeps the attributes in force when it was read, colour 4 and type 2,
         // although lc6 came before cs and gave the dimension itself colour 6.
         EXPECT_TRUE(d.lin.x2 == 10 && d.lin.att.Col == 4 && d.lin.att.Ltp == 2 &&
                     d.lin.CrvNo == 0);
         EXPECT_EQ(d.txt.no, 2);
         EXPECT_EQ(d.txt.st, u"10");
         EXPECT_EQ(d.txt.x1, 5.0);
         // cs has to end the block; otherwise the next bare line would be held for a dimension
         // instead of becoming a line.
         EXPECT_FALSE(P::w_DimFl(g));
     }},
    {"a second line replaces the first",
     {u"msg", u"0 0 10 0", u"0 0 20 0", u"cs 0 0 1 0 \"20"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntDimN, 1);
         EXPECT_EQ(g.EntDim[0].lin.x2, 20.0);
     }},
    {"a dimension without a line takes the default",
     {u"lc3", u"msg", u"cs 0 0 1 0 \"x"},
     [](TJGdata &g) {
         // The default line runs from 0 0 to 1 0 with colour 1 and type 1. The running colour 3
         // from lc3 is not applied to it.
         ASSERT_EQ(g.EntDimN, 1);
         const TJwwEntLine &l = g.EntDim[0].lin;
         EXPECT_TRUE(l.x1 == 0 && l.y1 == 0 && l.x2 == 1 && l.y2 == 0);
         EXPECT_TRUE(l.att.Col == 1 && l.att.Ltp == 1);
     }},
    {"a later dimension without a line takes the earlier line",
     {u"msg", u"0 0 7 0", u"cs 0 0 1 0 \"a", u"msg", u"cs 0 0 1 0 \"b"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntDimN, 2);
         // The held line survives the end of its dimension and a new msg, so the second dimension
         // gets 0 0 7 0 again.
         EXPECT_EQ(g.EntDim[1].lin.x2, 7.0);
     }},
    {"msg then ch is a text and closes the block",
     {u"msg", u"ch 0 0 1 0 \"t", u"0 0 1 1"},
     [](TJGdata &g) {
         // The last line of the row proves that ch closed the block: it counts as an ordinary line
         // instead of being held.
         EXPECT_EQ(g.EntDimN, 0);
         ASSERT_EQ(g.EntTextN, 1);
         EXPECT_EQ(g.EntText[0].no, 0);
         EXPECT_EQ(g.EntLineN, 1);
     }},
    {"cs outside a block is a text",
     {u"cs 0 0 1 0 \"t"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntTextN, 1);
         EXPECT_EQ(g.EntText[0].no, 2);
     }},
    {"text line kinds",
     {u"cv 0 0 1 0 a", u"c2 0 0 1 0 b", u"cz 0 0 1 0 c"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntTextN, 3);
         EXPECT_EQ(g.EntText[0].no, 1);
         EXPECT_EQ(g.EntText[1].no, 9);
         EXPECT_EQ(g.EntText[2].no, 8);
     }},
    {"an entity closes the dimension block",
     {u"msg", u"ci 0 0 1", u"0 0 1 0"},
     [](TJGdata &g) { EXPECT_EQ(g.EntLineN, 1); }},
    {"polylines are numbered per block",
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"0 0 5 5", u"pl", u"0 0 2 2"},
     [](TJGdata &g) {
         // The three lines between pl and # share number 1, the line after # gets 0, and the next
         // pl continues with 2 instead of starting again at 1.
         ASSERT_EQ(g.EntLineN, 5);
         const int32_t crv[] = {1, 1, 1, 0, 2};
         for (std::size_t i = 0; i < 5; ++i) {
             EXPECT_EQ(g.EntLine[i].CrvNo, crv[i]) << i;
         }
     }},
    {"a colour line ends the polyline",
     {u"pl", u"0 0 1 0", u"lc3", u"1 0 1 1"},
     [](TJGdata &g) {
         // The second line has both effects of lc3: colour 3, and number 0 because the polyline is
         // over.
         ASSERT_EQ(g.EntLineN, 2);
         EXPECT_EQ(g.EntLine[0].CrvNo, 1);
         EXPECT_EQ(g.EntLine[1].CrvNo, 0);
         EXPECT_EQ(g.EntLine[1].att.Col, 3);
     }},
    {"another entity ends the polyline",
     {u"pl", u"0 0 1 0", u"pt 1 1", u"1 0 1 1"},
     [](TJGdata &g) { EXPECT_EQ(g.EntLine[1].CrvNo, 0); }},
    {"hhp and z apply to the next entity only",
     {u"hhp3", u"ci 0 0 1", u"z1", u"z3", u"0 0 1 0", u"0 0 2 0"},
     [](TJGdata &g) {
         // The circle uses up hhp3, so the line after it has IPNo 0. z1 and z3 both wait for that
         // line: 5 has bits 0 and 2 set, which fits one bit for each. The second line is back to
         // 0.
         EXPECT_EQ(g.EntCirc[0].att.IPNo, 3);
         EXPECT_EQ(g.EntCirc[0].att.Attr, 0);
         EXPECT_EQ(g.EntLine[0].att.IPNo, 0);
         EXPECT_EQ(g.EntLine[0].att.Attr, 5);
         EXPECT_EQ(g.EntLine[1].att.Attr, 0);
     }},
    {"entities carry the running attributes",
     {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"0 0 1 0"},
     [](TJGdata &g) {
         const TJwwEntAttr &a = g.EntLine[0].att;
         EXPECT_TRUE(a.LGrp == 2 && a.Lay == 3 && a.Col == 4 && a.Ltp == 5 && a.Wid == 6);
     }},
    {"text of character kind 3 takes its sizes and colour",
     {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hcc 1 2 33 4 5 6 7 8 9 10", u"lc7", u"cc4", u"cn3",
      u"ch 1 2 3 4 \"  two  blanks  "},
     [](TJGdata &g) {
         // Kind 3 picks the third entry of the lists, so the colour is 33 from hcc and not the
         // running 7 from lc7.
         ASSERT_EQ(g.EntTextN, 1);
         const TJwwEntText &t = g.EntText[0];
         EXPECT_TRUE(t.cn == 3 && t.mw == 3.0 && t.mh == 3.0 && t.md == 0.0);
         EXPECT_EQ(t.att.Col, 33);
         EXPECT_EQ(t.cc, 4);
         EXPECT_TRUE(t.x1 == 1 && t.y1 == 2 && t.x2 == 3 && t.y2 == 4);
         // After the quote, leading, inner and trailing blanks all belong to the string.
         EXPECT_EQ(t.st, u"  two  blanks  ");
         EXPECT_EQ(t.fo, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
     }},
    {"text of kind 0 takes the free sizes",
     {u"cn$F", u"cn0 2.5 3.5 -0.5 6", u"ch 0 0 1 0 \"x"},
     [](TJGdata &g) {
         // The four numbers after cn0 go to mw, mh, md and the colour in that order. The font set
         // by cn$ beforehand stays in force.
         const TJwwEntText &t = g.EntText[0];
         EXPECT_TRUE(t.cn == 0 && t.mw == 2.5 && t.mh == 3.5 && t.md == -0.5);
         EXPECT_EQ(t.att.Col, 6);
         EXPECT_EQ(t.fo, u"F");
     }},
    {"text of an out-of-range kind takes the free sizes",
     {u"cn11", u"ch 0 0 1 0 x"},
     [](TJGdata &g) {
         // The kind is stored as given, 11, and not clamped. With no cn0 line in the row, the free
         // sizes still have their defaults, width 2.0 and colour 1.
         EXPECT_EQ(g.EntText[0].cn, 11);
         EXPECT_EQ(g.EntText[0].mw, 2.0);
         EXPECT_EQ(g.EntText[0].att.Col, 1);
     }},
    {"text without the quote keeps only the first word",
     {u"ch 0 0 1 0 a b"},
     [](TJGdata &g) { EXPECT_EQ(g.EntText[0].st, u"a"); }},
    {"text with an empty string",
     {u"ch 0 0 1 0 \""},
     [](TJGdata &g) {
         // The lone quote counts as the sixth token, which is what makes this a text; without it
         // the line has five and gives nothing.
         ASSERT_EQ(g.EntTextN, 1);
         EXPECT_TRUE(g.EntText[0].st.empty());
     }},
    // Count 5 matches no rule; count 4 is a line.
    {"short text lines",
     {u"ch 0 0 1 0", u"ch 0 0 1"},
     [](TJGdata &g) {
         EXPECT_EQ(g.EntTextN, 0);
         EXPECT_EQ(g.EntLineN, 1);
     }},
    {"a word key reads as 0 in a line",
     {u"abc 1 2 3"},
     [](TJGdata &g) {
         ASSERT_EQ(g.EntLineN, 1);
         EXPECT_EQ(g.EntLine[0].x1, 0.0);
     }},
    {"a surrogate pair in a string stays whole",
     {u"ch 0 0 1 0 \"\xD842\xDFB7\x91CE"},
     [](TJGdata &g) { EXPECT_EQ(g.EntText[0].st, u"\xD842\xDFB7\x91CE"); }},
};

TEST(ReaderEntities, RulesApplyInOrder) {
    std::set<int32_t> kinds;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new object for each row is essential: a shared one would carry over colours, a held
        // dimension line or the polyline counter, and rows expecting CrvNo 1 would fail.
        TJGdata g;
        for (TextView line : c.lines) {
            P::ReadTempLine(g, line);
        }
        c.check(g);
        kinds.merge(test::KindsOf(g));
    }
    // Checked after the loop, because no single row yields all kinds. Removing the only row for a
    // kind can fail here even though the other rows pass.
    test::ExpectEveryKind(kinds, "kCases (ReaderEntities_test.cpp)");
}

} // namespace
} // namespace k207
