// Attribute commands: change tracking, value preparation, force flags; the colour and
// line-type conversions and the display colour table; comment, area and queuing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Peek.h"
#include "support/Queued.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

// One scenario: run queues commands on a freshly reset object, and lines is the whole queue
// expected afterwards, in order. A dropped repeat shows as a missing entry, and an empty list
// means that nothing may be queued.
struct Case {
    const char *name;
    std::function<void(TJGdata &)> run; // called right after S_Init
    std::vector<std::string> lines;
};

// Each case gets its own TJGdata, so tracked values and force flags cannot leak from one case into
// the next. S_Init comes before run because the expected lists count on its force flags: a first
// command goes out even when its value equals the reset value.
void RunCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        g.S_Init();
        c.run(g);
        EXPECT_EQ(Queued(g), c.lines);
    }
}

TEST(WriterLayers, ChangeTracking) {
    RunCases({
        {"group then layer, repeats dropped",
         [](TJGdata &g) {
             // The number is written in hexadecimal, so 10 comes out as the single digit A.
             g.S_LGrp(10);
             g.S_Lay(3);
             g.S_Lay(3);
             // The group is still 10, so this call is dropped and does not force the layer again.
             g.S_LGrp(10);
         },
         {"lgA", "ly3"}},
        // A new group always makes the layer go out again, even the same layer.
        {"group change forces the layer",
         [](TJGdata &g) {
             g.S_LGrp(10);
             g.S_Lay(3);
             g.S_LGrp(11);
             g.S_Lay(3);
         },
         {"lgA", "ly3", "lgB", "ly3"}},
        {"first command after reset is forced",
         [](TJGdata &g) {
             // S_Init leaves the tracked group at 0, so without the force flag this call would
             // look like a repeat and queue nothing.
             g.S_LGrp(0);
             g.S_Lay(0);
         },
         {"lg0", "ly0"}},
        {"upper-case hexadecimal",
         [](TJGdata &g) {
             g.S_LGrp(15);
             // The value is not cut to one hexadecimal digit: 255 gives the two digits FF.
             g.S_Lay(255);
         },
         {"lgF", "lyFF"}},
        // Taken as unsigned 32-bit.
        {"negative", [](TJGdata &g) { g.S_LGrp(-1); }, {"lgFFFFFFFF"}},
    });
}

TEST(WriterColours, ChangeTracking) {
    RunCases({
        {"first colour forced, repeat dropped",
         [](TJGdata &g) {
             // The tracked colour after S_Init is already 1, so the first call goes out through
             // its force flag and the second is dropped as a repeat.
             g.S_Col(1, 0);
             g.S_Col(1, 0);
         },
         {"lc1"}},
        {"mode 1 converts", [](TJGdata &g) { g.S_Col(12, 1); }, {"lc103"}},
        {"mode 0 passes the code", [](TJGdata &g) { g.S_Col(12, 0); }, {"lc12"}},
        {"short 0 is the host's colour",
         [](TJGdata &g) {
             // With conversion on, code 0 resolves to CurCol, so 7 is what gets queued and
             // tracked.
             g.CurCol = 7;
             g.S_Col(0, 1);
         },
         {"lc7"}},
        {"line type conversions",
         [](TJGdata &g) {
             // The conversion has two offsets: 10 + 1 = 11 and 19 + 12 = 31. A code below 1, here
             // -3, takes CurLtp, which is 4.
             g.CurLtp = 4;
             g.S_Ltp(10, 1);
             g.S_Ltp(19, 1);
             g.S_Ltp(-3, 1);
             g.S_Ltp(4, 0); // same value as the last line
         },
         {"lt11", "lt31", "lt4"}},
        {"point colour",
         [](TJGdata &g) {
             g.S_PCol(1, 0);
             g.S_PCol(1, 0);
             // Point colours use the same conversion as line colours: 10 + 91 = 101.
             g.S_PCol(10, 1);
         },
         {"pn1", "pn101"}},
    });
}

