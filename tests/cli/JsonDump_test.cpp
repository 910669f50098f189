// The JSON dump of hand-filled models: well-formed, the fields under their own names,
// doubles that read back exactly, strings in UTF-8 with the needed escapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli/JsonDump.h"
#include "cli/JsonRead.h"
#include "cli/Schema.h"
#include "exchange/Growth.h"
#include "support/EveryKind.h"

namespace k207 {
namespace {

using test::JsonReader;
using test::JsonValue;
using test::Schema;

// Fills models by hand, or takes single numbers and strings, writes them as JSON and checks both
// the text and the values JsonReader parses from it. Whole models go through Dump, which calls
// DumpJson and expects the result to parse; a failed parse is recorded but does not stop the test.
// Expected key names and their order come from the published Schema, not from lists kept here.
// Models with entities are built with Add, which keeps the order list, the kind's count and its
// array in step.
JsonValue Dump(const TJGdata &jg) {
    std::string out;
    DumpJson(jg, out);
    JsonValue v;
    // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. The message is cut at 2000 bytes to keep a failing dump readable.
    EXPECT_TRUE(JsonReader::Parse(out, v)) << out.substr(0, 2000);
    return v;
}

// Compares the bytes, since == holds 0.0 and -0.0 equal and would let a lost sign pass.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(JsonDump, DoublesReadBackToTheSameValue) {
    // The last literal is 2^53 + 1, which no double can hold: it is already 9007199254740992 when
    // the loop starts, and that is the value that must come back. 1.0 / 3.0 fails if too few
    // digits are written.
    const double cases[] = {0.0,
                            -0.0, // keeps its sign
                            0.1,
                            -2.5,
                            1.0 / 3.0,
                            123456789.123456789,
                            1e300,
                            1e-300,
                            5e-324, // smallest subnormal
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            9007199254740993.0};
    for (double d : cases) {
        SCOPED_TRACE(d);
        std::string out;
        AppendJsonNumber(d, out);
        JsonValue v;
        ASSERT_TRUE(JsonReader::Parse(out, v)) << out;
        ASSERT_EQ(v.kind, JsonValue::Kind::Number);
        EXPECT_TRUE(SameBits(v.number, d)) << out;
    }
}

// JSON has no literal for NaN or the infinities. The value is lost: ReadJsonModel refuses null
// where a number belongs.
TEST(JsonDump, NonFiniteDoublesBecomeNull) {
    for (double d :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        std::string out;
        AppendJsonNumber(d, out);
        EXPECT_EQ(out, "null");
    }
}

TEST(JsonDump, StringsAreUtf8WithEscapes) {
    struct Case {
        const char *name;
        Text in;
        std::string out;
    };
    // The odd units are joined on separately for a reason: a hex escape takes every hex digit
    // after it, so the "a" cannot follow \xD842 in one literal, and a Text made from a pointer
    // ends at the first NUL.
    const Case cases[] = {
        {"plain", u"abc", "\"abc\""},
        {"quote and backslash", u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control codes", Text(u"\n\t\x01") + u'\0', "\"\\u000a\\u0009\\u0001\\u0000\""},
        {"slash and DEL stay", u"/\x7F", "\"/\x7F\""},
        {"Japanese", u"文字", "\"\xE6\x96\x87\xE5\xAD\x97\""},
        {"surrogate pair", u"\U00020B9F", "\"\xF0\xA0\xAE\x9F\""},
        {"lone lead", Text(1, u'\xD842') + u"a", "\"\\ud842a\""},
        {"lone trail", Text(1, u'\xDFB7'), "\"\\udfb7\""},
        {"lead at the end", u"a" + Text(1, u'\xD842'), "\"a\\ud842\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        AppendJsonString(c.in, out);
        EXPECT_EQ(out, c.out);
        JsonValue v;
        ASSERT_TRUE(JsonReader::Parse(out, v));
        EXPECT_EQ(v.string, c.in); // every unit comes back
    }
}

// ASCII JSON, as k207-batch prints it: every unit beyond ASCII as its escape, so that no code
// page a shell decodes it in can change it; it reads back to the same units.
TEST(JsonDump, AsciiStringsEscapeEverythingBeyondAscii) {
    struct Case {
        const char *name;
        Text in;
        std::string out;
    };
    // DEL (0x7F) is still ASCII and stays raw; U+0080 is the first unit to be escaped. U+20B9F
    // becomes two escapes: less 0x10000 it is 0x10B9F, whose upper bits 0x42 give D842 and lower
    // ten bits 0x39F give DF9F.
    const Case cases[] = {
        {"plain", u"a/\x7F", "\"a/\x7F\""},
        {"quote, backslash, controls", u"\"\\\n", "\"\\\"\\\\\\u000a\""},
        {"beyond ASCII", u"\x80\u00e9文ｱ\uFFFF", "\"\\u0080\\u00e9\\u6587\\uff71\\uffff\""},
        {"surrogate pair", u"\U00020B9F", "\"\\ud842\\udf9f\""},
        {"lone lead", Text(1, u'\xD842') + u"a", "\"\\ud842a\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // The third argument asks for the ASCII form; the test above leaves it out and gets raw
        // UTF-8.
        AppendJsonString(c.in, out, true);
        EXPECT_EQ(out, c.out);
        JsonValue v;
        ASSERT_TRUE(JsonReader::Parse(out, v));
        EXPECT_EQ(v.string, c.in);
    }
}

TEST(JsonDump, EmptyModelHasEveryFieldInOrder) {
    TJGdata jg;
    const JsonValue v = Dump(jg);
    const std::vector<std::string> keys = Schema::Published().ModelKeys();
    // Without this, a schema that yielded no keys would match a dump without fields.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(v.Keys(), keys);
    EXPECT_EQ(v["LGrpScale"].items.size(), 16u);
    // The model numbers these entries from 1, so entry 0 is not written: Mojisyu[1] to [10] give
    // 10 items, and RGB[1] to [356] give 356.
    EXPECT_EQ(v["Mojisyu"].items.size(), 10u);
    EXPECT_EQ(v["RGB"].items.size(), 356u);
    EXPECT_EQ(v["LayName"].items.size(), jg.LayName.size());
    EXPECT_TRUE(v["IPoints"].items.empty());
    EXPECT_TRUE(v["entities"].items.empty());
    EXPECT_EQ(v["ZumenXsize"].number, 1189.0);
}

TEST(JsonDump, HeaderTablesAndGivenPointsOnly) {
    TJGdata jg;
    jg.MojiCode = true;
    jg.ZumenFile = u"C:\\図面\\a b.dat";
    // Entry 1 is the first one written and entry 10 the last, so they must appear as items 0 and
    // 9; RGB below is tested at both ends in the same way.
    jg.Mojisyu[1] = {2.5, 3.5, -0.25, 7};
    jg.Mojisyu[10].mc = 9;
    jg.RGB[1] = 255;
    jg.RGB[356] = 16777215;
    // The leading true is the point's flg, which marks it as given. Only such points are listed,
    // so each carries its own number: point 99 becomes item 1 with "index" 99.
    jg.IPoints[5] = {true, 10.5, -20, 2};
    jg.IPoints[99] = {true, 0.1, 0.2, 0};
    // Differs from the two points given on purpose: the dump writes the field as it stands and
    // does not count the list.
    jg.IPointN = 3;
    jg.LayName[255] = u"最後";
    const JsonValue v = Dump(jg);
    EXPECT_TRUE(v["MojiCode"].boolean);
    EXPECT_EQ(v["ZumenFile"].string, jg.ZumenFile);
    EXPECT_EQ(v["Mojisyu"][0]["mw"].number, 2.5);
    EXPECT_EQ(v["Mojisyu"][0]["md"].number, -0.25);
    EXPECT_EQ(v["Mojisyu"][0]["mc"].number, 7);
    EXPECT_EQ(v["Mojisyu"][9]["mc"].number, 9);
    EXPECT_EQ(v["RGB"][0].number, 255);
    EXPECT_EQ(v["RGB"][355].number, 16777215);
    ASSERT_EQ(v["IPoints"].items.size(), 2u);
    EXPECT_EQ(v["IPoints"][0].Keys(), Schema::Keys(Schema::Published().Def("indexedPoint")));
    EXPECT_EQ(v["IPoints"][0]["index"].number, 5);
    EXPECT_EQ(v["IPoints"][0]["x"].number, 10.5);
    EXPECT_EQ(v["IPoints"][0]["sta"].number, 2);
    EXPECT_EQ(v["IPoints"][1]["index"].number, 99);
    EXPECT_EQ(v["IPointN"].number, 3);
    // LayName is written from entry 0, so here the model's index and the JSON's are the same.
    EXPECT_EQ(v["LayName"][255].string, u"最後");
}

// Appends an entity record of kind `yn` to its array and the order list.
template <class T> T &Add(TJGdata &jg, int32_t yn, int32_t &count, std::vector<T> &array) {
    // Must come before the increment: the old count is the new record's zero-based index. The
    // first line gets no 0, and EntLineN then becomes 1.
    jg.SetEntNo(yn, count);
    ++count;
    GrowForCount(array, count);
    // The reference points into the vector, so a later Add to the same array may leave it
    // dangling; use it before then.
    return array[static_cast<std::size_t>(count - 1)];
}

TEST(JsonDump, EveryKindUnderItsFieldNames) {
    TJGdata jg;
    // The kinds are added in the order of their numbers, one record each, because the loop below
    // expects entities[i] to be of kind i + 1 with "no" 0.
    Add(jg, kYnLine, jg.EntLineN, jg.EntLine).CrvNo = 3;
    Add(jg, kYnCirc, jg.EntCircN, jg.EntCirc).cr = 5;
    Add(jg, kYnArc, jg.EntArcN, jg.EntArc).ea = 90;
    TJwwEntText &text = Add(jg, kYnText, jg.EntTextN, jg.EntText);
    text.md = -0.5;
    text.st = u"文字 A";
    // Seven different values, so that an attribute written under another's name shows; Attr, the
    // last, must read 7.
    text.att = {1, 2, 3, 4, 5, 6, 7};
    Add(jg, kYnPnt, jg.EntPntN, jg.EntPnt).px = 1;
    Add(jg, kYnMark, jg.EntMarkN, jg.EntMark).cod = -3;
    Add(jg, kYnDim, jg.EntDimN, jg.EntDim).txt.st = u"100";
    Add(jg, kYnBlk, jg.EntBlkN, jg.EntBlk).nam = u"door";
    Add(jg, kYnSld2, jg.EntSld2N, jg.EntSld2).Color = 255;
    Add(jg, kYnSld3, jg.EntSld3N, jg.EntSld3);
    Add(jg, kYnSld4, jg.EntSld4N, jg.EntSld4);
    Add(jg, kYnSldC, jg.EntSldCN, jg.EntSldC).fl = 5;
    Add(jg, kYnSldE, jg.EntSldEN, jg.EntSldE);
    Add(jg, kYnSldO, jg.EntSldON, jg.EntSldO).ri = 1;
    Add(jg, kYnSldG, jg.EntSldGN, jg.EntSldG);
    // Fails when a kind has no record in this model, so a newly added kind cannot go untested.
    test::ExpectEveryKind(test::KindsOf(jg), "the model of JsonDump.EveryKindUnderItsFieldNames");
    const JsonValue v = Dump(jg);
    using Keys = std::vector<std::string>;
    // The keys as the published schema lists them.
    const Schema &schema = Schema::Published();
    const Keys line = Schema::Keys(schema.Def("line"));
    const Keys textKeys = Schema::Keys(schema.Def("text"));
    ASSERT_FALSE(line.empty());
    ASSERT_FALSE(textKeys.empty());
    const JsonValue &entities = v["entities"];
    ASSERT_EQ(entities.items.size(), kEntityKindCount);
    for (std::size_t i = 0; i < kEntityKindCount; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(entities[i].Keys(), (Keys{"yn", "no", "record"}));
        EXPECT_EQ(entities[i]["yn"].number, static_cast<double>(i + 1));
        EXPECT_EQ(entities[i]["no"].number, 0);
        const Keys want =
            Schema::Keys(schema.Def(schema.RecordDefOfKind(static_cast<int32_t>(i + 1))));
        // An empty list would mean that the schema has no record definition for this kind, which
        // should not show up as a mere difference in keys.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(entities[i]["record"].Keys(), want);
        EXPECT_EQ(entities[i]["record"]["att"].Keys(), Schema::Keys(schema.Def("attributes")));
    }
    EXPECT_EQ(entities[0]["record"]["CrvNo"].number, 3);
    EXPECT_EQ(entities[3]["record"]["md"].number, -0.5);
    EXPECT_EQ(entities[3]["record"]["st"].string, u"文字 A");
    EXPECT_EQ(entities[3]["record"]["att"]["Attr"].number, 7);
    // A dimension, kind 7, holds a whole line and a whole text, each with the same keys as when it
    // stands alone.
    EXPECT_EQ(entities[6]["record"]["lin"].Keys(), line);
    EXPECT_EQ(entities[6]["record"]["txt"].Keys(), textKeys);
    EXPECT_EQ(entities[6]["record"]["txt"]["st"].string, u"100");
    EXPECT_EQ(entities[7]["record"]["nam"].string, u"door");
    EXPECT_EQ(entities[11]["record"]["fl"].number, 5);
    // Add never touches EntN; SetEntNo keeps it as it appends to the order list.
    EXPECT_EQ(v["EntN"].number, static_cast<double>(kEntityKindCount));
    EXPECT_EQ(v["EntSunLine"].Keys(), line);
}

TEST(JsonDump, EntriesThatNameNoRecordGiveNull) {
    TJGdata jg;
    Add(jg, kYnLine, jg.EntLineN, jg.EntLine);
    // EntLineN is 1 after the Add, so 0 is the only valid line index.
    jg.SetEntNo(kYnLine, 1);  // past EntLineN
    jg.SetEntNo(kYnCirc, -1); // negative index
    jg.SetEntNo(99, 0);       // no such kind
    const JsonValue v = Dump(jg);
    const JsonValue &entities = v["entities"];
    // Entries without a record are kept, not dropped, so an item's position still matches its
    // place in EntNo.
    ASSERT_EQ(entities.items.size(), 4u);
    EXPECT_EQ(entities[0]["record"].kind, JsonValue::Kind::Object);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(entities[i]["record"].kind, JsonValue::Kind::Null);
    }
}

TEST(JsonDump, NonFiniteFieldsOfAModelStayValidJson) {
    TJGdata jg;
    jg.Jikukaku = std::numeric_limits<double>::quiet_NaN();
    // One bad value sits in the header and one inside a record; only the field itself turns to
    // null, and the record around it stays an object.
    Add(jg, kYnCirc, jg.EntCircN, jg.EntCirc).cr = std::numeric_limits<double>::infinity();
    const JsonValue v = Dump(jg);
    EXPECT_EQ(v["Jikukaku"].kind, JsonValue::Kind::Null);
    EXPECT_EQ(v["entities"][0]["record"]["cr"].kind, JsonValue::Kind::Null);
}

} // namespace
} // namespace k207
