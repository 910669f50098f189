// ForEachEntity: the drawing order with typed records, and order entries that name no
// record passed over without being read.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "support/EveryKind.h"
#include <k207/EntityKinds.h>
#include <k207/ForEachEntity.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

// Appends a default record of kind `yn` to its array and the order list.
template <class T> T &Add(TJGdata &jg, int32_t yn, int32_t &count, std::vector<T> &array) {
    // The entry takes the count before it is raised, since that is the index of the record about
    // to be added: the first line gets 0, the second 1.
    jg.SetEntNo(yn, count);
    ++count;
    // Sized to exactly the count, with no spare block, so an index equal to the count is already
    // outside the array. Growing may move the records, so a returned reference holds only until
    // the next Add to the same array.
    array.resize(static_cast<std::size_t>(count));
    return array.back();
}

// The record type a visit received, by name.
const char *TypeName(const TJwwEntLine &) {
    // The overload is picked at compile time from the record's static type, so the string proves
    // which type the visitor was called with, whatever the entry's yn says.
    return "line";
}
const char *TypeName(const TJwwEntCircle &) {
    return "circle";
}
const char *TypeName(const TJwwEntArc &) {
    return "arc";
}
const char *TypeName(const TJwwEntText &) {
    return "text";
}
const char *TypeName(const TJwwEntPnt &) {
    return "point";
}
const char *TypeName(const TJwwEntMark &) {
    return "mark";
}
const char *TypeName(const TJwwEntDim &) {
    return "dimension";
}
const char *TypeName(const TJwwEntBlk &) {
    return "block";
}
const char *TypeName(const TJwwEntSld2 &) {
    return "solid2";
}
const char *TypeName(const TJwwEntSld3 &) {
    return "solid3";
}
const char *TypeName(const TJwwEntSld4 &) {
    return "solid4";
}
// Kinds 12 and 13 share this record type, so only yn tells them apart in the visit list.
const char *TypeName(const TJwwEntSldC &) {
    return "circular solid";
}
// Shared in the same way by kinds 14 and 15.
const char *TypeName(const TJwwEntSldD &) {
    return "ring solid";
}

// One record of each kind, kinds in reverse order so that the walk's order is visible.
void AddEveryKind(TJGdata &jg) {
    // The value stored is the kind's own number, from 15 here down to 1 for the line, in a field
    // that the record type has.
    Add(jg, kYnSldG, jg.EntSldGN, jg.EntSldG).ri = 15;
    Add(jg, kYnSldO, jg.EntSldON, jg.EntSldO).ri = 14;
    Add(jg, kYnSldE, jg.EntSldEN, jg.EntSldE).fl = 13;
    Add(jg, kYnSldC, jg.EntSldCN, jg.EntSldC).fl = 12;
    Add(jg, kYnSld4, jg.EntSld4N, jg.EntSld4).Color = 11;
    Add(jg, kYnSld3, jg.EntSld3N, jg.EntSld3).Color = 10;
    Add(jg, kYnSld2, jg.EntSld2N, jg.EntSld2).Color = 9;
    Add(jg, kYnBlk, jg.EntBlkN, jg.EntBlk).nam = u"8";
    Add(jg, kYnDim, jg.EntDimN, jg.EntDim).txt.st = u"7";
    Add(jg, kYnMark, jg.EntMarkN, jg.EntMark).cod = 6;
    Add(jg, kYnPnt, jg.EntPntN, jg.EntPnt).px = 5;
    Add(jg, kYnText, jg.EntTextN, jg.EntText).st = u"4";
    Add(jg, kYnArc, jg.EntArcN, jg.EntArc).ea = 3;
    Add(jg, kYnCirc, jg.EntCircN, jg.EntCirc).cr = 2;
    Add(jg, kYnLine, jg.EntLineN, jg.EntLine).CrvNo = 1;
}

TEST(ForEachEntity, VisitsEveryKindInDrawingOrderWithItsRecord) {
    TJGdata jg;
    AddEveryKind(jg);
    test::ExpectEveryKind(test::KindsOf(jg), "AddEveryKind");
    // Gives index 1 in an array already used, so the walk must follow no and not just take the
    // first record. It comes before the addresses are collected because growing EntLine may move
    // its records.
    Add(jg, kYnLine, jg.EntLineN, jg.EntLine).CrvNo = 21; // a second record of a kind
    std::vector<std::string> seen;
    std::vector<const void *> records;
    // Walking through a const reference checks that the walk accepts a model it may not change.
    const TJGdata &constant = jg;
    const int32_t skipped = ForEachEntity(constant, [&](const TJwwEntNo &e, const auto &r) {
        seen.push_back(std::to_string(e.yn) + " " + std::to_string(e.no) + " " + TypeName(r));
        records.push_back(&r);
    });
    EXPECT_EQ(skipped, 0);
    const std::vector<std::string> want = {"15 0 ring solid",
                                           "14 0 ring solid",
                                           "13 0 circular solid",
                                           "12 0 circular solid",
                                           "11 0 solid4",
                                           "10 0 solid3",
                                           "9 0 solid2",
                                           "8 0 block",
                                           "7 0 dimension",
                                           "6 0 mark",
                                           "5 0 point",
                                           "4 0 text",
                                           "3 0 arc",
                                           "2 0 circle",
                                           "1 0 line",
                                           "1 1 line"};
    EXPECT_EQ(seen, want);
    // Indices up to 15 are read below, so a short list must end the test here.
    ASSERT_EQ(records.size(), want.size());
    // The stored records themselves, not copies.
    EXPECT_EQ(records[0], &jg.EntSldG[0]);
    // Position 2 is kind 13. EntSldC holds the same record type, so only the address shows that
    // the walk read the right array.
    EXPECT_EQ(records[2], &jg.EntSldE[0]);
    EXPECT_EQ(records[11], &jg.EntText[0]);
    EXPECT_EQ(records[15], &jg.EntLine[1]);
}

