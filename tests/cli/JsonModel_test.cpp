// The model read back from JSON: every field of the dump comes back, fields left out keep
// the defaults, bad values are refused with their path, and for random and fixture exchange
// files the dump read back writes the same command bytes as the model that was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/JsonDump.h"
#include "cli/JsonModel.h"
#include "exchange/Growth.h"
#include "platform/TextFile.h"
#include "support/EveryKind.h"
#include "support/Fixture.h"
#include "support/TempDir.h"
#include <k207/EntityKinds.h>

namespace k207 {
namespace {

using test::FixtureBytes;
using test::TempDir;

std::string Dump(const TJGdata &jg) {
    std::string out;
    DumpJson(jg, out);
    return out;
}

// Appends a record of kind `yn` to its array and the order list.
template <class T> T &Add(TJGdata &jg, int32_t yn, int32_t &count, std::vector<T> &array) {
    jg.SetEntNo(yn, count);
    ++count;
    GrowForCount(array, count);
    return array[static_cast<std::size_t>(count - 1)];
}

// A model that differs from the defaults in every field the dump writes.
void FillEverything(TJGdata &jg) {
    jg.MojiCode = true;
    jg.Jikukaku = -0.0;
    jg.ZumenFile = u"C:\\CAD\\図面\\a \"b\".dat";
    jg.LGrpScale[15] = 0.1;
    jg.ZumenXsize = 420;
    jg.ZumenYsize = 5e-324;
    jg.Mojisyu[1] = {2.5, 3.5, -0.25, 7};
    jg.Mojisyu[10].mc = 9;
    jg.RGB[1] = -1;
    jg.RGB[356] = 16777215;
    jg.Zusun = true;
    jg.AreaX1 = 1e300;
    jg.AreaY2 = -1.0 / 3.0;
    jg.CurLGrp = 15;
    jg.CurLay = 3;
    jg.CurCol = 101;
    jg.CurLtp = 31;
    jg.CurWid = 30000;
    jg.CurMjs = 0;
    jg.CurMjsW = 2.5;
    jg.CurMjsH = 2.75;
    jg.CurMjsD = -0.5;
    jg.CurMjsC = 4;
    jg.CurFont = u"<MS 明朝>";
    jg.IPoints[1] = {true, 10.5, -20, 2};
    jg.IPoints[99] = {true, 0.1, 0.2, 4};
    jg.IPointN = 3;
    jg.WidF = true;
    jg.LGrpStat[15] = 2;
    jg.LGrpName[0] = u"基本";
    jg.LayStat[255] = 1;
    jg.LayName[255] = u"最後";
    jg.EntSunLine.x2 = 7;
    jg.EntSunLine.att.Col = 5;

    Add(jg, kYnLine, jg.EntLineN, jg.EntLine) = {{1, 2, 3, 4, 5, 6, 7}, 3, 0.5, 1.5, 2.5, 3.5};
    Add(jg, kYnCirc, jg.EntCircN, jg.EntCirc).cr = 5;
    Add(jg, kYnArc, jg.EntArcN, jg.EntArc) = {{}, 1, 2, 3, 4, 5, 6, 7};
    TJwwEntText &text = Add(jg, kYnText, jg.EntTextN, jg.EntText);
    text = {{0, 1, 2, 3, 4, 5, 31}, 9, 8, 0, 2.5, 2.5, -0.5, 10, 20, 1, 0, u"<Arial>", u""};
    text.st = u"文字 A\"\\" + Text(1, u'\xD842') + u"\U00020BB7" + u"\x7F\x80";
    Add(jg, kYnPnt, jg.EntPntN, jg.EntPnt) = {{}, 1, -1};
    Add(jg, kYnMark, jg.EntMarkN, jg.EntMark) = {{}, 1, 2, 3, 4, -3};
    TJwwEntDim &dim = Add(jg, kYnDim, jg.EntDimN, jg.EntDim);
    dim.att.LGrp = 2;
    dim.lin = {{0, 3, 0, 1, 1, 0, 0}, 0, 0, 0, 100, 0};
    dim.txt.no = 2;
    dim.txt.st = u"100";
    Add(jg, kYnBlk, jg.EntBlkN, jg.EntBlk) = {{}, 5, 6, u"door"};
    Add(jg, kYnSld2, jg.EntSld2N, jg.EntSld2) = {{}, 255, 0, 0, 1, 1};
    Add(jg, kYnSld3, jg.EntSld3N, jg.EntSld3) = {{}, 1, 0, 0, 1, 0, 0, 1};
    Add(jg, kYnSld4, jg.EntSld4N, jg.EntSld4) = {{}, 2, 0, 0, 1, 0, 1, 1, 0, 1};
    Add(jg, kYnSldC, jg.EntSldCN, jg.EntSldC) = {{}, 3, 0, 0, 5, 1, 0, 0, 360, 5};
    Add(jg, kYnSldE, jg.EntSldEN, jg.EntSldE) = {{}, 4, 0, 0, 5, 1, 0, 0, 360, 100};
    Add(jg, kYnSldO, jg.EntSldON, jg.EntSldO) = {{}, 5, 0, 0, 5, 1, 0, 0, 360, 2};
    Add(jg, kYnSldG, jg.EntSldGN, jg.EntSldG) = {{}, 6, 0, 0, 5, 1, 0, 0, 360, 3};
    Add(jg, kYnLine, jg.EntLineN, jg.EntLine) = {{}, 0, -1, -2, -3, -4};
}

TEST(JsonModel, EveryFieldOfTheDumpComesBack) {
    TJGdata source;
    FillEverything(source);
    test::ExpectEveryKind(test::KindsOf(source), "FillEverything");
    const std::string json = Dump(source);
    TJGdata back;
    std::string error;
    ASSERT_TRUE(ReadJsonModel(json, back, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Dump(back), json);
    // A few fields looked at directly, beyond the dump.
    const auto last = kEntityKindCount; // one record of each kind, then a second line
    EXPECT_EQ(back.EntN, static_cast<int32_t>(last + 1));
    EXPECT_EQ(back.EntLineN, 2);
    EXPECT_EQ(back.EntNo[last].yn, kYnLine);
    EXPECT_EQ(back.EntNo[last].no, 1);
    EXPECT_EQ(back.EntText[0].st, source.EntText[0].st); // lone surrogate, DEL and C1 included
    EXPECT_TRUE(std::signbit(back.Jikukaku));
    EXPECT_EQ(back.ZumenYsize, 5e-324);
    EXPECT_EQ(back.Mojisyu[0].mw, source.Mojisyu[0].mw); // entry 0 is not in the JSON
    EXPECT_TRUE(back.IPoints[99].flg);
    EXPECT_FALSE(back.IPoints[98].flg);
    EXPECT_EQ(back.IPoints[99].sta, 4);
}

TEST(JsonModel, FieldsLeftOutKeepTheDefaults) {
    const TJGdata fresh;
    for (const char *json : {"{}", " \r\n{ }\n", "\xEF\xBB\xBF{}"}) {
        SCOPED_TRACE(json);
        TJGdata jg;
        std::string error;
        ASSERT_TRUE(ReadJsonModel(json, jg, error)) << error;
        EXPECT_EQ(Dump(jg), Dump(fresh));
    }

    TJGdata jg;
    std::string error;
    ASSERT_TRUE(ReadJsonModel(R"({"Mojisyu": [{"mw": 5}, {}, {}, {}, {}, {}, {}, {}, {}, {}],
        "entities": [{"yn": 4, "record": {"st": "a", "att": {"Col": 3}}}, {"yn": 1},
                     {"record": {"cr": 2}, "yn": 2, "no": 0}]})",
                              jg, error))
        << error;
    EXPECT_EQ(jg.Mojisyu[1].mw, 5.0);
    EXPECT_EQ(jg.Mojisyu[1].mh, fresh.Mojisyu[1].mh);
    EXPECT_EQ(jg.Mojisyu[1].mc, fresh.Mojisyu[1].mc);
    ASSERT_EQ(jg.EntN, 3);
    EXPECT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].st, u"a");
    EXPECT_EQ(jg.EntText[0].att.Col, 3);
    EXPECT_EQ(jg.EntText[0].att.Ltp, TJwwEntAttr{}.Ltp);
    EXPECT_EQ(jg.EntText[0].mw, TJwwEntText{}.mw);
    EXPECT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine[0].x2, TJwwEntLine{}.x2);
    EXPECT_EQ(jg.EntCirc[0].cr, 2.0); // a record given before its kind
    EXPECT_EQ(jg.EntNo[2].yn, kYnCirc);
    EXPECT_EQ(jg.EntNo[2].no, 0);
}

