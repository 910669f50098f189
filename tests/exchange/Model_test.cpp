// The drawing model: defaults, the 1000-block growth rule, the drawing-order list and the
// attribute stamping.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "support/Peek.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using P = TJGdataPeek;

void ExpectEmptyEntities(const TJGdata &g) {
    EXPECT_EQ(g.EntN, 0);
    EXPECT_TRUE(g.EntNo.empty());
    ForEachEntityKind([&g](auto kind) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(g.*kind.count, 0);
        EXPECT_TRUE((g.*kind.records).empty());
    });
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.t_PLineN, 0);
}

TEST(Model, NewObjectHoldsTheDefaults) {
    TJGdata g;
    ExpectEmptyEntities(g);
    ASSERT_EQ(g.IPoints.size(), 100u);
    for (const TJwwIndPoint &p : g.IPoints) {
        EXPECT_FALSE(p.flg);
    }
    EXPECT_EQ(g.IPointN, 0);
    EXPECT_EQ(g.LGrpStat.size(), 16u);
    EXPECT_EQ(g.LGrpName.size(), 16u);
    EXPECT_EQ(g.LayStat.size(), 256u);
    EXPECT_EQ(g.LayName.size(), 256u);
    EXPECT_TRUE(P::w_FlgLGrp(g) && P::w_FlgLay(g) && P::w_FlgCol(g) && P::w_FlgLtp(g) &&
                P::w_FlgWid(g) && P::w_FlgMjs(g) && P::w_FlgMbs(g) && P::w_FlgFont(g) &&
                P::w_FlgPCol(g) && P::w_FlgSCol(g));
    EXPECT_EQ(P::w_Font(g), u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
    EXPECT_EQ(P::w_Font(g).size(), 9u);
    EXPECT_EQ(P::w_Col(g), 1);
    EXPECT_EQ(P::w_Ltp(g), 1);
    EXPECT_EQ(P::w_Mjs(g), 1);
    EXPECT_EQ(P::w_MjsW(g), 2.0);
    EXPECT_EQ(P::w_PtCol(g), 1);
    EXPECT_EQ(g.ZumenXsize, 1189.0);
    EXPECT_EQ(g.ZumenYsize, 841.0);
    for (double s : g.LGrpScale) {
        EXPECT_EQ(s, 1.0);
    }
    for (int k = 1; k <= 10; ++k) {
        const TMojisyu &m = g.Mojisyu[static_cast<std::size_t>(k)];
        EXPECT_TRUE(m.mw == 3.0 && m.mh == 3.0 && m.md == 0.0 && m.mc == 2) << k;
    }
    for (int32_t v : g.RGB) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(g.CurCol, 1);
    EXPECT_EQ(g.CurLtp, 1);
    EXPECT_EQ(g.CurMjs, 1);
    EXPECT_TRUE(g.CurFont.empty());
    const TJwwEntLine &s = g.EntSunLine;
    EXPECT_TRUE(s.att.Col == 1 && s.att.Ltp == 1 && s.att.LGrp == 0 && s.att.Wid == 0);
    EXPECT_TRUE(s.x1 == 0.0 && s.y1 == 0.0 && s.x2 == 1.0 && s.y2 == 0.0 && s.CrvNo == 0);
    EXPECT_FALSE(g.MojiCode);
}

// The writer's memory as documented: layer group 0, layer 0, colour 1, line type 1, width 0,
// character kind 1 with free size 2 x 2, spacing 0 and colour 1, "cc" 0, the font
// "<ＭＳ ゴシック>", point colour 1, solid colour 0, and every force flag set.
void ExpectWriterDefaults(TJGdata &g) {
    EXPECT_TRUE(P::w_FlgLGrp(g) && P::w_FlgLay(g) && P::w_FlgCol(g) && P::w_FlgLtp(g) &&
                P::w_FlgWid(g) && P::w_FlgMjs(g) && P::w_FlgMbs(g) && P::w_FlgFont(g) &&
                P::w_FlgPCol(g) && P::w_FlgSCol(g));
    EXPECT_EQ(P::w_LGrp(g), 0);
    EXPECT_EQ(P::w_Lay(g), 0);
    EXPECT_EQ(P::w_Col(g), 1);
    EXPECT_EQ(P::w_Ltp(g), 1);
    EXPECT_EQ(P::w_Wid(g), 0);
    EXPECT_EQ(P::w_Mjs(g), 1);
    EXPECT_EQ(P::w_MjsW(g), 2.0);
    EXPECT_EQ(P::w_MjsH(g), 2.0);
    EXPECT_EQ(P::w_MjsD(g), 0.0);
    EXPECT_EQ(P::w_MjsC(g), 1);
    EXPECT_EQ(P::w_Mbs(g), 0);
    EXPECT_EQ(P::w_Font(g), u"<ＭＳ ゴシック>");
    EXPECT_EQ(P::w_PtCol(g), 1);
    EXPECT_EQ(P::w_SlCol(g), 0);
}

// Every documented default of a model, written out by hand (RGB apart: DataInit keeps it).
void ExpectDocumentedDefaults(TJGdata &g) {
    ExpectWriterDefaults(g);
    EXPECT_EQ(P::w_IPNo(g), 0);
    EXPECT_EQ(P::w_Attr(g), 0);
    EXPECT_EQ(P::w_CrvNo(g), 0);
    EXPECT_FALSE(P::w_CrvFl(g));
    EXPECT_FALSE(P::w_DimFl(g));
    EXPECT_FALSE(g.StoppedByEsc());

    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(g.Jikukaku, 0.0);
    EXPECT_TRUE(g.ZumenFile.empty());
    for (double scale : g.LGrpScale) {
        EXPECT_EQ(scale, 1.0);
    }
    EXPECT_EQ(g.ZumenXsize, 1189.0);
    EXPECT_EQ(g.ZumenYsize, 841.0);
    for (const TMojisyu &m : g.Mojisyu) { // entry 0, unused, too
        EXPECT_TRUE(m.mw == 3.0 && m.mh == 3.0 && m.md == 0.0 && m.mc == 2);
    }
    EXPECT_FALSE(g.Zusun);
    EXPECT_TRUE(g.AreaX1 == 0.0 && g.AreaY1 == 0.0 && g.AreaX2 == 0.0 && g.AreaY2 == 0.0);

    EXPECT_EQ(g.CurLGrp, 0);
    EXPECT_EQ(g.CurLay, 0);
    EXPECT_EQ(g.CurCol, 1);
    EXPECT_EQ(g.CurLtp, 1);
    EXPECT_EQ(g.CurWid, 0);
    EXPECT_EQ(g.CurMjs, 1);
    EXPECT_EQ(g.CurMjsW, 2.0);
    EXPECT_EQ(g.CurMjsH, 2.0);
    EXPECT_EQ(g.CurMjsD, 0.0);
    EXPECT_EQ(g.CurMjsC, 1);
    EXPECT_TRUE(g.CurFont.empty());

    ASSERT_EQ(g.IPoints.size(), 100u);
    for (const TJwwIndPoint &p : g.IPoints) {
        EXPECT_TRUE(!p.flg && p.x == 0.0 && p.y == 0.0 && p.sta == 0);
    }
    EXPECT_EQ(g.IPointN, 0);
    EXPECT_FALSE(g.WidF);
    EXPECT_EQ(g.LGrpStat, std::vector<int32_t>(16, 0));
    EXPECT_EQ(g.LGrpName, std::vector<Text>(16));
    EXPECT_EQ(g.LayStat, std::vector<int32_t>(256, 0));
    EXPECT_EQ(g.LayName, std::vector<Text>(256));

    ExpectEmptyEntities(g);
    const TJwwEntLine &s = g.EntSunLine;
    EXPECT_TRUE(s.att.IPNo == 0 && s.att.LGrp == 0 && s.att.Lay == 0 && s.att.Col == 1 &&
                s.att.Ltp == 1 && s.att.Wid == 0 && s.att.Attr == 0);
    EXPECT_TRUE(s.CrvNo == 0 && s.x1 == 0.0 && s.y1 == 0.0 && s.x2 == 1.0 && s.y2 == 0.0);

    EXPECT_EQ(g.t_Mem.Count(), 0);
    EXPECT_EQ(g.t_Mem.size(), 0);
    EXPECT_TRUE(g.t_PLine.empty());
    EXPECT_EQ(g.aCol, 0);
    EXPECT_EQ(g.aSCol, 0);
}

// What the declarations say is what a new model holds, and what DataInit and S_Init put back.
TEST(Model, TheDeclaredDefaultsAreTheDocumentedOnes) {
    {
        SCOPED_TRACE("new model");
        TJGdata g;
        ExpectDocumentedDefaults(g);
        for (int32_t v : g.RGB) {
            EXPECT_EQ(v, 0);
        }
    }
    // A model with every part changed: by a file's lines, appends, commands and by hand.
    TJGdata g;
    for (const char16_t *line : {u"file=C:\\CAD\\図面\\a.dat",
                                 u"hk 90",
                                 u"hs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2",
                                 u"hzs 420 297",
                                 u"hcw 1 1 1 1 1 1 1 1 1 1",
                                 u"hcc 5 5 5 5 5 5 5 5 5 5",
                                 u"bz",
                                 u"hn 1 2 3 4",
                                 u"lgA 1",
                                 u"lg3",
                                 u"ly5",
                                 u"lc7",
                                 u"lt2",
                                 u"lw9",
                                 u"cn0 1 1 1 3",
                                 u"cn\"$<Arial>",
                                 u"cc4",
                                 u"pn6",
                                 u"lc10 255",
                                 u"hp1 5 5",
                                 u"hhp1",
                                 u"z1",
                                 u"pl",
                                 u"0 0 1 0",
                                 u"msg",
                                 u"0 0 5 0"}) {
        P::ReadTempLine(g, line);
    }
    g.A_Text(0, 0, 0, 1, 0, u"x");
    g.S_Line(0, 0, 1, 1);
    g.S_PLineSet(0, 0, 1, 1);
    g.A_Col(5, 0);
    g.A_SCol(5);
    g.WidF = true;
    g.IPointN = 7;
    g.RGB[3] = 99;
    EXPECT_NE(P::w_Col(g), 1);
    EXPECT_EQ(P::w_Font(g), u"<Arial>");
    EXPECT_EQ(P::w_CrvNo(g), 1);
    EXPECT_TRUE(P::w_DimFl(g));
    EXPECT_EQ(g.EntN, 2);
    EXPECT_EQ(g.ZumenXsize, 420.0);
    EXPECT_EQ(g.t_MemN, 1);
    {
        SCOPED_TRACE("S_Init");
        g.S_Init();
        ExpectWriterDefaults(g);
    }
    {
        SCOPED_TRACE("DataInit");
        g.DataInit();
        ExpectDocumentedDefaults(g);
        EXPECT_EQ(g.RGB[3], 99); // the host's colours stay
    }
}

TEST(Model, GrowsInBlocksOfAThousand) {
    TJGdata g;
    for (int32_t i = 0; i < 1000; ++i) {
        g.SetEntNo(kYnLine, i);
    }
    // The 1000th entry fits the first block.
    EXPECT_EQ(g.EntN, 1000);
    EXPECT_EQ(g.EntNo.size(), 1000u);
    g.SetEntNo(kYnCirc, 0);
    // The 1001st opens the second block and keeps the first.
    EXPECT_EQ(g.EntNo.size(), 2000u);
    for (int32_t i = 0; i < 1000; ++i) {
        ASSERT_TRUE(g.EntNo[static_cast<std::size_t>(i)].yn == kYnLine &&
                    g.EntNo[static_cast<std::size_t>(i)].no == i);
    }
    EXPECT_EQ(g.EntNo[1000].yn, kYnCirc);

    TJGdata r;
    for (int32_t i = 1; i <= 1000; ++i) {
        P::ReadTempLine(r, u"ci 0 0 " + IntToText(i));
    }
    EXPECT_EQ(r.EntCirc.size(), 1000u);
    P::ReadTempLine(r, u"ci 0 0 1001");
    EXPECT_EQ(r.EntCircN, 1001);
    EXPECT_EQ(r.EntCirc.size(), 2000u);
    EXPECT_EQ(r.EntCirc[999].cr, 1000.0);
    EXPECT_EQ(r.EntCirc[1000].cr, 1001.0);
}

TEST(Model, AMillionAppendsReallocateLogarithmically) {
    TJGdata g;
    const TJwwEntNo *data = g.EntNo.data();
    int reallocations = 0;
    for (int32_t i = 0; i < 1000000; ++i) {
        g.SetEntNo(kYnLine, i);
        if (g.EntNo.data() != data) {
            data = g.EntNo.data();
            ++reallocations;
        }
    }
    EXPECT_EQ(g.EntNo.size(), 1000000u);
    EXPECT_EQ(g.EntNo[999999].no, 999999);
    // Geometric growth: about log2(1000) reallocations, not one per block.
    EXPECT_LE(reallocations, 40);
}

TEST(Model, DrawingOrderListFollowsTheAppends) {
    TJGdata g;
    P::ReadTempLine(g, u"0 0 1 0");
    P::ReadTempLine(g, u"ci 0 0 5");
    P::ReadTempLine(g, u"0 0 2 0");
    ASSERT_EQ(g.EntN, 3);
    const TJwwEntNo expected[] = {{kYnLine, 0}, {kYnCirc, 0}, {kYnLine, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g.EntNo[i].yn, expected[i].yn) << i;
        EXPECT_EQ(g.EntNo[i].no, expected[i].no) << i;
    }
}

TEST(Model, SetEntAttrStampsTheStateAtTheCall) {
    TJGdata g;
    P::w_IPNo(g) = 7;
    P::w_LGrp(g) = 2;
    P::w_Lay(g) = 3;
    P::w_Col(g) = 4;
    P::w_Ltp(g) = 5;
    P::w_Wid(g) = 6;
    P::w_Attr(g) = 9;
    TJwwEntAttr at;
    g.SetEntAttr(at);
    P::w_IPNo(g) = 0;
    P::w_Attr(g) = 0;
    EXPECT_TRUE(at.IPNo == 7 && at.LGrp == 2 && at.Lay == 3 && at.Col == 4 && at.Ltp == 5 &&
                at.Wid == 6 && at.Attr == 9);
    TJwwEntAttr copy;
    g.CopyEntAttr(copy, at);
    EXPECT_TRUE(copy.IPNo == 7 && copy.LGrp == 2 && copy.Lay == 3 && copy.Col == 4 &&
                copy.Ltp == 5 && copy.Wid == 6 && copy.Attr == 9);
}

TEST(Model, DataInitEmptiesEntitiesButKeepsRgb) {
    TJGdata g;
    P::ReadTempLine(g, u"hrgb 1 2 3 4 5 6 7 8");
    P::ReadTempLine(g, u"hk 90");
    P::ReadTempLine(g, u"lgA 1");
    P::ReadTempLine(g, u"0 0 1 0");
    P::ReadTempLine(g, u"ch 0 0 1 0 \"x");
    P::ReadTempLine(g, u"sl 0 0 1 0 1 1 0 1");
    g.SendMem(u"hd");
    g.DataInit();
    ExpectEmptyEntities(g);
    EXPECT_EQ(g.RGB[1], 1);
    EXPECT_EQ(g.RGB[8], 8);
    EXPECT_EQ(g.Jikukaku, 0.0);
    EXPECT_EQ(g.LGrpStat[10], 0);
    EXPECT_EQ(P::w_LGrp(g), 0);
    EXPECT_TRUE(P::w_FlgLGrp(g));
}

TEST(Model, DataFreeReleasesStorageAndKeepsCounts) {
    TJGdata g;
    P::ReadTempLine(g, u"0 0 1 0");
    g.DataFree();
    EXPECT_EQ(g.EntLine.capacity(), 0u);
    EXPECT_EQ(g.EntNo.capacity(), 0u);
    EXPECT_EQ(g.IPoints.capacity(), 0u);
    EXPECT_EQ(g.LayName.capacity(), 0u);
    EXPECT_EQ(g.EntLineN, 1);
    EXPECT_EQ(g.EntN, 1);
}

// The records' texts live in the model's own memory and go with it as a whole; a record
// copied out owns its texts and outlives the model, and one copied in joins the model's.
TEST(Model, RecordTextsLiveInTheModelAndCopiesOwnTheirs) {
    const Text long1 = u"ブロック編集内で行う場合の注記、短い文字列の枠より長い";
    auto g = std::make_unique<TJGdata>();
    g->A_Text(0, 0, 0, 1, 0, long1);
    g->A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"");
    const Text::allocator_type &memory = g->TextMemory();
    EXPECT_EQ(g->EntText[0].st.get_allocator(), memory);
    EXPECT_EQ(g->EntText[0].fo.get_allocator(), memory);
    EXPECT_EQ(g->EntDim[0].txt.st.get_allocator(), memory);

    const TJwwEntText text = g->EntText[0];
    const TJwwEntDim dim = g->EntDim[0];
    EXPECT_NE(text.st.get_allocator(), memory);
    g->EntText[0] = text;
    EXPECT_EQ(g->EntText[0].st.get_allocator(), memory);
    g.reset(); // (under AddressSanitizer, a copy that shared the model's memory fails here)
    EXPECT_EQ(text.st, long1);
    EXPECT_EQ(text.fo, u"<ＭＳ ゴシック>");
    EXPECT_EQ(dim.txt.st, u"5");
}

