// The spacing-zeroing pass on models filled by hand, and the order of the write-back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/Pass.h"
#include "exchange/Growth.h"
#include "support/EveryKind.h"
#include "support/TempDir.h"

#include <k207/EntityKinds.h>
#include <k207/Keyboard.h>

namespace k207 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A model whose character kind 1 is 3.5 wide and 4.5 high, holding the given texts.
void FillTexts(TJGdata &jg, const std::vector<TJwwEntText> &texts) {
    jg.Mojisyu[1] = {3.5, 4.5, 0.25, 2};
    for (const TJwwEntText &t : texts) {
        jg.SetEntNo(kYnText, jg.EntTextN);
        ++jg.EntTextN;
        GrowForCount(jg.EntText, jg.EntTextN);
        jg.EntText[static_cast<std::size_t>(jg.EntTextN - 1)] = t;
    }
}

TJwwEntText FreeText(int32_t cn, double mw, double mh, double md, Text st = u"A") {
    TJwwEntText t;
    t.cn = cn;
    t.mw = mw;
    t.mh = mh;
    t.md = md;
    t.x2 = 1.0;
    t.st = std::move(st);
    return t;
}

TEST(Pass, SizesAndSpacingOfFreeSizeTexts) {
    struct Case {
        const char *name;
        TJwwEntText in;
        bool negativeOnly;
        double mw, mh, md; // expected
    };
    const Case cases[] = {
        {"negative spacing, option off", FreeText(0, 2, 2, -0.5), false, 2, 2, 0},
        {"negative spacing, option on", FreeText(0, 2, 2, -0.5), true, 2, 2, 0},
        {"positive spacing, option off", FreeText(0, 2, 2, 1.5), false, 2, 2, 0},
        {"positive spacing, option on", FreeText(0, 2, 2, 1.5), true, 2, 2, 1.5},
        {"zero spacing, option off", FreeText(0, 2, 2, 0), false, 2, 2, 0},
        {"zero spacing, option on", FreeText(0, 2, 2, 0), true, 2, 2, 0},
        {"negative zero becomes +0", FreeText(0, 2, 2, -0.0), true, 2, 2, 0},
        {"NaN spacing is not positive", FreeText(0, 2, 2, kNaN), true, 2, 2, 0},
        {"smallest positive spacing kept", FreeText(0, 2, 2, 5e-324), true, 2, 2, 5e-324},
        {"width 0 from kind 1", FreeText(0, 0, 2.5, 0), false, 3.5, 2.5, 0},
        {"negative height from kind 1", FreeText(0, 2, -1, 0), false, 2, 4.5, 0},
        {"NaN width from kind 1", FreeText(0, kNaN, 2, 0), false, 3.5, 2, 0},
        // Texts of a standard kind keep everything, whatever the option.
        {"kind 3, option off", FreeText(3, 0, -1, -1), false, 0, -1, -1},
        {"kind 3, option on", FreeText(3, 0, -1, -1), true, 0, -1, -1},
        {"kind 11 is not free size", FreeText(11, 0, 0, -1), false, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        FillTexts(jg, {c.in});
        ZeroTextSpacing(jg, {.negativeOnly = c.negativeOnly});
        const TJwwEntText &t = jg.EntText[0];
        EXPECT_EQ(t.mw, c.mw);
        EXPECT_EQ(t.mh, c.mh);
        EXPECT_EQ(t.md, c.md);
        if (c.md == 0) {
            EXPECT_FALSE(std::signbit(t.md));
        }
        EXPECT_EQ(t.st, u"A");
    }
}

Text Repeat(TextView unit, int n) {
    Text s;
    for (int i = 0; i < n; ++i) {
        s += unit;
    }
    return s;
}

TEST(Pass, TextsOfExactly255UnitsAreCutToTheirWidth) {
    const Text pair = u"\U00020B9F"; // one character outside the BMP: two units
    struct Case {
        const char *name;
        Text in;
        Text want;
    };
    const Case cases[] = {
        {"255 half-width: 255 columns, unchanged", Repeat(u"a", 255), Repeat(u"a", 255)},
        {"255 half-width katakana, unchanged", Repeat(u"ｶ", 255), Repeat(u"ｶ", 255)},
        {"one full-width at the end: 256 columns", Repeat(u"a", 254) + u"あ", Repeat(u"a", 254)},
        {"one full-width in front", u"あ" + Repeat(u"a", 254), u"あ" + Repeat(u"a", 253)},
        {"255 full-width", Repeat(u"あ", 255), Repeat(u"あ", 127)},
        // 256 units, or 254 full-width (508 columns): not exactly 255 units, unchanged.
        {"256 full-width", Repeat(u"あ", 256), Repeat(u"あ", 256)},
        {"254 full-width", Repeat(u"あ", 254), Repeat(u"あ", 254)},
        {"254 half-width", Repeat(u"a", 254), Repeat(u"a", 254)},
        // The cut would fall between the two units of a pair: the lead unit goes too.
        {"cut inside a pair", u"a" + Repeat(pair, 127), u"a" + Repeat(pair, 63)},
        {"cut after a whole pair", u"aa" + Repeat(pair, 126) + u"a", u"aa" + Repeat(pair, 63)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t cn : {0, 3}) {
            TJGdata jg;
            FillTexts(jg, {FreeText(cn, 2, 2, 0, c.in)});
            ZeroTextSpacing(jg, {});
            EXPECT_EQ(jg.EntText[0].st, c.want);
        }
    }
}

TEST(Pass, LeavesDimensionTextsAndUncountedRecordsAlone) {
    TJGdata jg;
    FillTexts(jg, {FreeText(0, 2, 2, -1)});
    jg.EntText[1] = FreeText(0, 0, 0, -1, Repeat(u"あ", 255)); // beyond EntTextN
    jg.SetEntNo(kYnDim, 0);
    jg.EntDimN = 1;
    GrowForCount(jg.EntDim, 1);
    jg.EntDim[0].txt = FreeText(0, 0, -2, -1, Repeat(u"あ", 255));
    ZeroTextSpacing(jg, {});
    EXPECT_EQ(jg.EntText[0].md, 0.0);
    EXPECT_EQ(jg.EntText[1].md, -1.0);
    EXPECT_EQ(jg.EntText[1].st.size(), 255u);
    const TJwwEntText &dim = jg.EntDim[0].txt;
    EXPECT_EQ(dim.mw, 0.0);
    EXPECT_EQ(dim.mh, -2.0);
    EXPECT_EQ(dim.md, -1.0);
    EXPECT_EQ(dim.st.size(), 255u);
}

TEST(Pass, CountBeyondTheArrayIsSafe) {
    TJGdata jg;
    jg.EntTextN = 5; // no records stored at all
    ZeroTextSpacing(jg, {.negativeOnly = true});
    EXPECT_TRUE(jg.EntText.empty());
}

std::vector<Text> Commands(const TJGdata &jg) {
    std::vector<Text> lines;
    for (int32_t i = 0; i < jg.t_MemN; ++i) {
        lines.push_back(jg.t_Mem[i]);
    }
    return lines;
}

TEST(Pass, WriteBackRunsInTheOrderOfTheCloseSequence) {
    TJGdata jg;
    TJwwEntText text = FreeText(0, 2.5, 2.5, -0.5, u"AB");
    text.att.Col = 2;
    text.fo = u"<ＭＳ ゴシック>";
    FillTexts(jg, {text});
    jg.S_Init();
    struct Seen {
        Text status;
        int32_t queued; // commands queued when the status was shown
        double md;      // spacing of the text at that moment
    };
    std::vector<Seen> seen;
    QueueWriteBack(jg, {}, [&](TextView s) {
        seen.push_back({Text(s), jg.t_MemN, jg.EntText[0].md});
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].status, kStatusZeroing);
    EXPECT_EQ(seen[0].queued, 0);
    EXPECT_EQ(seen[0].md, -0.5); // shown before the pass runs
    EXPECT_EQ(seen[1].status, kStatusWriting);
    EXPECT_EQ(seen[1].md, 0.0);
    const std::vector<Text> want = {u"hd",
                                    u"lg0",
                                    u"ly0",
                                    u"cn0 2.5 2.5 0 2",
                                    u"cc0",
                                    u"cn\"$<ＭＳ ゴシック>",
                                    u"ch 0 0 1 0 \"AB"};
    EXPECT_EQ(Commands(jg), want);
}

// The write-back says whether it ran to the end: a held Esc empties the list, "hd" included.
TEST(Pass, WriteBackTellsWhetherEscStoppedIt) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        TJGdata jg;
        FillTexts(jg, {FreeText(0, 2.5, 2.5, -0.5, u"AB")});
        jg.CurLGrp = 3;
        jg.S_Init();
        if (esc) {
            platform::SetEscapeKeyHook([] { return true; });
        }
        const WriteBackResult r = QueueWriteBack(jg, {}, nullptr);
        platform::SetEscapeKeyHook(nullptr);
        EXPECT_EQ(r.complete, !esc);
        EXPECT_EQ(r.texts.changed, 1);
        EXPECT_EQ(jg.t_MemN > 0 && jg.t_Mem[0] == u"hd", !esc);
    }
}