TEST(WriterSolidColour, TracksColourAndValue) {
    RunCases({
        // The line colour left 10, so the solid colour goes out even with an equal value.
        {"after a plain colour",
         [](TJGdata &g) {
             g.S_SCol(5);
             g.S_Col(3, 0);
             g.S_SCol(5);
             g.S_SCol(5);
             // Colour 3 was sent before, but the solid colour in between set the tracked line
             // colour to 10, so 3 has to go out again.
             g.S_Col(3, 0);
         },
         {"lc10 5", "lc3", "lc10 5", "lc3"}},
        {"out of range is 0",
         [](TJGdata &g) {
             g.S_SCol(-5);
             // One past the largest 24-bit value, so it becomes 0 as -5 did and is dropped as a
             // repeat; 16777215 on the next line is the top of the range.
             g.S_SCol(16777216);
             g.S_SCol(16777215);
         },
         {"lc10 0", "lc10 16777215"}},
        {"from components",
         [](TJGdata &g) {
             // Red is the lowest byte and blue the highest: pure red is 255, pure blue is 255 *
             // 65536 = 16711680.
             g.S_SColRGB(255, 0, 0);
             g.S_SColRGB(0, 0, 255);
             g.S_SColRGB(300, 0, 0); // red out of range: 0
             // The call before already came down to 0, so this one is a repeat and adds no line.
             g.S_SColRGB(0, 0, 0);
         },
         {"lc10 255", "lc10 16711680", "lc10 0"}},
        // Even when w_Col was 3 before, the solid line made it 10.
        {"colour after components",
         [](TJGdata &g) {
             g.S_Col(3, 0);
             // 1 + 2 * 256 + 3 * 65536 = 197121.
             g.S_SColRGB(1, 2, 3);
             g.S_Col(3, 0);
         },
         {"lc3", "lc10 197121", "lc3"}},
        // A bare "lc10" carries no solid colour: the first S_SCol after it is still sent,
        // even for the placeholder value 0; only then does tracking drop repeats.
        {"bare colour 10 first",
         [](TJGdata &g) {
             g.S_Col(10, 0);
             g.S_SCol(0);
             g.S_SCol(0);
             // The solid colour left the tracked colour at 10, so a bare 10 is a repeat here, and
             // it does not make the next S_SCol go out again either.
             g.S_Col(10, 0);
             g.S_SCol(0);
         },
         {"lc10", "lc10 0"}},
    });
}

TEST(WriterWidth, OnlyWhenTheHostGaveOne) {
    RunCases({
        {"no width in the input",
         [](TJGdata &g) {
             // While WidF is not set the call leaves no trace: nothing is queued, the tracked
             // width stays 0 and the force flag stays up.
             g.S_Wid(5);
             EXPECT_EQ(P::w_Wid(g), 0);
             EXPECT_TRUE(P::w_FlgWid(g));
         },
         {}},
        {"width values",
         [](TJGdata &g) {
             g.WidF = true;
             g.CurWid = 7;
             g.S_Wid(-1);    // the host's width
             g.S_Wid(30001); // above the range: 0
             g.S_Wid(-2);    // below: 0, no change
             g.S_Wid(30000); // top of the range
         },
         {"lw7", "lw0", "lw30000"}},
    });
}

