// The C++ blocks of docs/API.md, taken from the document itself when the build is configured
// (tests/docs/doc_blocks.py: docblocks/api/SECTION-N.inc, with the #include lines of all of
// them in api-includes.inc) and run here: what the guide shows must do what the guide says.
// Every block is also compiled on its own with the library's strict warnings (api-all.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "api-includes.inc"
#include "cli/JsonDump.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/Queued.h"
#include "support/TempDir.h"
#include <k207/Keyboard.h>

namespace k207 {
namespace {

using test::TempDir;

// The selection: the file's last attributes (colour 3, line type 2) are those of its line.
constexpr char kSelection[] = "lg1\r\nly2\r\nlc3\r\nlt2\r\n0 0 100 0\r\n";
// What the whole transformation writes for it: the walk ends on the host's layer group and
// layer, the file's first (1, 2).
constexpr char kWrittenBack[] = "hd\r\nlg1\r\nly2\r\nlc3\r\nlt2\r\n0 0 100 0\r\n";

// ---- The blocks that read and write ToolDir() + kExchangeFileName ----

// "The whole transformation".
int WholeTransformation() {
#include "api/the-whole-transformation-1.inc"
    return 0;
}

// "Reading the selection": what the block read.
int32_t ReadingTheSelection() {
#include "api/reading-the-selection-1.inc"
    return jg.EntN;
}

// "Writing host commands", on a model read and reset by the caller.
void WritingHostCommands(TJGdata &jg) {
#include "api/writing-host-commands-1.inc"
}

// "Files and UTF-8 of your own": the two functions of the guide.
namespace own_files {
#include "api/files-and-utf-8-of-your-own-1.inc"
} // namespace own_files

// The main() of "Reading the selection", which takes a file to try it on.
namespace tool_with_arguments {
#include "api/reading-the-selection-2.inc"
} // namespace tool_with_arguments

// The exchange file beside the test executable, where the blocks look for it; removed at the
// end. Only the one test below uses it, so no two tests share it.
class ExchangeFileBesideTheTests {
  public:
    ExchangeFileBesideTheTests() : path_(ToolDir() + kExchangeFileName) {}
    ~ExchangeFileBesideTheTests() { platform::RemoveFile(path_); }
    void Write(std::string_view bytes) const {
        ASSERT_TRUE(platform::WriteFileAtomic(path_, {bytes}));
    }
    void Remove() const { platform::RemoveFile(path_); }
    std::string Read() const {
        std::string bytes;
        return platform::ReadFileBytes(path_, bytes) ? bytes : "<missing>";
    }

  private:
    Text path_;
};

TEST(ApiGuide, TheBlocksOnTheExchangeFileDoWhatTheGuideSays) {
    ExchangeFileBesideTheTests file;
    {
        SCOPED_TRACE("the whole transformation");
        file.Write(kSelection);
        EXPECT_EQ(WholeTransformation(), 0);
        EXPECT_EQ(file.Read(), kWrittenBack);
        file.Remove();
        EXPECT_EQ(WholeTransformation(), 1);
        EXPECT_EQ(file.Read(), "<missing>");
    }
    {
        SCOPED_TRACE("reading, then writing host commands");
        file.Write(kSelection);
        EXPECT_EQ(ReadingTheSelection(), 1);
        TJGdata jg;
        ASSERT_TRUE(jg.OpenTempFile(ToolDir() + kExchangeFileName));
        jg.S_Init();
        WritingHostCommands(jg);
        EXPECT_EQ(file.Read(), kWrittenBack);
    }
    {
        SCOPED_TRACE("a tool that takes a file to try it on");
        file.Write(kSelection);
        TempDir dir;
        const Text other = dir.Write(u"other.txt", "ci 0 0 5\r\n");
        std::string otherBytes;
        platform::EncodeUtf8Append(other, otherBytes); // an ASCII path: the same in every code page
        char program[] = "tool";
        char *none[] = {program, nullptr};
        EXPECT_EQ(tool_with_arguments::main(1, none), 0);
        EXPECT_EQ(file.Read(), kWrittenBack);
        char *given[] = {program, otherBytes.data(), nullptr};
        EXPECT_EQ(tool_with_arguments::main(2, given), 0);
        EXPECT_EQ(dir.Read(u"other.txt"), "hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nci 0 0 5\r\n");
        std::string missing = otherBytes + ".none";
        char *absent[] = {program, missing.data(), nullptr};
        EXPECT_EQ(tool_with_arguments::main(2, absent), 1);
    }
}

// "The one trap": without S_Init the colour and the line type vanish from the output, and
// nothing tells.
TEST(ApiGuide, ForgettingSInitLosesTheAttributeCommands) {
    for (const bool init : {true, false}) {
        SCOPED_TRACE(init);
        TempDir dir;
        const Text file = dir.Write(kExchangeFileName, kSelection);
        TJGdata jg;
        ASSERT_TRUE(jg.OpenTempFile(file));
        if (init) {
            jg.S_Init();
        }
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const std::vector<std::string> lines = Queued(jg);
        const bool colour = std::find(lines.begin(), lines.end(), "lc3") != lines.end();
        const bool lineType = std::find(lines.begin(), lines.end(), "lt2") != lines.end();
        EXPECT_EQ(colour, init);
        EXPECT_EQ(lineType, init);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "0 0 100 0"), lines.end());
    }
}