// Every ordinary way of taking a text out of a model leaves a text that outlives the model:
// read, grown (which allocates from whatever memory it holds) and freed after the model is
// gone, under AddressSanitizer a use after free or a free by the wrong memory fails here, and
// LeakSanitizer sees the model's memory freed with the last text that held it. A copy and a
// conversion give a text of its own on the heap; a move and every form of swap carry the
// model's memory along, which then lives as long as they do.
// Both a long text and a short one (kept inside the string itself: it holds the model's
// memory without having taken any of it, and must still keep it alive to grow later).
TEST(Model, ATextTakenOutOfTheModelOutlivesIt) {
    struct Way {
        const char *name;
        Text (*take)(TJwwEntText &record); // the text taken out of the record
        bool modelMemory;                  // it holds the model's memory
    };
    const Way ways[] = {
        {"copy", [](TJwwEntText &r) { return Text(r.st); }, false},
        {"copy assignment",
         [](TJwwEntText &r) {
             Text t;
             t = r.st;
             return t;
         },
         false},
        {"move construction", [](TJwwEntText &r) { return Text(std::move(r.st)); }, true},
        {"move assignment",
         [](TJwwEntText &r) {
             Text t;
             t = std::move(r.st);
             return t;
         },
         true},
        {"std::swap",
         [](TJwwEntText &r) {
             Text t = u"mine";
             std::swap(t, r.st);
             return t;
         },
         true},
        {"using std::swap; swap",
         [](TJwwEntText &r) {
             Text t = u"mine";
             using std::swap;
             swap(t, r.st);
             return t;
         },
         true},
        {"member swap",
         [](TJwwEntText &r) {
             Text t = u"mine";
             t.swap(r.st);
             return t;
         },
         true},
        {"through std::u16string",
         [](TJwwEntText &r) {
             const std::u16string mine{TextView(r.st)};
             return Text{std::u16string_view(mine)};
         },
         false},
        {"the record moved out",
         [](TJwwEntText &r) {
             TJwwEntText mine(std::move(r));
             return Text(std::move(mine.st));
         },
         true},
        {"the record swapped out",
         [](TJwwEntText &r) {
             TJwwEntText mine;
             std::swap(mine, r);
             return Text(std::move(mine.st));
         },
         true},
        {"a text moved into the record, then the record's moved out",
         [](TJwwEntText &r) {
             Text mine = u"自分の文字列、短い文字列の枠より長い";
             std::swap(mine, r.st);
             r.st = std::move(mine); // back into the record, with the model's memory
             return Text(std::move(r.st));
         },
         true},
        {"a text made in the model's memory",
         [](TJwwEntText &r) {
             Text t(r.st.get_allocator());
             t = r.st;
             return t;
         },
         true},
    };
    const Text kLong = u"ブロック編集内で行う場合の注記、短い文字列の枠より長い";
    for (const Way &way : ways) {
        for (const Text &original : {kLong, Text(u"注記")}) {
            SCOPED_TRACE(std::string(way.name) + (original.size() > 10 ? ", long" : ", short"));
            auto g = std::make_unique<TJGdata>();
            g->A_Text(0, 0, 0, 1, 0, original);
            g->A_Text(0, 0, 5, 1, 0, kLong); // more of the model's memory in use
            ASSERT_EQ(g->EntTextN, 2);
            Text taken = way.take(g->EntText[0]);
            EXPECT_EQ(taken.get_allocator() == g->TextMemory(), way.modelMemory);
            EXPECT_EQ(taken, original);
            // The records go on: their texts are still those of the model (or, after a swap,
            // the heap's), and still readable and writable.
            g->EntText[0].st += u"、追記";
            EXPECT_EQ(g->EntText[1].st, kLong);
            g.reset();
            EXPECT_EQ(taken, original);
            taken += kLong; // allocates: from the model's memory, when it holds it
            EXPECT_EQ(taken, original + kLong);
            const Text copy = taken;
            taken.clear();
            taken.shrink_to_fit();
            EXPECT_EQ(copy, original + kLong);
        }
    }
}