// The JSON fuzzer's seed of every kind reads, and holds every kind: the fuzzer starts from
// each kind's record.
TEST(JsonModel, TheJsonFuzzersSeedHoldsEveryKind) {
    const std::string seed = "fuzz/corpus/json/every_kind.json";
    TJGdata jg;
    std::string error;
    ASSERT_TRUE(ReadJsonModel(FixtureBytes("../../" + seed), jg, error)) << error;
    test::ExpectEveryKind(test::KindsOf(jg), seed);
}

// The error without its place in the text.
std::string Reason(const std::string &error) {
    return error.substr(0, error.rfind(" (line "));
}

TEST(JsonModel, BadValuesAreRefusedWithTheirPath) {
    std::string rgbItems = "[0";
    for (int k = 1; k < 357; ++k) {
        rgbItems += ",0";
    }
    rgbItems += "]";
    const std::string noKind =
        "$.entities[0].yn: expected a kind number from 1 to " + std::to_string(kEntityKindCount);
    struct Case {
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {"[]", "$: expected an object"},
        {"", "$: expected an object"},
        {"{} {}", "$: more text after the JSON value"},
        {R"({"Foo": 1})", "$.Foo: unknown field"},
        {R"({"mojicode": true})", "$.mojicode: unknown field"}, // names are case-sensitive
        {R"({"MojiCode": 1})", "$.MojiCode: expected true or false"},
        {R"({"MojiCode": true, "MojiCode": true})", "$.MojiCode: field given twice"},
        {R"({"Jikukaku": null})", "$.Jikukaku: expected a number"},
        {R"({"Jikukaku": "1"})", "$.Jikukaku: expected a number"},
        {R"({"Jikukaku": 1e999})", "$.Jikukaku: a number beyond the double range"},
        {R"({"ZumenFile": 3})", "$.ZumenFile: expected a string"},
        {R"({"CurLGrp": 2.5})", "$.CurLGrp: expected an integer"},
        {R"({"LGrpScale": [1, 2]})", "$.LGrpScale: 2 items where the list has 16"},
        {R"({"LGrpScale": {}})", "$.LGrpScale: expected an array"},
        {R"({"RGB": )" + rgbItems + "}", "$.RGB[356]: more than the 356 items of this list"},
        {R"({"Mojisyu": [{"mw": "x"}]})", "$.Mojisyu[0].mw: expected a number"},
        {R"({"Mojisyu": [{"mx": 1}]})",
         "$.Mojisyu[0].mx: unknown field; the fields here are mw, mh, md, mc"},
        {R"({"LayName": [1]})", "$.LayName[0]: expected a string"},
        {R"({"IPoints": [{"x": 1}]})", "$.IPoints[0]: the point has no \"index\""},
        {R"({"IPoints": [{"index": 100}]})",
         "$.IPoints[0].index: expected a point number from 0 to 99"},
        {R"({"IPoints": [{"index": 5}, {"index": 5}]})", "$.IPoints[1].index: point 5 given twice"},
        {R"({"entities": {}})", "$.entities: expected an array"},
        {R"({"entities": [1]})", "$.entities[0]: expected an object"},
        {R"({"entities": [{"no": 0}]})", "$.entities[0]: the entity has no \"yn\""},
        {R"({"entities": [{"yn": )" + std::to_string(kEntityKindCount + 1) + "}]}", noKind},
        {R"({"entities": [{"yn": 0}]})", noKind},
        // An entity's "no" and the counts follow from "entities"; only their kind is checked.
        {R"({"entities": [{"yn": 1, "no": 0.5}]})", "$.entities[0].no: expected an integer"},
        {R"({"entities": [{"no": null, "yn": 1}]})", "$.entities[0].no: expected an integer"},
        {R"({"entities": [{"yn": 1, "kind": 1}]})",
         "$.entities[0].kind: unknown field; the fields here are yn, no, record"},
        {R"({"entities": [{"yn": 1, "yn": 1}]})", "$.entities[0].yn: field given twice"},
        {R"({"entities": [{"yn": 2, "record": null}]})",
         "$.entities[0].record: expected an object"},
        {R"({"entities": [{"yn": 2, "record": {"cr": "x"}}]})",
         "$.entities[0].record.cr: expected a number"},
        {R"({"entities": [{"record": {"cr": "x"}, "yn": 2}]})", // read once the kind is known
         "$.entities[0].record.cr: expected a number"},
        {R"({"entities": [{"record": {"cr": x}, "yn": 2}]})", // skipped, and checked
         "$.entities[0].record.cr: expected a value"},
        {R"({"entities": [{"yn": 2, "record": {"cx": 1, "cx": 2}}]})",
         "$.entities[0].record.cx: field given twice"},
        {R"({"entities": [{"yn": 2, "record": {"x1": 1}}]})",
         "$.entities[0].record.x1: unknown field; the fields here are att, cx, cy, cr"},
        {R"({"entities": [{"yn": 7, "record": {"lin": {"att": {"LGrp": 1.5}}}}]})",
         "$.entities[0].record.lin.att.LGrp: expected an integer"},
        {R"({"entities": [{"yn": 4, "record": {"st": 5}}]})",
         "$.entities[0].record.st: expected a string"},
        {R"({"EntLineN": 2147483648, "entities": [{"yn": 1}]})",
         "$.EntLineN: expected an integer from -2147483648 to 2147483647"},
        {R"({"EntN": "1"})", "$.EntN: expected an integer"},
        {R"({"EntN": 1.5})", "$.EntN: expected an integer"}, // not the range: 1.5 lies in it
        {R"({"EntSunLine": {"CrvNo": true}})", "$.EntSunLine.CrvNo: expected an integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        TJGdata jg;
        std::string error;
        EXPECT_FALSE(ReadJsonModel(c.json, jg, error));
        EXPECT_EQ(Reason(error), c.error) << error;
    }
}

// No string of the model holds a control character: the host reads one command a line, and
// the exchange-file reader drops them all, so a dump never holds one and every model that
// reads back is one the host could have written. Any string field, raw or escaped.
TEST(JsonModel, NoStringHoldsAControlCharacter) {
    struct Case {
        const char *json;
        const char *error;
    };
    const Case cases[] = {
        {R"({"entities": [{"yn": 4, "record": {"st": "a\nb"}}]})",
         "$.entities[0].record.st: U+000A is a control character"},
        {R"({"entities": [{"yn": 4, "record": {"st": "a\r\nb"}}]})",
         "$.entities[0].record.st: U+000D is a control character"},
        {R"({"entities": [{"yn": 4, "record": {"fo": "\t"}}]})",
         "$.entities[0].record.fo: U+0009 is a control character"},
        {R"({"entities": [{"yn": 7, "record": {"txt": {"st": "1\u0000"}}}]})",
         "$.entities[0].record.txt.st: U+0000 is a control character"},
        {R"({"entities": [{"yn": 8, "record": {"nam": "\u001b[0m"}}]})",
         "$.entities[0].record.nam: U+001B is a control character"},
        {R"({"ZumenFile": "a\fb"})", "$.ZumenFile: U+000C is a control character"},
        {R"({"CurFont": "\b"})", "$.CurFont: U+0008 is a control character"},
        {R"({"LGrpName": ["", "\n", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]})",
         "$.LGrpName[1]: U+000A is a control character"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        TJGdata jg;
        std::string error;
        EXPECT_FALSE(ReadJsonModel(c.json, jg, error));
        EXPECT_EQ(error.substr(0, std::string_view(c.error).size()), c.error) << error;
    }
    // A lone surrogate is kept, as a UTF-16 exchange file gives it; the command file writes it
    // as U+FFFD in UTF-8 and as "?" in the ANSI code page, like any character it cannot hold.
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        TJGdata jg;
        std::string error;
        ASSERT_TRUE(
            ReadJsonModel(std::string(R"({"MojiCode": )") + (utf8 ? "true" : "false") +
                              R"(, "entities": [{"yn": 4, "record": {"x2": 1, "st": "a\udc00"}}]})",
                          jg, error))
            << error;
        EXPECT_EQ(jg.EntText[0].st, Text(u"a") + u'\xDC00');
        TempDir dir;
        jg.S_Init();
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        ASSERT_TRUE(jg.WriteCommandFile(dir.Path(u"out.txt")));
        const std::string out = dir.Read(u"out.txt");
        EXPECT_NE(out.find(utf8 ? "\"a\xEF\xBF\xBD\r\n" : "\"a?\r\n"), std::string::npos) << out;
    }
}

TEST(JsonModel, ErrorsTellTheLineAndColumn) {
    TJGdata jg;
    std::string error;
    EXPECT_FALSE(ReadJsonModel("{\n  \"entities\": [\n    {\"yn\": 2, \"record\": {\"cr\": []}}]}",
                               jg, error));
    EXPECT_EQ(error, "$.entities[0].record.cr: expected a number (line 3, column 32)");
}

// Adding, removing or moving an entity in a dump leaves its "no" and the counts stale: they
// follow from the list, whatever values they still hold.
TEST(JsonModel, IndexesAndCountsFollowFromTheEntities) {
    struct Case {
        const char *name;
        const char *json;
        std::vector<std::pair<int32_t, int32_t>> order; // (yn, no) of each EntNo entry
        std::vector<double> lineX1;                     // x1 of each stored line
        int32_t circles;
        int32_t ringsG;
    };
    const Case cases[] = {
        {"a stale no", R"({"entities": [{"yn": 1, "no": 1}]})", {{1, 0}}, {0}, 0, 0},
        {"the entity before removed",
         R"({"EntN": 3, "EntLineN": 3, "entities": [{"yn": 1, "no": 0, "record": {"x1": 1}},
             {"yn": 1, "no": 2, "record": {"x1": 3}}]})",
         {{1, 0}, {1, 1}},
         {1, 3},
         0,
         0},
        {"a copy added with its old no",
         R"({"EntN": 2, "EntCircN": 1, "entities": [{"yn": 2, "no": 0}, {"yn": 1, "no": 0},
             {"no": 0, "yn": 2}]})",
         {{2, 0}, {1, 0}, {2, 1}},
         {0},
         2,
         0},
        {"moved",
         R"({"entities": [{"yn": 1, "no": 1, "record": {"x1": 2}},
             {"yn": 1, "no": 0, "record": {"x1": 1}}]})",
         {{1, 0}, {1, 1}},
         {2, 1},
         0,
         0},
        {"a negative no", R"({"entities": [{"yn": 15, "no": -5}]})", {{15, 0}}, {}, 0, 1},
        {"counts too high",
         R"({"EntN": 5, "EntLineN": 2, "EntCircN": 0, "EntSldGN": 9,
             "entities": [{"yn": 1}, {"yn": 2}]})",
         {{1, 0}, {2, 0}},
         {0},
         1,
         0},
        {"counts negative",
         R"({"EntN": -1, "EntSldGN": -7, "entities": [{"yn": 15}]})",
         {{15, 0}},
         {},
         0,
         1},
        {"counts without entities", R"({"EntN": 3, "EntTextN": 3})", {}, {}, 0, 0},
        // The smallest model a transformation writes: one circle, nothing else.
        {"no counts, no no",
         R"({"entities":[{"yn":2,"record":{"att":{"Col":5,"Ltp":1},"cx":1,"cy":2,"cr":5}}]})",
         {{2, 0}},
         {},
         1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        std::string error;
        ASSERT_TRUE(ReadJsonModel(c.json, jg, error)) << error;
        ASSERT_EQ(jg.EntN, static_cast<int32_t>(c.order.size()));
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(jg.EntNo[i].yn, c.order[i].first) << i;
            EXPECT_EQ(jg.EntNo[i].no, c.order[i].second) << i;
        }
        ASSERT_EQ(jg.EntLineN, static_cast<int32_t>(c.lineX1.size()));
        for (std::size_t i = 0; i < c.lineX1.size(); ++i) {
            EXPECT_EQ(jg.EntLine[i].x1, c.lineX1[i]) << i;
        }
        EXPECT_EQ(jg.EntCircN, c.circles);
        EXPECT_EQ(jg.EntSldGN, c.ringsG);
        EXPECT_EQ(jg.EntTextN, 0);
        // The dump writes what was derived, and reads back as it is.
        TJGdata back;
        ASSERT_TRUE(ReadJsonModel(Dump(jg), back, error)) << error;
        EXPECT_EQ(Dump(back), Dump(jg));
    }
}