TEST(ApiGuide, TextConvertsThroughTheView) {
#include "api/text-1.inc"
    EXPECT_EQ(text, u"注記");
    EXPECT_EQ(back, mine);
}

// "Text": texts copied and moved out of a model outlive it (under the sanitizers too); the
// copies are on the heap, the moved one holds the model's memory, and it may grow.
TEST(ApiGuide, TextsKeptAfterTheirModel) {
#include "api/text-2.inc"
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], u"注記");
    EXPECT_EQ(kept[1], u"寸法の説明");
    EXPECT_EQ(kept[2], u"注記、追記");
    EXPECT_EQ(kept[0].get_allocator(), Text::allocator_type{});
    EXPECT_NE(kept[2].get_allocator(), Text::allocator_type{});
}

// "Text": LeftByWidth, and the lead surrogate dropped after it.
TEST(ApiGuide, LeftByWidthKeepsAPairWholeOrNotAtAll) {
#include "api/text-3.inc"
    EXPECT_EQ(cut, u"注記");
    EXPECT_EQ(stop, 2);
}

TEST(ApiGuide, WalkingTheEntities) {
    TJGdata jg;
    jg.A_Mjs(0, 2.5, 2.5, 0, 1, 0);
    jg.A_Text(0, 10, 10, 1, 0, u"注記");
    jg.A_SolidD(0, 0, 5, 1, 0, 0, 360, 0);
    jg.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
#include "api/walking-the-entities-in-drawing-order-1.inc"
    EXPECT_EQ(jg.EntText[0].x1, 20.0);
    EXPECT_EQ(solidsE, 1);
}

// "Files and UTF-8 of your own": a Japanese text there and back under a Japanese name; the
// reasons for a missing file and for bytes that are not UTF-8 (counted from the file's start,
// its byte-order mark included); a failed write leaves the old file as it was.
TEST(ApiGuide, OwnFilesGoThereAndBackInUtf8) {
    TempDir dir;
    const Text path = dir.Path(u"図面の注記.txt");
    std::string why;
    ASSERT_TRUE(own_files::WriteUtf8File(path, u"注記 \U0001F600", why)) << why;
    Text back;
    ASSERT_TRUE(own_files::ReadUtf8File(path, back, why)) << why;
    EXPECT_EQ(back, u"注記 \U0001F600");

    Text none;
    EXPECT_FALSE(own_files::ReadUtf8File(dir.Path(u"missing.txt"), none, why));
    EXPECT_EQ(why.rfind("cannot read: ", 0), 0U) << why;
    EXPECT_GT(why.size(), std::string("cannot read: ").size()); // the system's reason

    ASSERT_TRUE(platform::WriteFileAtomic(path, {"\xEF\xBB\xBF", "ab\xE6\xB3", "c"}));
    Text cut;
    EXPECT_FALSE(own_files::ReadUtf8File(path, cut, why));
    EXPECT_EQ(why, "not UTF-8 at byte 5");
    EXPECT_EQ(cut, u"ab"); // what came before

    EXPECT_FALSE(own_files::WriteUtf8File(dir.Path(u"no-such-folder/x.txt"), u"x", why));
    EXPECT_EQ(why.rfind("cannot write: ", 0), 0U) << why;
}

// "A record's fields as data".
TEST(ApiGuide, ARecordsFieldsAsData) {
#include "api/a-record-s-fields-as-data-1.inc"
    EXPECT_EQ(numbers, "cx=5 cy=0 cr=2.5 ");
}