// The model emptied (DataInit) while a text moved out of it still holds its memory: the text
// keeps that memory, the model goes on with a fresh one, and each is freed on its own.
TEST(Model, DataInitWhileATextHoldsTheModelsMemory) {
    TJGdata g;
    g.A_Text(0, 0, 0, 1, 0, u"取り出す注記、短い文字列の枠より長い");
    Text taken(std::move(g.EntText[0].st));
    detail::TextArena *const before = g.TextMemory().Arena(); // (no holder of its own)
    g.DataInit();
    EXPECT_NE(g.TextMemory().Arena(), before); // a fresh memory: the old one is the text's now
    EXPECT_EQ(taken.get_allocator().Arena(), before);
    g.A_Text(0, 0, 0, 1, 0, u"もう一度、短い文字列の枠より長い注記");
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st.get_allocator(), g.TextMemory());
    EXPECT_EQ(taken, u"取り出す注記、短い文字列の枠より長い");
    // Nothing holds the model's memory but the model: DataInit keeps it, emptied.
    TJGdata alone;
    alone.A_Text(0, 0, 0, 1, 0, u"注記、短い文字列の枠より長い");
    detail::TextArena *const kept = alone.TextMemory().Arena();
    alone.DataInit();
    EXPECT_EQ(alone.TextMemory().Arena(), kept);
}

TEST(Model, DataInitReleasesTheTextsAndTheModelGoesOn) {
    TJGdata g;
    for (int i = 0; i < 3000; ++i) {
        g.A_Text(0, i, 0, 1, 0, u"注記テキスト " + IntToText(i));
    }
    g.DataInit();
    ExpectEmptyEntities(g);
    g.A_Text(0, 0, 0, 1, 0, u"もう一度、短い文字列の枠より長い注記");
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st, u"もう一度、短い文字列の枠より長い注記");
}

} // namespace
} // namespace k207