TEST(JsonModel, CountsThatMatchAreAccepted) {
    TJGdata jg;
    std::string error;
    EXPECT_TRUE(ReadJsonModel(R"({"EntN": 2, "EntLineN": 1, "EntCircN": 1, "EntArcN": 0,
        "entities": [{"yn": 1, "no": 0}, {"yn": 2, "no": 0}]})",
                              jg, error))
        << error;
}

// ---- The round trip through the command writer ----

// The tool's write-back without the spacing pass: "hd", every entity, the layer restore.
std::string CommandBytes(TJGdata &jg) {
    jg.S_Init();
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    return std::string(jg.MojiCode ? "UTF-8\n" : "ANSI\n") + std::string(jg.t_Mem.Bytes(jg.t_MemN));
}

// Reads the exchange file, dumps the model, reads the dump back; both models must write the
// same commands, and the second must dump the same JSON. Adds the kinds read to `kindsRead`
// when given.
void ExpectSameCommandsThroughJson(const Text &exchangeFile,
                                   std::set<int32_t> *kindsRead = nullptr) {
    TJGdata read;
    ASSERT_TRUE(read.OpenTempFile(exchangeFile));
    if (kindsRead) {
        kindsRead->merge(test::KindsOf(read));
    }
    const std::string json = Dump(read);
    TJGdata back;
    std::string error;
    ASSERT_TRUE(ReadJsonModel(json, back, error)) << error;
    EXPECT_EQ(Dump(back), json);
    EXPECT_EQ(CommandBytes(back), CommandBytes(read));
}

