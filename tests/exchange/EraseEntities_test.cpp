// EraseEntities: a model with entities erased is the model that never had them, for every
// reader of it (the dump, both re-emissions, the appenders), and entries that name no record,
// or one record twice, are handled as the contract says.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "cli/JsonDump.h"
#include "support/EveryKind.h"
#include "support/Queued.h"
#include "support/TempDir.h"
#include <k207/EraseEntities.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

using test::TempDir;

// A selection with every kind; the lines marked '-' are the entities the test erases.
constexpr const char *kSelection[] = {" hzs 420 297",
                                      " lg0 2",
                                      " ly1 2",
                                      " lc2",
                                      " lt1",
                                      " 0 0 100 0",
                                      " pl",
                                      " 0 0 10 0",
                                      "-10 0 10 10",
                                      " 10 10 0 10",
                                      " #",
                                      " ci 50 50 25",
                                      "-ci 50 50 25 0 90 1 0",
                                      " cn0 3 3 -0.5 2",
                                      " cc1",
                                      "-ch 0 0 1 0 \"日本語 テキスト",
                                      " cn2",
                                      " cv 10 10 0 1 縦書き",
                                      " pt 5 5",
                                      " pt 5 5 1.5 45 3",
                                      " msg",
                                      " 0 0 100 0",
                                      " cs 50 1 1 0 100",
                                      "-BL 0 0 \"block name",
                                      " lc10 12345",
                                      " sl 0 0 10 0",
                                      " sl 0 0 10 0 10 10",
                                      " sl 0 0 10 0 10 10 0 10",
                                      " sc 0 0 5 1 0 0 360 1",
                                      "-se 0 0 5 1 0 0 360 2",
                                      " so 0 0 5 1 0 0 360 2",
                                      " sg 0 0 5 1 0 0 360 2"};

// The selection as an exchange file: every line, or only those not marked.
std::string Selection(bool all) {
    std::string out = "\xEF\xBB\xBF";
    for (const char *line : kSelection) {
        if (all || line[0] != '-') {
            out += std::string(line + 1) + "\r\n";
        }
    }
    return out;
}

// The entities marked in kSelection, told by their records.
bool Marked(const TJwwEntNo &e, const auto &record) {
    using Record = std::decay_t<decltype(record)>;
    if constexpr (std::is_same_v<Record, TJwwEntText>) {
        return record.st == u"日本語 テキスト";
    } else if constexpr (std::is_same_v<Record, TJwwEntArc>) {
        return true;
    } else if constexpr (std::is_same_v<Record, TJwwEntLine>) {
        return record.x1 == 10 && record.y1 == 0; // the middle line of the polyline
    } else {
        return e.yn == kYnSldE || e.yn == kYnBlk;
    }
}

std::string Dump(const TJGdata &jg) {
    std::string out;
    DumpJson(jg, out);
    return out;
}

// What every reader of a model sees: its dump, both re-emissions, and the dump after one
// entity more is appended.
std::string Everything(TJGdata &jg) {
    std::string out = Dump(jg);
    for (const bool grouped : {false, true}) {
        jg.S_Init();
        jg.t_MemN = 0;
        if (grouped) {
            jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        } else {
            jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        }
        for (const std::string &line : Queued(jg)) {
            out += line + "\n";
        }
    }
    jg.A_Text(0, 1, 1, 1, 0, u"後");
    jg.A_SolidG(TJwwEntAttr{0, 1, 2, 3, 1, 0, 0}, 0, 0, 5, 1, 0, 0, 360, 2);
    return out + Dump(jg);
}

TEST(EraseEntities, LeavesTheModelThatNeverHadThem) {
    TempDir dir;
    TJGdata erased;
    ASSERT_TRUE(erased.OpenTempFile(dir.Write(u"all.txt", Selection(true))));
    test::ExpectEveryKind(test::KindsOf(erased), "kSelection (EraseEntities_test.cpp)");
    TJGdata never;
    ASSERT_TRUE(never.OpenTempFile(dir.Write(u"some.txt", Selection(false))));
    ASSERT_EQ(erased.EntN, never.EntN + 5);

    EXPECT_EQ(EraseEntities(erased, [](const TJwwEntNo &e, const auto &r) { return Marked(e, r); }),
              5);
    EXPECT_EQ(erased.EntArcN, 0);
    EXPECT_EQ(erased.EntLineN, 3); // the free line and two of the polyline
    EXPECT_EQ(Everything(erased), Everything(never));
}