// Every option of kPassOptions changes what the pass does, both what it writes and what its
// dry run (the status line) counts, on a model of texts of every sort the pass tells apart.
// An option added to the table with no effect in PlanText (app/Pass.cpp) fails here; one
// whose effect these texts do not show needs a text here that does.
TEST(Pass, EveryOptionChangesWhatThePassDoes) {
    const auto fill = [](TJGdata &jg) {
        FillTexts(jg, {FreeText(0, 2.5, 2.5, -0.5), FreeText(0, 2.5, 2.5, 0.5),
                       FreeText(0, 2.5, 2.5, 0.0), FreeText(0, -1.0, 0.0, kNaN),
                       FreeText(3, 2.5, 2.5, -0.5), FreeText(0, 2.5, 2.5, 1.0, Text(255, u'語'))});
        jg.S_Init();
    };
    const auto counts = [](const PassCounts &c) {
        return std::vector<int32_t>{c.texts, c.freeSize, c.changed, c.spacing, c.size, c.cut};
    };
    TJGdata plain;
    fill(plain);
    const std::vector<int32_t> plainCounts = counts(CountTextCorrections(plain, {}));
    QueueWriteBack(plain, {}, nullptr);
    for (const PassOption &option : kPassOptions) {
        SCOPED_TRACE(std::string(option.batchFlag));
        PassOptions on;
        on.*option.member = true;
        TJGdata jg;
        fill(jg);
        EXPECT_NE(counts(CountTextCorrections(jg, on)), plainCounts)
            << "the option changes nothing the status line counts: its effect belongs in "
               "PlanText (app/Pass.cpp), or a text here must show it";
        QueueWriteBack(jg, {.pass = on, .groupPolylines = false}, nullptr);
        EXPECT_TRUE(Commands(jg) != Commands(plain))
            << "the option changes nothing the pass writes: its effect belongs in PlanText "
               "(app/Pass.cpp), or a text here must show it";
    }
}