// Random exchange files: header and attribute lines of every rule, entity lines of every
// kind (and some that are none), numbers of every form, texts with Japanese and quotes.
class ExchangeGen {
  public:
    explicit ExchangeGen(uint64_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }

    std::string Num() {
        switch (Int(0, 7)) {
        case 0:
            return std::to_string(Int(-1000, 1000));
        case 1:
            return std::to_string(Int(-100000, 100000)) + "." + std::to_string(Int(0, 999));
        case 2:
            return std::to_string(Int(1, 9)) + "." + std::to_string(Int(0, 99999)) + "E" +
                   std::to_string(Int(-330, 310));
        case 3:
            return "0";
        case 4:
            return "-0.0";
        case 5:
            return "x1"; // reads as 0
        case 6:
            return "1.79769313486232E308";
        default:
            return std::to_string(Int(0, 9)) + "." + std::to_string(Int(0, 999999999));
        }
    }
    std::string Nums(int n) {
        std::string s;
        for (int k = 0; k < n; ++k) {
            s += ' ';
            s += Num();
        }
        return s;
    }
    std::string Str() {
        static const char *const kPieces[] = {
            "A", "z", " ", "\"", "=", "日本", "ﾃｽﾄ", "\xE3\x80\x80", "#", "~", "語", "0"};
        std::string s;
        for (int n = Int(0, 6); n > 0; --n) {
            s += kPieces[Int(0, static_cast<int>(std::size(kPieces)) - 1)];
        }
        return s;
    }
    std::string Hex() { return std::string(1, "0123456789ABCDEFG"[Int(0, 16)]); }

