// The code of docs/API.md, compiled with the warnings a tool author turns on and run: what the
// guide shows must build quietly and do what the guide says. Keep the two alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "support/Queued.h"
#include "support/TempDir.h"
#include <k207/EntityKinds.h>
#include <k207/ForEachEntity.h>
#include <k207/JwwGaibu.h>
#include <k207/Keyboard.h>
#include <k207/ToolFolder.h>

namespace k207 {
namespace {

using test::TempDir;

// The selection: the file's last attributes (colour 3, line type 2) are those of its line.
constexpr char kSelection[] = "lg1\r\nly2\r\nlc3\r\nlt2\r\n0 0 100 0\r\n";

// "The whole of a transformation, in the order it must go", with the file in a test folder
// in place of ToolDir() + kExchangeFileName.
int WholeTransformation(const Text &file) {
    k207::TJGdata jg;
    if (!jg.OpenTempFile(file)) {
        return 1; // no file, or unreadable: write nothing, and the host changes nothing
    }
    jg.S_Init(); // ALWAYS right after OpenTempFile: see "The one trap" below
    // ... change records in place, append entities ...
    jg.SendMem(u"hd");                          // the host deletes the selection ...
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0); // ... and draws every stored entity again
    jg.SaveTempFile(file);
    return 0;
}

TEST(ApiGuide, TheWholeTransformation) {
    TempDir dir;
    const Text file = dir.Write(kExchangeFileName, kSelection);
    EXPECT_EQ(WholeTransformation(file), 0);
    // The walk ended on the host's layer group and layer, the file's first (1, 2).
    EXPECT_EQ(dir.Read(kExchangeFileName), "hd\r\nlg1\r\nly2\r\nlc3\r\nlt2\r\n0 0 100 0\r\n");
    EXPECT_EQ(WholeTransformation(dir.Path(u"none.txt")), 1);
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

TEST(ApiGuide, WalkingTheEntitiesBuildsQuietly) {
    TJGdata jg;
    jg.A_Mjs(0, 2.5, 2.5, 0, 1, 0);
    jg.A_Text(0, 10, 10, 1, 0, u"注記");
    jg.A_SolidD(0, 0, 5, 1, 0, 0, 360, 0);
    jg.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0);

    int solidsE = 0;
    k207::ForEachEntity(jg, [&](const k207::TJwwEntNo &e, auto &record) {
        using Record = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<Record, k207::TJwwEntText>) {
            record.x1 += 10; // move every text; a TJGdata& gives mutable records
        } else if constexpr (std::is_same_v<Record, k207::TJwwEntSldC>) {
            solidsE += e.yn == k207::kYnSldE; // kinds 12, 13 share this record; yn tells apart
        }
        (void)e; // only one kind uses it: no unused-parameter warning for the others
    });
    EXPECT_EQ(jg.EntText[0].x1, 20.0);
    EXPECT_EQ(solidsE, 1);
}

TEST(ApiGuide, EscIsAskedAfterTheWalk) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        TJGdata jg;
        jg.A_Line(0, 0, 1, 0);
        jg.S_Init();
        jg.SendMem(u"hd");
        platform::SetEscapeKeyHook(held ? +[] { return true; } : nullptr);
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        platform::SetEscapeKeyHook(nullptr);
        EXPECT_EQ(jg.StoppedByEsc(), held);
        // After a stop the list holds at most the closing layer commands: no "hd".
        EXPECT_EQ(Queued(jg).empty() || Queued(jg).front() != "hd", held);
    }
}

// "Walking the entities in drawing order": the table of kinds as data.
TEST(ApiGuide, TheTableOfKindsGivesEachCount) {
    TJGdata jg;
    jg.A_Line(0, 0, 1, 0);
    jg.A_Circle(0, 0, 5);
    jg.A_Circle(0, 0, 6);
    std::string counts; // "EntLineN 1", "EntCircN 0", ... one a line
    k207::ForEachEntityKind([&](auto kind) {
        counts += std::string(kind.countName) + " " + std::to_string(jg.*kind.count) + "\n";
    });
    EXPECT_EQ(counts.substr(0, 32), "EntLineN 1\nEntCircN 2\nEntArcN 0\n");
    EXPECT_EQ(std::count(counts.begin(), counts.end(), '\n'), 15);
}

} // namespace
} // namespace k207
