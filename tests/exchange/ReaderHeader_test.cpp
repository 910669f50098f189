// The reader's header, name, attribute, block-marker and indexed-point rules, one case a
// row: the lines fed in order, then what they must have left in the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "support/Peek.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

// The check is a plain function pointer, so a row's lambda can't capture anything and has to read
// all it needs from the model it is given. A row that tests a "keeps" or "ignores" rule first
// feeds a line that sets a distinctive value, because otherwise the starting value would satisfy
// the check.
struct Case {
    const char *name;
    std::initializer_list<TextView> lines;
    void (*check)(TJGdata &g);
};

// Each value gets a blank in front and none follows the last, so the token count is n + 1: n = 15
// gives 16 tokens, the key included.
Text Repeat(TextView key, int n, TextView value) {
    Text line(key);
    for (int i = 0; i < n; ++i) {
        line += u' ';
        line += value;
    }
    return line;
}

// These texts must stay above kCases, whose rows refer to them: objects in one source file are
// constructed in order of definition, so a row built earlier would see an unconstructed text.
const Text kHs15 = Repeat(u"hs", 15, u"2");
const Text kHs16 = Repeat(u"hs", 16, u"2");
const Text kRgb400 = Repeat(u"hrgb", 400, u"7");

const Case kCases[] = {
    {"blank, empty and quote-only lines change nothing",
     {u"", u"   ", u"\t", u"\"", u" \" "},
     [](TJGdata &g) {
         // A line holding just a quote must not become an entity. The flag is still true because
         // no lg line has been read; the lgF case below shows it turning false.
         EXPECT_EQ(g.EntN, 0);
         EXPECT_TRUE(P::w_FlgLGrp(g));
     }},
    {"hk sets the axis angle", {u"hk 90"}, [](TJGdata &g) { EXPECT_EQ(g.Jikukaku, 90.0); }},
    {"hk alone changes nothing",
     {u"hk 45", u"hk"},
     [](TJGdata &g) { EXPECT_EQ(g.Jikukaku, 45.0); }},
    {"hk with a malformed number reads 0",
     {u"hk 45", u"hk 9O"},
     [](TJGdata &g) { EXPECT_EQ(g.Jikukaku, 0.0); }},
    // 15 values count 16 tokens: one short.
    {"hs with 15 values changes nothing",
     {kHs15},
     [](TJGdata &g) { EXPECT_EQ(g.LGrpScale[0], 1.0); }},
    {"hs with 16 values sets every scale",
     {kHs16},
     [](TJGdata &g) {
         for (double s : g.LGrpScale) {
             EXPECT_EQ(s, 2.0);
         }
     }},
    {"hs with too few values for itself but four tokens is a line",
     {u"hs 1 2 3"},
     [](TJGdata &g) {
         // The key takes the place of the first coordinate: the tokens hs, 1, 2, 3 stand for x1,
         // y1, x2, y2, so x2 is 2. The assertion has to stop the check here when no line was
         // stored, since EntLine[0] would then not exist.
         ASSERT_EQ(g.EntLineN, 1);
         EXPECT_EQ(g.EntLine[0].x2, 2.0);
         EXPECT_EQ(g.LGrpScale[1], 1.0);
     }},
    // The trailing blank makes the count 4, still at least 3.
    {"hzs with a trailing blank sets the size",
     {u"hzs 420 297 "},
     [](TJGdata &g) {
         // Four tokens are also what turned "hs 1 2 3" into a line, so EntN shows that the size
         // rule took this one.
         EXPECT_EQ(g.ZumenXsize, 420.0);
         EXPECT_EQ(g.ZumenYsize, 297.0);
         EXPECT_EQ(g.EntN, 0);
     }},
    {"hcw hch hcd hcc fill the ten character kinds",
     {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
      u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", u"hcc 1 2 3 4 5 6 7 8 9 $A",
      u"hcw 9 9 9 9 9 9 9 9 9"},
     [](TJGdata &g) {
         // The kinds are numbered from 1, so the first value lands in entry 1 and the tenth in
         // entry 10. The last hcw line has nine values; had it been applied even in part, entry 1
         // would read 9. "$A" is hexadecimal and gives 10.
         EXPECT_EQ(g.Mojisyu[1].mw, 1.0);
         EXPECT_EQ(g.Mojisyu[10].mw, 10.0);
         EXPECT_EQ(g.Mojisyu[3].mh, 13.0);
         EXPECT_EQ(g.Mojisyu[10].md, 1.0);
         EXPECT_EQ(g.Mojisyu[10].mc, 10);
     }},
    {"bz", {u"bz"}, [](TJGdata &g) { EXPECT_TRUE(g.Zusun); }},
    {"hn sets the area; with three values nothing",
     {u"hn 1 2 3 4", u"hn 9 9 9"},
     [](TJGdata &g) {
         // The second line is one value short; AreaX1 would be 9 if it had been applied.
         EXPECT_EQ(g.AreaX1, 1.0);
         EXPECT_EQ(g.AreaY2, 4.0);
     }},
    {"hrgb fills entries 1 to n",
     {u"hrgb 1 2 3 4 5 6 7 -8", u"hrgb 9 9 9 9 9 9 9"},
     [](TJGdata &g) {
         // Eight values are enough and seven are not: the second line would have put 9 in entry 1.
         // Entry 9 shows that nothing is written past the last value given.
         EXPECT_EQ(g.RGB[1], 1);
         EXPECT_EQ(g.RGB[8], -8);
         EXPECT_EQ(g.RGB[9], 0);
     }},
    {"hrgb drops values beyond entry 356",
     {kRgb400},
     [](TJGdata &g) {
         // Value k goes to entry k, so values 357 to 400 have no place and entry 0 is never
         // filled.
         EXPECT_EQ(g.RGB[356], 7);
         EXPECT_EQ(g.RGB[0], 0);
     }},
    {"file= keeps blanks in the name",
     {u"file=C:\\zu men\\a.dat"},
     [](TJGdata &g) { EXPECT_EQ(g.ZumenFile, u"C:\\zu men\\a.dat"); }},
    // The key found inside the token: the name is still what follows it.
    {"file= after other units", {u"xfile=a b"}, [](TJGdata &g) { EXPECT_EQ(g.ZumenFile, u"a b"); }},
    {"lgF then lg3: the current group stays the first",
     {u"lgF 1", u"lg3"},
     [](TJGdata &g) {
         // The digit is hexadecimal, so F is 15. CurLGrp keeps the group of the first lg line
         // while w_LGrp follows the latest one. "lg3" has no value and leaves its state at 0.
         EXPECT_EQ(g.CurLGrp, 15);
         EXPECT_EQ(P::w_LGrp(g), 3);
         EXPECT_EQ(g.LGrpStat[15], 1);
         EXPECT_EQ(g.LGrpStat[3], 0);
         EXPECT_FALSE(P::w_FlgLGrp(g));
     }},
    {"lgG and lg alone give group 0",
     {u"lg5", u"lgG 4", u"lg"},
     [](TJGdata &g) {
         // G is no hexadecimal digit and reads as 0, yet its value 4 is still stored, under group
         // 0. The bare "lg" that follows must not overwrite that state.
         EXPECT_EQ(P::w_LGrp(g), 0);
         EXPECT_EQ(g.LGrpStat[0], 4);
     }},
    {"ly stores the state under the group in force",
     {u"lg2", u"lyA 5", u"lyb"},
     [](TJGdata &g) {
         // Layer states lie in one array, sixteen to a group: group 2, layer A is entry 2 * 16 +
         // 10 = 42. The lower-case b reads as 11.
         EXPECT_EQ(g.CurLay, 10);
         EXPECT_EQ(P::w_Lay(g), 11);
         EXPECT_EQ(g.LayStat[2 * 16 + 10], 5);
     }},
    {"lc10 with a value sets the solid colour",
     {u"lc5", u"lc10 255"},
     [](TJGdata &g) {
         EXPECT_EQ(g.CurCol, 5);
         EXPECT_EQ(P::w_Col(g), 10);
         EXPECT_EQ(P::w_SlCol(g), 255);
     }},
    {"lc10 alone keeps the solid colour",
     {u"lc10 255", u"lc3", u"lc10"},
     [](TJGdata &g) {
         // The lc3 in between changes the colour but not the stored solid colour, so the bare lc10
         // finds 255 again.
         EXPECT_EQ(P::w_Col(g), 10);
         EXPECT_EQ(P::w_SlCol(g), 255);
     }},
    {"lc with another colour ignores the value",
     {u"lc3 255"},
     [](TJGdata &g) { EXPECT_EQ(P::w_SlCol(g), 0); }},
    {"lt and lw",
     {u"lt3", u"lw2", u"lt$A"},
     [](TJGdata &g) {
         EXPECT_EQ(g.CurLtp, 3);
         EXPECT_EQ(P::w_Ltp(g), 10);
         EXPECT_EQ(g.CurWid, 2);
         EXPECT_EQ(P::w_Wid(g), 2);
         EXPECT_TRUE(g.WidF);
     }},
    {"cn0 with four values sets the free sizes",
     {u"cn0 2.5 2.5 0.5 3"},
     [](TJGdata &g) {
         // The four values are width, height, spacing and colour. As this is the first cn line,
         // they become the current sizes as well.
         EXPECT_EQ(P::w_Mjs(g), 0);
         EXPECT_EQ(P::w_MjsW(g), 2.5);
         EXPECT_EQ(P::w_MjsD(g), 0.5);
         EXPECT_EQ(P::w_MjsC(g), 3);
         EXPECT_EQ(g.CurMjs, 0);
         EXPECT_EQ(g.CurMjsH, 2.5);
         EXPECT_EQ(g.CurMjsC, 3);
     }},
    {"cn0 with one value keeps the earlier sizes",
     {u"cn3", u"cn0 4 4 1 5", u"cn0 2.5"},
     [](TJGdata &g) {
         // "cn3" fixes CurMjs at 3. The next line sets the width to 4, and the last one, with a
         // single value, selects kind 0 again without touching it.
         EXPECT_EQ(P::w_Mjs(g), 0);
         EXPECT_EQ(P::w_MjsW(g), 4.0);
         EXPECT_EQ(g.CurMjs, 3);
         EXPECT_EQ(g.CurMjsW, 2.0); // the first line was no kind-0 line
     }},
    {"cn5", {u"cn5"}, [](TJGdata &g) { EXPECT_EQ(P::w_Mjs(g), 5); }},
    {"cc reads one character", {u"cc5"}, [](TJGdata &g) { EXPECT_EQ(P::w_Mbs(g), 5); }},
    // Only the unit after the key counts: 9 is out of range, 12 reads as 1.
    {"cc9 gives 0", {u"cc5", u"cc9"}, [](TJGdata &g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
    {"cc12 gives 1", {u"cc12"}, [](TJGdata &g) { EXPECT_EQ(P::w_Mbs(g), 1); }},
    {"z bits accumulate", {u"z1", u"z3", u"z1"}, [](TJGdata &g) { EXPECT_EQ(P::w_Attr(g), 5); }},
    {"z5", {u"z5"}, [](TJGdata &g) { EXPECT_EQ(P::w_Attr(g), 16); }},
    {"pn", {u"pn3"}, [](TJGdata &g) { EXPECT_EQ(P::w_PtCol(g), 3); }},
    {"lgn joins the tokens with one blank",
     {u"lg4", u"lgnAB C   D"},
     [](TJGdata &g) { EXPECT_EQ(g.LGrpName[4], u"AB C D"); }},
    {"lgn with a trailing blank ends in one blank",
     {u"lgnAB C D  "},
     [](TJGdata &g) { EXPECT_EQ(g.LGrpName[0], u"AB C D "); }},
    {"lyn under the group and layer in force",
     {u"lg1", u"ly2", u"lynX Y"},
     [](TJGdata &g) { EXPECT_EQ(g.LayName[18], u"X Y"); }},
    {"cn\"$ keeps the blank of the font name",
     {u"cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>", u"cn$Other"},
     [](TJGdata &g) {
         // The first font read becomes the current one; the later "cn$Other" moves only w_Font.
         EXPECT_EQ(g.CurFont, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
         EXPECT_EQ(P::w_Font(g), u"Other");
     }},
    {"cn$ without the quote keeps the part before the blank",
     {u"cn$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"},
     [](TJGdata &g) { EXPECT_EQ(P::w_Font(g), u"<\uFF2D\uFF33"); }},
    {"an empty font does not become the current font",
     {u"cn$", u"cn$A"},
     [](TJGdata &g) { EXPECT_EQ(g.CurFont, u"A"); }},
    {"hp5ln stores point 5 with state 2",
     {u"hp5ln 10 20"},
     [](TJGdata &g) {
         const TJwwIndPoint &p = g.IPoints[5];
         EXPECT_TRUE(p.flg && p.x == 10.0 && p.y == 20.0 && p.sta == 2);
         EXPECT_EQ(g.IPointN, 1);
     }},
    {"hp suffixes give the states",
     {u"hp1 1 1", u"hp2- 1 1", u"hp3ci 1 1", u"hp4ch 1 1"},
     [](TJGdata &g) {
         EXPECT_EQ(g.IPoints[1].sta, 0);
         EXPECT_EQ(g.IPoints[2].sta, 1);
         EXPECT_EQ(g.IPoints[3].sta, 3);
         EXPECT_EQ(g.IPoints[4].sta, 4);
     }},
    {"hp0, hp120 and hp with two tokens are ignored",
     {u"hp0 1 2", u"hp120 1 2", u"hp5 1"},
     [](TJGdata &g) {
         EXPECT_EQ(g.IPointN, 0);
         EXPECT_FALSE(g.IPoints[5].flg);
     }},
    {"a repeated point keeps the last values and counts twice",
     {u"hp5 1 2", u"hp5ci 3 4"},
     [](TJGdata &g) {
         // IPointN counts accepted lines, not distinct points, so it can exceed the number of
         // entries whose flg is set.
         EXPECT_EQ(g.IPoints[5].x, 3.0);
         EXPECT_EQ(g.IPoints[5].sta, 3);
         EXPECT_EQ(g.IPointN, 2);
     }},
    {"hhp12ch", {u"hhp12ch"}, [](TJGdata &g) { EXPECT_EQ(P::w_IPNo(g), 12); }},
    {"hhp7", {u"hhp7"}, [](TJGdata &g) { EXPECT_EQ(P::w_IPNo(g), 7); }},
    {"pl, msg and # set the block state",
     {u"pl", u"pl", u"msg"},
     [](TJGdata &g) {
         // Each pl takes the next number, even while a polyline is open. The msg line closes the
         // polyline as it opens the dimension block.
         EXPECT_EQ(P::w_CrvNo(g), 2);
         EXPECT_FALSE(P::w_CrvFl(g));
         EXPECT_TRUE(P::w_DimFl(g));
     }},
    {"# closes both blocks",
     {u"pl", u"#"},
     [](TJGdata &g) {
         EXPECT_FALSE(P::w_CrvFl(g));
         EXPECT_EQ(P::w_CrvNo(g), 1);
     }},
    {"an attribute line ends the polyline, a z line does not",
     {u"pl", u"z1", u"hp3 1 1"},
     [](TJGdata &g) { EXPECT_TRUE(P::w_CrvFl(g)); }},
    {"lc ends the polyline", {u"pl", u"lc3"}, [](TJGdata &g) { EXPECT_FALSE(P::w_CrvFl(g)); }},
    {"attribute lines leave a dimension block open",
     {u"msg", u"lc3", u"cn0", u"hhp3"},
     [](TJGdata &g) { EXPECT_TRUE(P::w_DimFl(g)); }},
    {"unknown keys are ignored",
     {u"foo 1 2", u"xyz", u"HK 90"},
     [](TJGdata &g) {
         // Keys are case-sensitive: "HK 90" must not set the axis angle as "hk 90" does.
         EXPECT_EQ(g.EntN, 0);
         EXPECT_EQ(g.Jikukaku, 0.0);
     }},
};

TEST(ReaderHeader, RulesApplyInOrder) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new model, because first-line rules such as the one for CurLGrp
        // depend on nothing having been read before.
        TJGdata g;
        for (TextView line : c.lines) {
            P::ReadTempLine(g, line);
        }
        c.check(g);
    }
}

// The names of a layer group or layer outside 0..15, which the unchecked setters allow, are
// dropped: there is no such name to set.
TEST(ReaderHeader, NamesOutsideTheSixteenGroupsAreDropped) {
    for (const auto &[lgrp, lay] : {std::pair{16, 0}, std::pair{-1, 0}, std::pair{0, 16}}) {
        SCOPED_TRACE(testing::Message() << lgrp << " " << lay);
        TJGdata g;
        g.A_LGrp(lgrp);
        g.A_Lay(lay);
        P::ReadTempLine(g, u"lgn 名前");
        P::ReadTempLine(g, u"lyn 名前");
        // With layer 16 the group is 0, which is valid, so the lgn name is stored and 15 of the 16
        // stay empty. With group 16 or -1 all 16 do.
        EXPECT_EQ(std::count(g.LGrpName.begin(), g.LGrpName.end(), Text()), lay == 16 ? 15 : 16);
        // Group 0 with layer 16 would give entry 0 * 16 + 16 = 16, which is inside the array but
        // belongs to group 1, layer 0. Checking the combined index alone would therefore not be
        // enough; group and layer each need their own range check.
        EXPECT_EQ(std::count(g.LayName.begin(), g.LayName.end(), Text()), 256);
    }
}

// Every attribute line ends an open polyline ("pl"): the lines after it are lines of their
// own, not the polyline's.
TEST(ReaderHeader, EveryAttributeLineEndsThePolyline) {
    // A new attribute key that ends a polyline belongs in this list. The z keys are left out
    // because they keep it open.
    for (TextView line :
         {u"lg1", u"ly2", u"lc3", u"lt1", u"lw2", u"cn1", u"cn\"$ゴシック", u"cc1", u"pn2"}) {
        SCOPED_TRACE(testing::PrintToString(Text(line)));
        TJGdata g;
        P::ReadTempLine(g, u"pl");
        // Without this the final check would also pass if "pl" had never opened a polyline.
        ASSERT_TRUE(P::w_CrvFl(g));
        P::ReadTempLine(g, line);
        EXPECT_FALSE(P::w_CrvFl(g));
    }
}

} // namespace
} // namespace k207