    std::string Line() {
        static const char *const kTextKeys[] = {"ch", "cv", "cs", "cr", "co",
                                                "cp", "ct", "ck", "cz", "c2"};
        switch (Int(0, 40)) {
        case 0:
            return "hk" + Nums(1);
        case 1:
            return "hs" + Nums(16);
        case 2:
            return "hzs" + Nums(2);
        case 3:
            return std::string(Chance(50) ? "hcw" : "hch") + Nums(10);
        case 4:
            return std::string(Chance(50) ? "hcd" : "hcc") + Nums(10);
        case 5:
            return "bz";
        case 6:
            return "hn" + Nums(4);
        case 7:
            return "hrgb" + Nums(Int(1, 12));
        case 8:
            return "file=C:\\CAD\\図面\\" + Str() + ".dat";
        case 9:
            return (Chance(50) ? "lgn" : "lyn") + Str();
        case 10:
            return "lg" + Hex() + (Chance(50) ? " " + std::to_string(Int(0, 3)) : "");
        case 11:
            return "ly" + Hex() + (Chance(50) ? " " + std::to_string(Int(0, 3)) : "");
        case 12:
            return Chance(20) ? "lc10 " + std::to_string(Int(0, 16777215))
                              : "lc" + std::to_string(Int(-2, 120));
        case 13:
            return "lt" + std::to_string(Int(-1, 40));
        case 14:
            return "lw" + std::to_string(Int(-1, 40000));
        case 15:
            return Chance(50) ? "cn\"$<ＭＳ 明朝>" : "cn$<" + Str() + ">";
        case 16:
            return Chance(50) ? "cn0" + Nums(3) + " " + std::to_string(Int(0, 9))
                              : "cn" + std::to_string(Int(-1, 12));
        case 17:
            return "cc" + std::to_string(Int(0, 12));
        case 18:
            return "z" + std::to_string(Int(1, 5));
        case 19:
            return "pn" + std::to_string(Int(0, 9));
        case 20:
            return Chance(50) ? "pl" : (Chance(50) ? "msg" : "#");
        case 21: {
            static const char *const kSuffix[] = {"", "-", "ln", "ci", "ch"};
            return "hp" + std::to_string(Int(0, 120)) + kSuffix[Int(0, 4)] + Nums(2);
        }
        case 22:
            return "hhp" + std::to_string(Int(0, 99)) + (Chance(30) ? "ln" : "");
        case 23:
            return "ci" + Nums(3);
        case 24:
            return "ci" + Nums(7);
        case 25:
        case 26:
            return std::string(kTextKeys[Int(0, 9)]) + Nums(4) + " \"" + Str();
        case 27:
            return "pt" + Nums(2);
        case 28:
            return "pt" + Nums(5);
        case 29:
            return "BL" + Nums(2) + " \"" + Str();
        case 30:
            return "sl" + Nums(4);
        case 31:
            return "sl" + Nums(6);
        case 32:
            return "sl" + Nums(8);
        case 33:
            return std::string(Chance(50) ? "sc" : "se") + Nums(8);
        case 34:
            return std::string(Chance(50) ? "so" : "sg") + Nums(8);
        case 35:
            return Str() + Nums(Int(0, 5));
        case 36: // a dimension: its line, then its text
            return "msg\r\n" + Num() + Nums(3) + "\r\ncs" + Nums(4) + " \"" + Str();
        default:
            return Num() + Nums(3); // a line
        }
    }