TEST(WriterTextCommands, CcCodeAndFont) {
    RunCases({
        {"cc range",
         [](TJGdata &g) {
             // 9 is above the range and becomes 0, which the force flag sends; -1 becomes 0 as
             // well and is dropped; 8 is the highest value accepted.
             g.S_Mbs(9);
             g.S_Mbs(-1);
             g.S_Mbs(8);
         },
         {"cc0", "cc8"}},
        {"font tracking, case counts",
         [](TJGdata &g) {
             g.S_Font(u"<Arial>");
             g.S_Font(u"<Arial>");
             g.S_Font(u"<ARIAL>");
         },
         {"cn\"$<Arial>", "cn\"$<ARIAL>"}},
        {"empty and <> take the host's font",
         [](TJGdata &g) {
             g.CurFont = u"<MS 明朝>";
             // Both forms are replaced by CurFont before the comparison, so the second call is a
             // repeat of the first.
             g.S_Font(u"");
             g.S_Font(u"<>");
         },
         {"cn\"$<MS 明朝>"}},
        {"no host font either", [](TJGdata &g) { g.S_Font(u"<>"); }, {"cn\"$"}},
        {"default font forced after reset",
         [](TJGdata &g) { g.S_Font(u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"); },
         {"cn\"$<ＭＳ ゴシック>"}},
    });
}

TEST(WriterTextSize, ChangeTracking) {
    RunCases({
        {"kinds 1..10 ignore sizes",
         [](TJGdata &g) {
             g.S_Mjs(3, 1, 1, 1, 1, 0);
             // For kinds 1 to 10 the kind alone is compared and written, so other sizes do not
             // bring the line out again.
             g.S_Mjs(3, 5, 5, 5, 5, 0);
         },
         {"cn3"}},
        {"free size tracks every value",
         [](TJGdata &g) {
             g.S_Mjs(0, 2.5, 2.5, 0.0, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.0, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.5, 2, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.5, 12, 1); // colour converted: 103
         },
         {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0.5 1", "cn0 2.5 2.5 0.5 2", "cn0 2.5 2.5 0.5 103"}},
        {"kind change with equal sizes",
         [](TJGdata &g) {
             g.S_Mjs(0, 2, 2, 0, 1, 0);
             g.S_Mjs(1, 2, 2, 0, 1, 0);
             // The stored free size still equals these arguments, since kind 1 did not touch it;
             // the line goes out because the kind changed from 1 back to 0.
             g.S_Mjs(0, 2, 2, 0, 1, 0);
         },
         {"cn0 2 2 0 1", "cn1", "cn0 2 2 0 1"}},
        {"out of range kind takes the host's kind",
         [](TJGdata &g) {
             g.CurMjs = 4;
             g.S_Mjs(11, 9, 9, 9, 9, 0);
         },
         {"cn4"}},
        {"host's kind 0 takes the host's sizes",
         [](TJGdata &g) {
             g.CurMjs = 0;
             g.CurMjsW = 3.5;
             g.CurMjsH = 4;
             g.CurMjsD = -1;
             g.CurMjsC = 5;
             // Kind -1 resolves to CurMjs, which is 0 and so needs sizes. They come from the
             // CurMjs fields, and the 9s passed in are ignored.
             g.S_Mjs(-1, 9, 9, 9, 9, 1);
         },
         {"cn0 3.5 4 -1 5"}},
        // The host's own kind broken as well: kind 1, the current kind of a file that
        // names none, never a kind the host does not know, and never sizes.
        {"host's kind out of range too",
         [](TJGdata &g) {
             g.CurMjs = 12;
             g.S_Mjs(11, 9, 9, 9, 9, 0);
             // This resolves to kind 1 again, so it is dropped although the arguments differ.
             g.S_Mjs(11, 8, 8, 8, 8, 0);
         },
         {"cn1"}},
        {"host's kind negative, text kind negative",
         [](TJGdata &g) {
             g.CurMjs = -1;
             g.CurMjsD = 7; // not a free size: no sizes are taken from it
             g.S_Mjs(0, 2, 2, 0, 1, 0);
             g.S_Mjs(-1, 9, 9, 9, 9, 0);
         },
         {"cn0 2 2 0 1", "cn1"}},
    });
}

TEST(WriterTextSize, FreeSizeStoredOnlyForKindZero) {
    TJGdata g;
    g.S_Init();
    g.S_Mjs(0, 4, 5, 6, 7, 0);
    // Kind 2 replaces the tracked kind but leaves the sizes of the last free-size call in place,
    // so the checks below still find 4, 5, 6 and 7.
    g.S_Mjs(2, 1, 1, 1, 1, 0);
    EXPECT_EQ(P::w_Mjs(g), 2);
    EXPECT_EQ(P::w_MjsW(g), 4);
    EXPECT_EQ(P::w_MjsH(g), 5);
    EXPECT_EQ(P::w_MjsD(g), 6);
    EXPECT_EQ(P::w_MjsC(g), 7);
}

// Bits 1, 2, 4, 8 and 16 stand for z1 to z5. When both z4 and z5 are asked for, z5 wins: 24 = 8 +
// 16 gives z5 alone. In the integer form any nonzero value, -1 included, counts as set.
TEST(WriterAttr, BitsAndForms) {
    RunCases({
        {"none", [](TJGdata &g) { g.S_Attr(0); }, {}},
        {"z4 and z5 exclusive", [](TJGdata &g) { g.S_Attr(24); }, {"z5"}},
        {"order", [](TJGdata &g) { g.S_Attr(9); }, {"z1", "z4"}},
        {"higher bits ignored", [](TJGdata &g) { g.S_Attr(32); }, {}},
        {"all", [](TJGdata &g) { g.S_Attr(15); }, {"z1", "z2", "z3", "z4"}},
        // No change tracking: every call queues its lines.
        {"repeated",
         [](TJGdata &g) {
             g.S_Attr(2);
             g.S_Attr(2);
         },
         {"z2", "z2"}},
        {"booleans",
         [](TJGdata &g) { g.S_Attr(false, true, true, true, true); },
         {"z2", "z3", "z5"}},
        {"integers", [](TJGdata &g) { g.S_Attr(7, 0, -1, 2, 0); }, {"z1", "z3", "z4"}},
    });
}

TEST(WriterMisc, CommentAndArea) {
    RunCases({
        {"comment", [](TJGdata &g) { g.S_Comment(u"x"); }, {"h#x"}},
        {"area",
         [](TJGdata &g) {
             // The other corner keeps its initial 0 0, and whole numbers are written without a
             // decimal point.
             g.AreaX2 = 420.5;
             g.AreaY2 = 297;
             g.S_Area();
         },
         {"hn 0 0 420.5 297"}},
        {"line ending in a quote",
         [](TJGdata &g) {
             // A closing quote does not join or alter what follows: each SendMem call makes one
             // entry, stored as given.
             g.SendMem(u"ch 0 0 1 0 \"");
             g.SendMem(u"#");
         },
         {"ch 0 0 1 0 \"", "#"}},
    });
}

TEST(WriterState, InitResetsStateButKeepsList) {
    TJGdata g;
    g.S_Init();
    // Each of the six calls up to the second S_Init queues one line, which is where the count of 6
    // below comes from.
    g.S_LGrp(3);
    g.S_Col(5, 0);
    g.S_Mjs(0, 1, 1, 1, 4, 0);
    g.S_Font(u"<x>");
    g.S_SCol(77);
    g.S_PCol(4, 0);
    g.S_Init();
    EXPECT_EQ(g.t_MemN, 6);
    // All ten force flags are up again, so the first command of each kind is not mistaken for a
    // repeat of the values reset here.
    EXPECT_TRUE(P::w_FlgLGrp(g) && P::w_FlgLay(g) && P::w_FlgCol(g) && P::w_FlgLtp(g) &&
                P::w_FlgWid(g) && P::w_FlgMjs(g) && P::w_FlgMbs(g) && P::w_FlgFont(g) &&
                P::w_FlgPCol(g) && P::w_FlgSCol(g));
    EXPECT_EQ(P::w_LGrp(g), 0);
    EXPECT_EQ(P::w_Col(g), 1);
    EXPECT_EQ(P::w_MjsW(g), 2.0);
    EXPECT_EQ(P::w_MjsC(g), 1);
    EXPECT_EQ(P::w_SlCol(g), 0);
    EXPECT_EQ(P::w_PtCol(g), 1);
    EXPECT_EQ(P::w_Font(g), u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
}

// Colours from 10 up are shifted by 91 (25 gives 116). Line types 10 to 18 are shifted by 1 and
// those from 19 up by 12 (25 gives 37). Codes 1 to 9 pass through unchanged.
TEST(WriterConversions, ConvColAndConvLtp) {
    struct Row {
        int32_t in, col, ltp;
    };
    const Row rows[] = {
        {-5, 7, 4},                              // below the range: the host's current values
        {0, 7, 4},                               // boundary
        {1, 1, 1},     {9, 9, 9}, {10, 101, 11}, // first extended
        {18, 109, 19},                           // last line type shifted by 1
        {19, 110, 31},                           // first line type shifted by 12
        {25, 116, 37},
    };
    TJGdata g;
    // Two different host values, so that a mix-up of the colour and line-type fallbacks would
    // show.
    g.CurCol = 7;
    g.CurLtp = 4;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(P::ConvCol(g, r.in), r.col);
        EXPECT_EQ(P::ConvLtp(g, r.in), r.ltp);
    }
}

// The table is looked up by the converted code, 1 to 9 and 101 to 116; the rows 0, 10, 100 and 117
// check the edges of both ranges. Codes 2, 101 and 108 are black in their own right, so a result
// of 0 does not tell that a code is unknown.
TEST(WriterConversions, GetColorDisp) {
    struct Row {
        int32_t code, disp;
    };
    const Row rows[] = {
        {1, 0xC0C000},
        {2, 0x000000},
        {3, 0x00C000},
        {4, 0x00C0C0},
        {5, 0xC000C0},
        {6, 0xFF0000},
        {7, 0x808000},
        {8, 0x8000FF},
        {9, 0xFF80FF},
        {101, 0x000000},
        {102, 0x0000FF},
        {103, 0x00FF00},
        {104, 0xFF0000},
        {105, 0x00FFFF},
        {106, 0xFF00FF},
        {107, 0xFFFF00},
        {108, 0x000000},
        {109, 0x8000C0},
        {110, 0x4080C0},
        {111, 0x0080FF},
        {112, 0x80C080},
        {113, 0xFF8000},
        {114, 0xFF4080},
        {115, 0xC0C0C0},
        {116, 0x808080},
        // Unknown codes are black.
        {0, 0},
        {10, 0},
        {100, 0},
        {117, 0},
        {-1, 0},
    };
    TJGdata g;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(g.GetColorDisp(r.code), r.disp);
    }
}

TEST(WriterQueue, GrowsInBlocksOfThousand) {
    TJGdata g;
    for (int i = 0; i < 1000; ++i) {
        g.SendMem(u"x");
    }
    EXPECT_EQ(g.t_Mem.size(), 1000);
    g.SendMem(u"y");
    EXPECT_EQ(g.t_MemN, 1001);
    EXPECT_EQ(g.t_Mem.size(), 2000);
    EXPECT_EQ(g.t_Mem[1000], u"y");
}

} // namespace
} // namespace k207