// Esc as the keyboard poll numbered gEscFrom (1-based) and every later one sees it; 0 never.
int gEscPolls = 0;
int gEscFrom = 0;
bool EscFromPoll() {
    ++gEscPolls;
    return gEscFrom > 0 && gEscPolls >= gEscFrom;
}

// The write-back's closing S_LGrp(CurLGrp) and S_Lay(CurLay) follow a walk that has just
// ended on the same two (S_EntAll and S_EntAllp end with them, after an Esc too), so they
// queue nothing: the list is "hd" and the walk's own, to the end or after an abort. After an
// abort it holds only the walk's closing layer commands, or nothing at all when what had gone
// out before the abort already named the host's layer group and layer (and the file then
// holds "hq" alone).
TEST(Pass, TheClosingLayerCommandsFollowTheWalksOwn) {
    struct Case {
        const char *name;
        int escFrom;                   // the keyboard poll that first sees Esc; 0 never
        int32_t layerGroup, layer;     // of the entities; the host's are 3 and 4
        std::vector<Text> abortedList; // the list after an abort
    };
    const Case cases[] = {
        {"to the end", 0, 1, 2, {}},
        {"Esc at the start", 1, 1, 2, {u"lg3", u"ly4"}},
        {"Esc before entity 100", 2, 1, 2, {u"lg3", u"ly4"}},
        {"Esc before entity 100, entities on the host's layer", 2, 3, 4, {}},
    };
    for (const Case &c : cases) {
        for (const bool groupPolylines : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (groupPolylines ? ", polylines grouped" : ""));
            const auto model = [&](TJGdata &jg) {
                jg.CurLGrp = 3;
                jg.CurLay = 4;
                for (int i = 0; i < 150; ++i) {
                    jg.A_Ten(TJwwEntAttr{0, c.layerGroup, c.layer, 1, 1, 0, 0}, i, 0);
                }
                jg.S_Init();
            };
            TJGdata written;
            model(written);
            gEscPolls = 0;
            gEscFrom = c.escFrom;
            platform::SetEscapeKeyHook(EscFromPoll);
            const WriteBackResult r =
                QueueWriteBack(written, {.pass = {}, .groupPolylines = groupPolylines}, nullptr);

            TJGdata walked; // the same steps without the closing two
            model(walked);
            gEscPolls = 0;
            ZeroTextSpacing(walked, {});
            walked.SendMem(u"hd");
            if (groupPolylines) {
                walked.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            } else {
                walked.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            }
            platform::SetEscapeKeyHook(nullptr);

            EXPECT_EQ(Commands(written), Commands(walked));
            EXPECT_EQ(r.complete, c.escFrom == 0);
            if (c.escFrom != 0) {
                EXPECT_EQ(Commands(written), c.abortedList);
            } else {
                ASSERT_EQ(written.t_MemN, 1 + 3 + 150 + 2); // hd, lg1 ly2 pn1, the points, lg3 ly4
                EXPECT_EQ(written.t_Mem[written.t_MemN - 2], u"lg3");
                EXPECT_EQ(written.t_Mem[written.t_MemN - 1], u"ly4");
            }
        }
    }
}