    // A whole file: UTF-8 with its mark, or code page 932 without.
    std::string File() {
        const bool utf8 = Chance(50);
        std::string text;
        for (int n = Int(0, 80); n > 0; --n) {
            text += Line() + (Chance(90) ? "\r\n" : "\n");
        }
        if (utf8) {
            return "\xEF\xBB\xBF" + text;
        }
        Text wide;
        platform::DecodeAppend(text, platform::TextEncoding::Utf8, wide);
        std::string ansi;
        platform::EncodeAnsiAppend(wide, ansi);
        return ansi;
    }

  private:
    std::mt19937_64 rng_;
};

TEST(JsonModel, RandomExchangeFilesWriteTheSameCommandsThroughJson) {
    TempDir dir;
    ExchangeGen gen(20261216);
    std::set<int32_t> kindsRead;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const std::string bytes = gen.File();
        const Text file = dir.Path(u"JWC_TEMP.TXT");
        {
            std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        ExpectSameCommandsThroughJson(file, &kindsRead);
        if (HasFatalFailure()) {
            ADD_FAILURE() << bytes;
            return;
        }
    }
    test::ExpectEveryKind(kindsRead, "the lines of ExchangeGen::Line");
}

// ---- Entities added, removed and moved in a dump ----

// A dump cut around its entity list, which holds one entity a line: the text up to the first
// entity, the entities (without the commas between them), and the text after the list.
struct DumpParts {
    std::string head; // ends with "\"entities\":[\n"
    std::vector<std::string> entities;
    std::string tail; // after the list's closing ']'