// Appends a line record (x1 tells them apart) and its entry.
void AddLine(TJGdata &jg, double x1) {
    jg.SetEntNo(kYnLine, jg.EntLineN);
    jg.EntLine.resize(static_cast<std::size_t>(++jg.EntLineN));
    jg.EntLine.back().x1 = x1;
}

// The drawing order as "yn:no" and each line as its x1: what the cases compare.
std::string Order(const TJGdata &jg) {
    std::string out;
    for (int32_t p = 0; p < jg.EntN; ++p) {
        out += std::to_string(jg.EntNo[static_cast<std::size_t>(p)].yn) + ":" +
               std::to_string(jg.EntNo[static_cast<std::size_t>(p)].no) + " ";
    }
    out += "|";
    for (int32_t k = 0; k < jg.EntLineN; ++k) {
        out += ' ';
        out += std::to_string(static_cast<int>(jg.EntLine[static_cast<std::size_t>(k)].x1));
    }
    return out;
}

// Erases the line whose x1 is 1.
struct LineOne {
    bool operator()(const TJwwEntNo &, const auto &record) const {
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, TJwwEntLine>) {
            return record.x1 == 1;
        } else {
            return false;
        }
    }
};
// The same, and every entry that names no record.
struct WithUnnamed : LineOne {
    using LineOne::operator();
    bool operator()(const TJwwEntNo &) const { return true; }
};

TEST(EraseEntities, EntriesThatNameNoRecordOrOneTwice) {
    constexpr int32_t kNoKind = static_cast<int32_t>(kEntityKindCount) + 1; // after the last
    struct Case {
        const char *name;
        std::vector<TJwwEntNo> order; // after three lines x1 = 0, 1, 2
        bool eraseUnnamed;            // the predicate takes erase(entry) and says yes
        int32_t removed;
        std::string after;
    };
    const Case cases[] = {
        {"nothing erased, nothing changes", {{1, 0}, {1, 2}}, false, 0, "1:0 1:2 | 0 1 2"},
        {"line 1 goes, line 2 moves down", {{1, 0}, {1, 1}, {1, 2}}, false, 1, "1:0 1:1 | 0 2"},
        // An entry whose kind or index names nothing is kept, and stays naming nothing.
        {"unnamed entries kept",
         {{1, 1}, {0, 0}, {1, 7}, {kNoKind, 1}, {1, -1}},
         false,
         1,
         "0:0 1:6 " + std::to_string(kNoKind) + ":1 1:-1 | 0 2"},
        {"unnamed entries erased by erase(entry)",
         {{1, 1}, {0, 0}, {1, 7}, {1, 2}},
         true,
         3,
         "1:1 | 0 2"},
        // 1:3 names the place just after the last line: no record either.
        {"an entry just after the last record kept", {{1, 1}, {1, 3}}, false, 1, "1:2 | 0 2"},
        {"an entry just after the last record erased by erase(entry)",
         {{1, 3}, {1, 2}},
         true,
         1,
         "1:2 | 0 1 2"},
        // Line 1 named twice: erasing it takes both entries.
        {"a record named twice", {{1, 1}, {1, 2}, {1, 1}}, false, 2, "1:1 | 0 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        for (const double x1 : {0.0, 1.0, 2.0}) {
            AddLine(jg, x1);
        }
        jg.EntN = 0;
        for (const TJwwEntNo &e : c.order) {
            jg.SetEntNo(e.yn, e.no);
        }
        const int32_t removed =
            c.eraseUnnamed ? EraseEntities(jg, WithUnnamed{}) : EraseEntities(jg, LineOne{});
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(Order(jg), c.after);
    }
}

TEST(EraseEntities, EverythingErasedLeavesAnEmptyDrawing) {
    TempDir dir;
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(dir.Write(u"all.txt", Selection(true))));
    const int32_t n = jg.EntN;
    EXPECT_EQ(EraseEntities(jg, [](const TJwwEntNo &, const auto &) { return true; }), n);
    EXPECT_EQ(jg.EntN, 0);
    int32_t counts = 0;
    ForEachEntityKind([&](auto kind) { counts += jg.*kind.count; });
    EXPECT_EQ(counts, 0);
    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queued(jg), (std::vector<std::string>{"lg0", "ly1"}));
}

} // namespace
} // namespace k207