// The number after the last kind's: a kind that does not exist.
constexpr int32_t kNoKind = static_cast<int32_t>(kEntityKindCount) + 1;

// Counts the records and keeps the entries that name none.
struct CountAndReport {
    // References, so that the const call operators can still update the test's variables and the
    // results outlive the temporary visitor.
    int &visited;
    std::vector<TJwwEntNo> &reported;
    void operator()(const TJwwEntNo &, const auto &) const { ++visited; }
    // This one-argument form is what receives an entry without a record; a visitor lacking it is
    // simply not told.
    void operator()(const TJwwEntNo &e) const { reported.push_back(e); }
};

TEST(ForEachEntity, EntriesThatNameNoRecordAreNeverRead) {
    struct Case {
        const char *name;
        TJwwEntNo entry;
    };
    // Each model below holds one text and one line. {kYnText, 1} is thus the first index past the
    // texts, and {kYnSldO, 0} asks for the first record of an empty array.
    const Case cases[] = {
        {"kind 0", {0, 0}},
        {"the kind after the last", {kNoKind, 0}},
        {"negative kind", {-1, 0}},
        {"negative index", {kYnText, -1}},
        {"index at the count", {kYnText, 1}},
        {"index far past the array", {kYnCirc, 2000000000}},
        {"kind with no records", {kYnSldO, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        Add(jg, kYnText, jg.EntTextN, jg.EntText).st = u"a";
        // The bad entry sits between two good ones, so two visits show that the walk carries on
        // after it.
        jg.SetEntNo(c.entry.yn, c.entry.no);
        Add(jg, kYnLine, jg.EntLineN, jg.EntLine);

        int visited = 0;
        std::vector<TJwwEntNo> reported;
        // The entry counts in the result even though the visitor was told of it.
        EXPECT_EQ(ForEachEntity(jg, CountAndReport{visited, reported}), 1);
        EXPECT_EQ(visited, 2);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].yn, c.entry.yn);
        EXPECT_EQ(reported[0].no, c.entry.no);

        // A visitor that takes only records: the entry is skipped, and counted.
        visited = 0;
        EXPECT_EQ(ForEachEntity(jg, [&](const TJwwEntNo &, const auto &) { ++visited; }), 1);
        EXPECT_EQ(visited, 2);
    }
}

TEST(ForEachEntity, CountPushedPastTheArrayIsNotTrusted) {
    TJGdata jg;
    Add(jg, kYnCirc, jg.EntCircN, jg.EntCirc).cr = 1;
    // Index 1 is below the raised count of 5 but past the single stored circle. A check against
    // EntCircN alone would read outside the array, so the vector's size must bound the index too.
    jg.SetEntNo(kYnCirc, 1);
    jg.EntCircN = 5; // the array still holds one record
    int visited = 0;
    EXPECT_EQ(ForEachEntity(jg, [&](const TJwwEntNo &, const auto &) { ++visited; }), 1);
    EXPECT_EQ(visited, 1);
}

TEST(ForEachEntity, WalksAtMostEntNAndTheOrderList) {
    struct Case {
        const char *name;
        int32_t entN;
        int visits;
    };
    const Case cases[] = {
        {"EntN below the list", 1, 1},
        {"EntN past the list", 9, 2},
        {"negative EntN", -3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        Add(jg, kYnPnt, jg.EntPntN, jg.EntPnt);
        Add(jg, kYnPnt, jg.EntPntN, jg.EntPnt);
        // SetEntNo grows the list by a block of a thousand. Without this cut, an EntN of 9 would
        // reach seven unused entries that lie inside the list and count them as skipped.
        jg.EntNo.resize(2); // the list holds exactly its two entries
        jg.EntN = c.entN;
        int visited = 0;
        // Positions beyond either bound are not entries at all, so the result stays 0 even with
        // EntN at 9 or -3.
        EXPECT_EQ(ForEachEntity(jg, [&](const TJwwEntNo &, const auto &) { ++visited; }), 0);
        EXPECT_EQ(visited, c.visits);
    }
}

TEST(ForEachEntity, MutableFormChangesTheRecordsInPlace) {
    TJGdata jg;
    AddEveryKind(jg);
    // The body is compiled for each record type. att exists in all of them, so it is set without a
    // condition, while the x1 change is limited to texts by if constexpr.
    ForEachEntity(jg, [](const TJwwEntNo &, auto &r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, TJwwEntText>) {
            r.x1 += 10;
        }
        r.att.Col = 7;
    });
    // A new text starts at x1 = 0, so one visit gives 10; a second visit to the same record would
    // show as 20.
    EXPECT_EQ(jg.EntText[0].x1, 10.0);
    EXPECT_EQ(jg.EntSldG[0].att.Col, 7);
    EXPECT_EQ(jg.EntDim[0].att.Col, 7);
}

} // namespace
} // namespace k207