    static DumpParts Of(const std::string &dump) {
        DumpParts p;
        const std::string open = "\"entities\":[\n";
        const std::size_t begin = dump.find(open) + open.size();
        const std::size_t close = dump.rfind(']'); // only "}" follows the list
        p.head = dump.substr(0, begin);
        p.tail = dump.substr(close + 1);
        const std::string list = dump.substr(begin, close - begin); // "" or "e,\ne\n"
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(",\n", at), list.size() - 1);
            p.entities.push_back(list.substr(at, end - at));
            at = end + 2;
        }
        return p;
    }
    // The text back in the dump's layout.
    std::string Join() const {
        std::string out = head;
        for (std::size_t i = 0; i < entities.size(); ++i) {
            out += entities[i] + (i + 1 < entities.size() ? ",\n" : "\n");
        }
        return out + "]" + tail;
    }
};

// The number after `key` in `text` (at `from` or later) replaced by `value`.
void ReplaceNumberAfter(std::string &text, const std::string &key, int64_t value,
                        std::size_t from = 0) {
    const std::size_t at = text.find(key, from) + key.size();
    const std::size_t end = text.find_first_not_of("-0123456789", at);
    text.replace(at, end - at, std::to_string(value));
}

// What the dump of the edited list must be: each entity's "no" its index within its kind
// and the counts ("EntN", then one per kind in kind order) what the list holds.
std::string WithDerivedIndexes(DumpParts p) {
    std::vector<int64_t> counts(kEntityKindCount + 1, 0); // EntN, then one per kind
    for (std::string &e : p.entities) {
        const int yn = std::stoi(e.substr(std::string("{\"yn\":").size()));
        ReplaceNumberAfter(e, "\"no\":", counts[static_cast<std::size_t>(yn)]++);
    }
    counts[0] = static_cast<int64_t>(p.entities.size());
    std::size_t at = p.head.find("\n\"EntN\":");
    for (const int64_t count : counts) { // EntN, EntLineN ... EntSldGN, one a line
        ReplaceNumberAfter(p.head, "\":", count, at);
        at = p.head.find('\n', at + 1);
    }
    return p.Join();
}