// "Walking the entities in drawing order": the table of kinds as data.
TEST(ApiGuide, TheTableOfKindsGivesEachCount) {
    TJGdata jg;
    jg.A_Line(0, 0, 1, 0);
    jg.A_Circle(0, 0, 5);
    jg.A_Circle(0, 0, 6);
#include "api/walking-the-entities-in-drawing-order-2.inc"
    EXPECT_EQ(counts.substr(0, 32), "EntLineN 1\nEntCircN 2\nEntArcN 0\n");
    EXPECT_EQ(std::count(counts.begin(), counts.end(), '\n'),
              static_cast<std::ptrdiff_t>(kEntityKindCount));
}

// The guide's table of the kinds lists each kind of kEntityKinds as it is: number, constant,
// array, count and record. A new kind needs its constant here and its record's RecordName.
constexpr const char *kConstants[] = {"kYnLine", "kYnCirc", "kYnArc",  "kYnText", "kYnPnt",
                                      "kYnMark", "kYnDim",  "kYnBlk",  "kYnSld2", "kYnSld3",
                                      "kYnSld4", "kYnSldC", "kYnSldE", "kYnSldO", "kYnSldG"};
static_assert(std::size(kConstants) == kEntityKindCount,
              "a kind of kEntityKinds has no name here: add its kYn... constant to kConstants");
static_assert(kYnLine == 1 && kYnCirc == 2 && kYnArc == 3 && kYnText == 4 && kYnPnt == 5 &&
              kYnMark == 6 && kYnDim == 7 && kYnBlk == 8 && kYnSld2 == 9 && kYnSld3 == 10 &&
              kYnSld4 == 11 && kYnSldC == 12 && kYnSldE == 13 && kYnSldO == 14 && kYnSldG == 15);
const char *RecordName(const TJwwEntLine *) {
    return "TJwwEntLine";
}
const char *RecordName(const TJwwEntCircle *) {
    return "TJwwEntCircle";
}
const char *RecordName(const TJwwEntArc *) {
    return "TJwwEntArc";
}
const char *RecordName(const TJwwEntText *) {
    return "TJwwEntText";
}
const char *RecordName(const TJwwEntPnt *) {
    return "TJwwEntPnt";
}
const char *RecordName(const TJwwEntMark *) {
    return "TJwwEntMark";
}
const char *RecordName(const TJwwEntDim *) {
    return "TJwwEntDim";
}
const char *RecordName(const TJwwEntBlk *) {
    return "TJwwEntBlk";
}
const char *RecordName(const TJwwEntSld2 *) {
    return "TJwwEntSld2";
}
const char *RecordName(const TJwwEntSld3 *) {
    return "TJwwEntSld3";
}
const char *RecordName(const TJwwEntSld4 *) {
    return "TJwwEntSld4";
}
const char *RecordName(const TJwwEntSldC *) {
    return "TJwwEntSldC";
}
const char *RecordName(const TJwwEntSldD *) {
    return "TJwwEntSldD";
}

TEST(ApiGuide, TheGuidesTableOfKindsIsTheLibrarys) {
    std::ifstream in(std::string(K207_DOCS_DIR) + "/API.md", std::ios::binary);
    ASSERT_TRUE(in) << K207_DOCS_DIR "/API.md";
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> rows;
    for (std::string line; std::getline(text, line);) {
        if (line.find("| `kYn") != std::string::npos) {
            rows.push_back(line);
        }
    }
    EXPECT_EQ(rows.size(), kEntityKindCount) << "docs/API.md's table of the kinds: a row a kind";
    ForEachEntityKind([&](auto kind) {
        const std::string row =
            "| " + std::to_string(kind.yn) + " | `" + kConstants[kind.yn - 1] + "` | ";
        const std::string members =
            "| `" + std::string(kind.name) + "`, `" + std::string(kind.countName) + "` | `" +
            RecordName(static_cast<typename decltype(kind)::RecordType *>(nullptr)) + "`";
        SCOPED_TRACE(row);
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const std::string &r) {
            return r.rfind(row, 0) == 0 && r.find(members) != std::string::npos;
        });
        EXPECT_NE(found, rows.end())
            << "docs/API.md's table of the kinds has no row " << row << "... " << members;
    });
}