TEST(Pass, ModelWithoutTextsStillDeletesAndRedraws) {
    for (bool groupPolylines : {false, true}) {
        SCOPED_TRACE(groupPolylines);
        TJGdata jg;
        jg.CurLGrp = 2;
        jg.CurLay = 5;
        jg.SetEntNo(kYnLine, 0);
        jg.EntLineN = 1;
        GrowForCount(jg.EntLine, 1);
        jg.EntLine[0].att.Col = 1;
        jg.EntLine[0].att.Ltp = 1;
        jg.EntLine[0].x2 = 10;
        jg.S_Init();
        QueueWriteBack(jg, {.pass = {.negativeOnly = true}, .groupPolylines = groupPolylines},
                       nullptr);
        const std::vector<Text> want = {u"hd",  u"lg0",      u"ly0", u"lc1",
                                        u"lt1", u"0 0 10 0", u"lg2", u"ly5"};
        EXPECT_EQ(Commands(jg), want);
    }
}

// A model read from `exchange` (code page 932 bytes) as the tool reads it.
void ReadModel(TJGdata &jg, const std::string &exchange) {
    test::TempDir dir;
    ASSERT_TRUE(jg.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", exchange)));
    jg.S_Init();
}

// A text of 255 units: 200 full-width blanks and 55 letters, 455 columns wide. The pass cuts
// it to its first 255 columns, which are blank: the text the host then refuses.
std::string BlankWhenCut() {
    std::string st;
    for (int i = 0; i < 200; ++i) {
        st += "\x81\x40"; // U+3000 in code page 932
    }
    return "ch 0 0 1 0 \"" + st + std::string(55, 'a') + "\r\n";
}

// What OK leaves out because the host cannot draw it, by kind, by the entity commands' rules,
// each entity as the pass leaves it. Points, marks and block references never count.
TEST(Pass, CountsWhatTheHostCannotDrawByKind) {
    struct Case {
        const char *name;
        std::string exchange;
        UndrawnCounts want;
    };
    const Case cases[] = {
        {"a line of length 0", "0 0 0 0\r\n", {.lines = 1}},
        {"a line shorter than the tolerance", "0 0 5e-11 0\r\n", {.lines = 1}},
        {"a line", "0 0 1 0\r\n", {}},
        {"a polyline with a line of length 0", "pl\r\n0 0 1 0\r\n1 0 1 0\r\n#\r\n", {.lines = 1}},
        {"circles of radius 0 and -1", "ci 0 0 0\r\nci 0 0 -1\r\nci 0 0 1\r\n", {.circles = 2}},
        {"a flat arc", "ci 0 0 5 0 90 0 0\r\nci 0 0 5 0 90 1 0\r\n", {.arcs = 1}},
        {"a text of blanks only", "ch 0 0 1 0 \" \x81\x40\r\n", {.texts = 1}},
        {"a text without direction", "ch 0 0 0 0 \"a\r\n", {.texts = 1}},
        {"a 255-unit text the cut leaves blank", BlankWhenCut(), {.texts = 1}},
        {"a dimension of length 0", "msg\r\n0 0 0 0\r\ncs 0 0 1 0 \"5\r\n", {.dimensions = 1}},
        {"a dimension with a blank text", "msg\r\n0 0 3 4\r\ncs 0 0 1 0 \" \r\n", {}},
        {"a solid of two points that coincide", "sl 0 0 0 0\r\n", {.solids = 1}},
        {"a triangle that is one point", "sl 0 0 0 0 0 0\r\n", {.solids = 1}},
        // Corners apart for the reader (1e-12), one for the writer (1e-10).
        {"a quadrilateral with diagonal corners as one",
         "sl 0 0 1 0 5e-11 0 1 1\r\n",
         {.solids = 1}},
        {"a quadrilateral that is a triangle", "sl 0 0 1 0 1 1 5e-11 0\r\n", {}},
        {"circular solids of codes the host refuses",
         "sc 0 0 5 1 0 0 360 1\r\nse 0 0 5 1 0 0 360 5\r\nsc 0 0 5 1 0 0 360 5\r\n",
         {.solids = 2}},
        {"ring solids whose inner radius is not below the outer one",
         "so 0 0 5 1 0 0 360 5\r\nsg 0 0 5 1 0 0 360 6\r\nso 0 0 5 1 0 0 360 4\r\n",
         {.solids = 2}},
        {"points, marks and block references", "pt 0 0\r\npt 0 0 0 0 99\r\nBL 0 0 \"x\r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        ReadModel(jg, c.exchange);
        EXPECT_EQ(CountUndrawn(jg), c.want);
        const WriteBackResult r = QueueWriteBack(jg, {}, nullptr);
        EXPECT_EQ(r.undrawn, c.want); // the same once the pass has run
    }
}

// The group of UndrawnCounts that kind `yn` counts in, written apart from the pass's own;
// null for the kinds never counted. A case for every kind and no default (-Wswitch).
int32_t *Group(UndrawnCounts &u, int32_t yn) {
    switch (static_cast<test::KindNumber>(yn)) {
    case kYnLine:
        return &u.lines;
    case kYnCirc:
        return &u.circles;
    case kYnArc:
        return &u.arcs;
    case kYnText:
        return &u.texts;
    case kYnDim:
        return &u.dimensions;
    case kYnSld2:
    case kYnSld3:
    case kYnSld4:
    case kYnSldC:
    case kYnSldE:
    case kYnSldO:
    case kYnSldG:
        return &u.solids;
    case kYnPnt:
    case kYnMark:
    case kYnBlk:
        return nullptr;
    }
    return nullptr;
}

// Each kind's count in `jg`, by the groups of UndrawnCounts.
UndrawnCounts Stored(const TJGdata &jg) {
    UndrawnCounts u;
    ForEachEntityKind([&](auto kind) {
        if (int32_t *group = Group(u, kind.yn)) {
            *group += jg.*kind.count;
        }
    });
    return u;
}

// The count is what the written file lacks: read back, the command file holds every entity
// of the selection but those counted (a quadrilateral written as a triangle is a solid still),
// with and without grouped polylines.
TEST(Pass, CountsExactlyWhatTheWrittenFileLacks) {
    std::string exchange =
        "0 0 0 0\r\n0 0 1 0\r\npl\r\n0 0 1 0\r\n1 0 1 0\r\n1 0 1 1\r\n#\r\n"
        "ci 0 0 0\r\nci 0 0 1\r\nci 0 0 5 0 90 0 0\r\nci 0 0 5 0 90 1 0\r\n"
        "ch 0 0 1 0 \" \x81\x40\r\nch 0 0 0 0 \"a\r\nch 0 0 1 0 \"a\r\n"
        "msg\r\n0 0 0 0\r\ncs 0 0 1 0 \"5\r\nmsg\r\n0 0 3 4\r\ncs 0 0 1 0 \" \r\n"
        "sl 0 0 0 0\r\nsl 0 0 1 0 1 1\r\nsl 0 0 1 0 5e-11 0 1 1\r\nsl 0 0 1 0 1 1 5e-11 0\r\n"
        "sc 0 0 5 1 0 0 360 1\r\nse 0 0 5 1 0 0 360 0\r\n"
        "so 0 0 5 1 0 0 360 5\r\nsg 0 0 5 1 0 0 360 4\r\n"
        "pt 0 0\r\nBL 0 0 \"x\r\n" +
        BlankWhenCut();
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        TJGdata jg;
        ReadModel(jg, exchange);
        // Every kind the pass may leave out; a mark is never refused, as a point.
        test::ExpectEveryKind(test::KindsOf(jg), "the selection of this test", {kYnMark});
        const UndrawnCounts before = CountUndrawn(jg);
        EXPECT_EQ(before.Total(), 12);
        const WriteBackResult r =
            QueueWriteBack(jg, {.pass = {}, .groupPolylines = grouped}, nullptr);
        EXPECT_EQ(r.undrawn, before);
        test::TempDir dir;
        ASSERT_TRUE(jg.WriteCommandFile(dir.Path(u"out.txt")));
        TJGdata back;
        ASSERT_TRUE(back.OpenTempFile(dir.Path(u"out.txt")));
        const UndrawnCounts read = Stored(jg);
        const UndrawnCounts written = Stored(back);
        EXPECT_EQ(read.lines - written.lines, before.lines);
        EXPECT_EQ(read.circles - written.circles, before.circles);
        EXPECT_EQ(read.arcs - written.arcs, before.arcs);
        EXPECT_EQ(read.texts - written.texts, before.texts);
        EXPECT_EQ(read.dimensions - written.dimensions, before.dimensions);
        EXPECT_EQ(read.solids - written.solids, before.solids);
    }
}

} // namespace
} // namespace k207