// The property of the JSON bridge that an author relies on: entities removed from a dump,
// added (as copies, with their old "no") or moved, and the counts left as they were, read
// back into the model the list describes.
TEST(JsonModel, RandomEditsOfTheEntityListReadBack) {
    TempDir dir;
    ExchangeGen gen(20261217);
    std::mt19937_64 pick(7);
    const auto index = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(pick);
    };
    int edited = 0;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        dir.Write(u"JWC_TEMP.TXT", gen.File());
        TJGdata read;
        ASSERT_TRUE(read.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
        DumpParts parts = DumpParts::Of(Dump(read));
        ASSERT_EQ(parts.Join(), Dump(read));
        std::vector<std::string> &list = parts.entities;
        for (int op = gen.Int(1, 4); op > 0 && !list.empty(); --op) {
            const std::size_t from = index(list.size());
            switch (gen.Int(0, 2)) {
            case 0: // removed
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
                break;
            case 1: // a copy added anywhere, the end included
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(index(list.size() + 1)),
                            std::string(list[from]));
                break;
            default: { // moved
                std::string e = list[from];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(index(list.size() + 1)),
                            std::move(e));
            }
            }
            ++edited;
        }
        const std::string json = parts.Join(); // stale "no" values and counts
        TJGdata back;
        std::string error;
        ASSERT_TRUE(ReadJsonModel(json, back, error)) << error << "\n" << json;
        EXPECT_EQ(Dump(back), WithDerivedIndexes(parts)) << json;
        CommandBytes(back); // and it can be written
    }
    EXPECT_GT(edited, 300); // the files were not all empty
}

// What a JavaScript program does to a dump it reads and writes back: JSON.stringify(-0) is
// "0", so every negative zero comes back positive.
std::string WithoutNegativeZeros(std::string json) {
    const auto isAny = [](char c, std::string_view set) {
        return set.find(c) != std::string_view::npos;
    };
    for (std::size_t i = 1; i + 2 < json.size(); ++i) {
        if (json[i] == '-' && json[i + 1] == '0' && isAny(json[i - 1], ":[,") &&
            isAny(json[i + 2], ",]}\n")) {
            json.erase(i, 1);
        }
    }
    return json;
}

// docs/json.md promises that this is harmless: the commands never tell -0 from 0.
TEST(JsonModel, NegativeZerosWrittenAsZerosGiveTheSameCommands) {
    TempDir dir;
    ExchangeGen gen(20261218);
    int withNegativeZeros = 0;
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        dir.Write(u"JWC_TEMP.TXT", gen.File());
        TJGdata read;
        ASSERT_TRUE(read.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
        const std::string json = Dump(read);
        const std::string fromJavaScript = WithoutNegativeZeros(json);
        withNegativeZeros += fromJavaScript != json ? 1 : 0;
        TJGdata back;
        std::string error;
        ASSERT_TRUE(ReadJsonModel(fromJavaScript, back, error)) << error;
        EXPECT_EQ(CommandBytes(back), CommandBytes(read)) << json;
    }
    EXPECT_GT(withNegativeZeros, 30);
}

TEST(JsonModel, FixtureExchangeFilesWriteTheSameBytesThroughJson) {
    const char *const fixtures[] = {
        "app/JWC_TEMP_utf8.TXT",
        "app/JWC_TEMP_sjis.TXT",
        "reader/utf8_bom.txt",
        "reader/cp932.txt",
        "reader/utf16le.txt",
        "reader/utf16be.txt",
        "reader/bad_utf8.txt",
        "reader/bad_cp932.txt",
        "writer/japanese_utf8.txt",
        "writer/japanese_cp932.txt",
        "../../fuzz/corpus/pass/full_utf8_bom.txt",
        "../../fuzz/corpus/pass/full_cp932.txt",
        "../../fuzz/corpus/pass/polylines.txt",
        "../../fuzz/corpus/pass/degenerate_polyline.txt",
        "../../fuzz/corpus/pass/texts_long.txt",
        "../../fuzz/corpus/reader/hrgb_many.txt",
        "../../fuzz/corpus/reader/largest_double.txt",
        "../../fuzz/corpus/reader/largest_double_cp932.txt",
        "../../fuzz/corpus/reader/extreme_mixed_utf8.txt",
        "../../fuzz/corpus/reader/extreme_texts_utf16be.txt",
        "../../fuzz/corpus/reader/extreme_tiny_cp932.txt",
        "../../fuzz/corpus/reader/rounding_at_tolerance.txt",
    };
    for (const char *fixture : fixtures) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        const Text input = dir.Path(u"JWC_TEMP.TXT");
        dir.Write(u"JWC_TEMP.TXT", FixtureBytes(fixture));
        ExpectSameCommandsThroughJson(input);

        // And as files: the bytes the host would read.
        TJGdata read;
        ASSERT_TRUE(read.OpenTempFile(input));
        TJGdata back;
        std::string error;
        ASSERT_TRUE(ReadJsonModel(Dump(read), back, error)) << error;
        CommandBytes(read);
        CommandBytes(back);
        ASSERT_TRUE(read.WriteCommandFile(dir.Path(u"a.txt")));
        ASSERT_TRUE(back.WriteCommandFile(dir.Path(u"b.txt")));
        EXPECT_EQ(dir.Read(u"a.txt"), dir.Read(u"b.txt"));
    }
}

} // namespace
} // namespace k207