TEST(ApiGuide, DeletingAndReorderingEntities) {
    TJGdata jg;
    jg.A_Lay(3);
    jg.A_Text(0, 0, 0, 1, 0, u"on 3");
    jg.A_Ten(1, 1);
    jg.A_Line(0, 0, 1, 0);
    jg.A_Lay(4);
    jg.A_Text(0, 5, 5, 1, 0, u"on 4");
    jg.A_Circle(0, 0, 1);
    ASSERT_EQ(jg.EntN, 5);
#include "api/deleting-and-reordering-entities-1.inc"
    EXPECT_EQ(jg.EntN, 3);
    EXPECT_EQ(jg.EntPntN, 0);
    ASSERT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntText[0].st, u"on 4");
#include "api/deleting-and-reordering-entities-2.inc"
    const std::vector<std::string> order = {"1:0", "2:0", "4:0"};
    for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_EQ(std::to_string(jg.EntNo[p].yn) + ":" + std::to_string(jg.EntNo[p].no), order[p]);
    }
}

TEST(ApiGuide, AppendingEntities) {
    TJGdata jg;
    jg.CurLGrp = 2;
    jg.CurLay = 5;
#include "api/appending-entities-1.inc"
    ASSERT_EQ(jg.EntN, 2);
    EXPECT_EQ(jg.EntLine[0].att.LGrp, 2);
    EXPECT_EQ(jg.EntLine[0].att.Lay, 5);
    EXPECT_EQ(jg.EntLine[0].att.Col, 2);
    EXPECT_EQ(jg.EntText[0].st, u"注記");
    EXPECT_EQ(jg.EntText[0].mw, 2.5);
}

// Every field of `a` equals that of `b`, those of the records inside them too.
template <class R> void ExpectSameFields(const R &a, const R &b) {
    ForEachField<R>([&](const auto &field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (F::kind == ValueKind::Record) {
            ExpectSameFields(a.*field.member, b.*field.member);
        } else {
            EXPECT_EQ(a.*field.member, b.*field.member) << field.name;
        }
    });
}

// "A record as it stands": the first text once more, every field its own but the height, in
// the model's memory, at the end of the drawing order; nothing on an empty model.
TEST(ApiGuide, AppendRecordCopiesARecordAsItStands) {
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText);
        TJGdata jg;
        jg.A_Line(0, 0, 1, 0);
        if (withText) {
            jg.A_Col(3, 0);
            jg.A_Mjs(0, 2.5, 3.5, -1, 4, 0);
            jg.A_Text(0, 10, 20, 1, 0, u"注記、短い文字列の枠より長い文字列");
        }
        const int32_t before = jg.EntN;
#include "api/a-record-as-it-stands-appendrecord-1.inc"
        if (!withText) {
            EXPECT_EQ(jg.EntN, before);
            continue;
        }
        ASSERT_EQ(jg.EntTextN, 2);
        ASSERT_EQ(jg.EntN, before + 1);
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(before)].yn, kYnText);
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(before)].no, 1);
        TJwwEntText expected = jg.EntText[0];
        expected.y1 += 10;
        const TJwwEntText &copy = jg.EntText[1];
        ExpectSameFields(copy, expected);
        EXPECT_EQ(copy.st.get_allocator(), jg.TextMemory());
    }
}

// "Numbers": the shortest form, the JSON dump's own, where FloatToText keeps 15 digits.
TEST(ApiGuide, NumbersInTheirShortestForm) {
#include "api/numbers-1.inc"
    EXPECT_EQ(shortest, "0.30000000000000004");
    std::string json;
    AppendJsonNumber(value, json);
    EXPECT_EQ(shortest, json);
    EXPECT_EQ(FloatToText(value), u"0.3");
    EXPECT_EQ(std::stod(shortest), value);
}

TEST(ApiGuide, EscIsAskedAfterTheWalk) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        TJGdata jg;
        jg.A_Line(0, 0, 1, 0);
        jg.S_Init();
        jg.SendMem(u"hd");
        platform::SetEscapeKeyHook(held ? +[] { return true; } : nullptr);
#include "api/esc-1.inc"
        platform::SetEscapeKeyHook(nullptr);
        EXPECT_EQ(jg.StoppedByEsc(), held);
        // After a stop the list holds at most the closing layer commands: no "hd".
        EXPECT_EQ(Queued(jg).empty() || Queued(jg).front() != "hd", held);
    }
}

} // namespace
} // namespace k207
