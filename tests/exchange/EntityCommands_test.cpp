// Entity commands: line shapes, the refusals of degenerate geometry, substitutions, the
// four-point reduction, text keys, dimensions and the polyline segment buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/Queued.h"
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

// Checks the exact text lines that the drawing commands queue, and which calls queue nothing. Each
// table row holds a callback that issues commands on a model and the full list of lines expected
// afterwards; an empty list means that the commands were refused. RunCases gives each row a new
// TJGdata, so neither queued lines nor remembered writer state pass from one row to the next. The
// tests that need more than the queue, such as stored dimension records or the public segment
// buffer, work on a model directly.
struct Case {
    const char *name;
    std::function<void(TJGdata &)> run;
    std::vector<std::string> lines;
};

void RunCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata g;
        c.run(g);
        // The whole list is compared, so an extra, missing or reordered line fails the row. EXPECT
        // rather than ASSERT lets the remaining rows run.
        EXPECT_EQ(Queued(g), c.lines);
    }
}

TEST(EntityCommands, SimpleShapes) {
    RunCases({
        {"line", [](TJGdata &g) { g.S_Line(0, 0, 100.5, 0); }, {"0 0 100.5 0"}},
        {"zero-length line", [](TJGdata &g) { g.S_Line(1, 2, 1, 2); }, {}},
        {"short line", [](TJGdata &g) { g.S_Line(1, 2, 1, 2.5); }, {"1 2 1 2.5"}},
        // Coincidence is strictly below 1e-10 per coordinate.
        {"ends 1e-10 apart", [](TJGdata &g) { g.S_Line(0, 0, 0, 1e-10); }, {"0 0 0 1E-10"}},
        {"ends 5e-11 apart", [](TJGdata &g) { g.S_Line(0, 0, 5e-11, 5e-11); }, {}},
        {"point", [](TJGdata &g) { g.S_Ten(10, 20); }, {"pt 10 20"}},
        {"mark", [](TJGdata &g) { g.S_Mark(1, 2, 3, 45, 5); }, {"pt 1 2 3 45 5"}},
        {"mark code range",
         [](TJGdata &g) {
             // 12 and -8 lie one step outside the accepted codes and are both expected as -3; the
             // end values -7 and 11 pass unchanged.
             g.S_Mark(0, 0, 1, 0, 12);
             g.S_Mark(0, 0, 1, 0, -8);
             g.S_Mark(0, 0, 1, 0, -7);
             g.S_Mark(0, 0, 1, 0, 11);
         },
         {"pt 0 0 1 0 -3", "pt 0 0 1 0 -3", "pt 0 0 1 0 -7", "pt 0 0 1 0 11"}},
        {"null magnification",
         [](TJGdata &g) {
             // A magnification of 1e-10 counts as null and is written as 1, while -2 is kept. The
             // test is therefore on magnitude, and a plain "not above 0" check would break the
             // second call.
             g.S_Mark(0, 0, 1e-10, 0, 1);
             g.S_Mark(0, 0, -2, 0, 1);
         },
         {"pt 0 0 1 0 1", "pt 0 0 -2 0 1"}},
        {"circle", [](TJGdata &g) { g.S_Circle(0, 0, 5); }, {"ci 0 0 5"}},
        {"circle radius 0 or negative or 1e-10",
         [](TJGdata &g) {
             // A radius of exactly 1e-10 is refused, though line ends exactly 1e-10 apart are
             // still drawn: the radius has to be strictly greater than the tolerance.
             g.S_Circle(0, 0, 0);
             g.S_Circle(0, 0, -5);
             g.S_Circle(0, 0, 1e-10);
         },
         {}},
        {"arc", [](TJGdata &g) { g.S_Arc(1, 2, 3, 0, 90, -1, 0.5); }, {"ci 1 2 3 0 90 -1 0.5"}},
        {"arc refusals",
         [](TJGdata &g) {
             // The first call has a good radius and a null direction in its last two arguments,
             // the second a good direction and radius 0, so each refusal is tested alone.
             g.S_Arc(1, 2, 3, 0, 90, 0, 0);
             g.S_Arc(1, 2, 0, 0, 90, 1, 0);
         },
         {}},
    });
}

TEST(EntityCommands, Solids) {
    // In the four-point rows, two equal neighbours, counting p4 and p1 as neighbours, merge and
    // leave a triangle: (0,0) (0,0) (1,0) (1,1) gives "sl 0 0 1 0 1 1". Equal opposite corners, p1
    // = p3 or p2 = p4, refuse the whole solid even though three distinct points remain.
    RunCases({
        {"two points",
         [](TJGdata &g) {
             g.S_Solid2(0, 0, 1, 1);
             // Both ends coincide, so this call adds nothing and only the first call's line is
             // expected.
             g.S_Solid2(1, 1, 1, 1);
         },
         {"sl 0 0 1 1"}},
        {"three points", [](TJGdata &g) { g.S_Solid3(0, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
        {"three with a double point",
         [](TJGdata &g) {
             // The three calls cover each pair that can coincide: p1 = p2, then p2 = p3, then p1 =
             // p3.
             g.S_Solid3(0, 0, 0, 0, 0, 1);
             g.S_Solid3(0, 0, 1, 0, 1, 0);
             g.S_Solid3(0, 1, 1, 0, 0, 1);
         },
         {}},
        {"four distinct, order kept",
         [](TJGdata &g) { g.S_Solid4(0, 0, 0, 1, 1, 1, 1, 0); },
         {"sl 0 0 0 1 1 1 1 0"}},
        {"four: p1 = p2",
         [](TJGdata &g) { g.S_Solid4(0, 0, 0, 0, 1, 0, 1, 1); },
         {"sl 0 0 1 0 1 1"}},
        {"four: p3 = p1", [](TJGdata &g) { g.S_Solid4(0, 0, 1, 0, 0, 0, 1, 1); }, {}},
        {"four: p4 = p1",
         [](TJGdata &g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
         {"sl 0 0 1 0 1 1"}},
        {"four: p3 = p2",
         [](TJGdata &g) { g.S_Solid4(0, 0, 1, 0, 1, 0, 1, 1); },
         {"sl 0 0 1 0 1 1"}},
        {"four: p4 = p2", [](TJGdata &g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
        {"four: p4 = p3",
         [](TJGdata &g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
         {"sl 0 0 1 0 1 1"}},
        // Fewer than three distinct points: the triangle refuses itself.
        {"four collapsing", [](TJGdata &g) { g.S_Solid4(0, 0, 0, 0, 1, 1, 1, 1); }, {}},
        {"circular C codes",
         [](TJGdata &g) {
             // Five calls but four expected lines: code 1 is the one refused, while -1 passes.
             for (int32_t cod : {0, 5, 100, -1, 1}) {
                 g.S_SolidC(0, 0, 2, 1, 0, 0, 360, cod);
             }
         },
         {"sc 0 0 2 1 0 0 360 0", "sc 0 0 2 1 0 0 360 5", "sc 0 0 2 1 0 0 360 100",
          "sc 0 0 2 1 0 0 360 -1"}},
        {"circular E codes",
         [](TJGdata &g) {
             // The accepted codes are narrower than for S_SolidC: 5 and -1 pass there but are
             // refused here, which leaves the lines for 0 and 100.
             for (int32_t cod : {0, 100, 5, -1}) {
                 g.S_SolidD(0, 0, 2, 1, 0, 0, 360, cod);
             }
         },
         {"se 0 0 2 1 0 0 360 0", "se 0 0 2 1 0 0 360 100"}},
        {"circular refusals",
         [](TJGdata &g) {
             // Code 0 is accepted by both commands, so these refusals can come only from the
             // radius (0 or -1) or from the null fourth argument.
             g.S_SolidC(0, 0, 0, 1, 0, 0, 360, 0);
             g.S_SolidC(0, 0, 2, 0, 0, 0, 360, 0);
             g.S_SolidD(0, 0, -1, 1, 0, 0, 360, 0);
         },
         {}},
        {"rings",
         [](TJGdata &g) {
             g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 1);
         },
         {"so 0 0 2 1 0 0 90 1", "sg 0 0 2 1 0 0 90 1"}},
        {"ring refusals",
         [](TJGdata &g) {
             g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 2);         // inner = outer
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 0);         // inner 0
             g.S_SolidO(0, 0, 2, 0, 0, 0, 90, 1);         // null shape value
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 2 - 5e-11); // not below r - 1e-10
         },
         {}},
    });
}

TEST(EntityCommands, Texts) {
    RunCases({
        {"keys by kind",
         [](TJGdata &g) {
             // Twelve calls, one expected line each. Kinds 1 to 9 have keys of their own, from
             // "cv" to "c2"; 0 and the values just outside, -1 and 10, all give "ch".
             for (int32_t no = -1; no <= 10; ++no) {
                 g.S_Text(no, 0, 0, 1, 0, u"A");
             }
         },
         {"ch 0 0 1 0 \"A", "ch 0 0 1 0 \"A", "cv 0 0 1 0 \"A", "cs 0 0 1 0 \"A", "cr 0 0 1 0 \"A",
          "co 0 0 1 0 \"A", "cp 0 0 1 0 \"A", "ct 0 0 1 0 \"A", "ck 0 0 1 0 \"A", "cz 0 0 1 0 \"A",
          "c2 0 0 1 0 \"A", "ch 0 0 1 0 \"A"}},
        {"text kept with its blanks and quotes",
         [](TJGdata &g) { g.S_Text(0, 10, 20, 1, 0, u"  A \"B\" "); },
         {"ch 10 20 1 0 \"  A \"B\" "}},
        {"blank texts refused",
         [](TJGdata &g) {
             // The ideographic space U+3000 counts as blank just like the ASCII one. Blanks matter
             // only when nothing else is there: the row above keeps its leading and trailing
             // spaces.
             g.S_Text(0, 0, 0, 1, 0, u" \u3000 ");
             g.S_Text(0, 0, 0, 1, 0, u"");
         },
         {}},
        {"null direction refused", [](TJGdata &g) { g.S_Text(0, 0, 0, 0, 0, u"ABC"); }, {}},
        {"Japanese text",
         [](TJGdata &g) { g.S_Text(1, 0, 0, 0, 1, u"日本"); },
         {"cv 0 0 0 1 \"日本"}},
    });
}

TEST(EntityCommands, Dimensions) {
    // An accepted dimension is three lines in a fixed order: "msg", the dimension line, then the
    // text under "cs". A refusal drops all three, so a null text direction leaves no stray "msg"
    // or line behind.
    RunCases({
        {"own text",
         [](TJGdata &g) { g.S_Dim(0, 0, 10, 0, 5, 1, 1, 0, u"10mm"); },
         {"msg", "0 0 10 0", "cs 5 1 1 0 \"10mm"}},
        {"blank text shows the length",
         [](TJGdata &g) { g.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u" "); },
         {"msg", "0 0 3 4", "cs 0 0 1 0 \"5"}},
        // sqrt(2) rounded to a multiple of 1e-10.
        {"rounded length",
         [](TJGdata &g) { g.S_Dim(0, 0, 1, 1, 0, 0, 1, 0, u""); },
         {"msg", "0 0 1 1", "cs 0 0 1 0 \"1.4142135624"}},
        {"zero-length dimension line",
         [](TJGdata &g) { g.S_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); },
         {}},
        {"null text direction", [](TJGdata &g) { g.S_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"x"); }, {}},
        // The count of 1e-10 steps overflows a double from about 1.8e298 on: the length
        // itself is the text, never "INF".
        {"length beyond the grid's range",
         [](TJGdata &g) { g.S_Dim(0, 0, 1e299, 0, 0, 0, 1, 0, u""); },
         {"msg", "0 0 1E299 0", "cs 0 0 1 0 \"1E299"}},
    });
}

// The two writers of a blank dimension's text, the command and the appender, round on the
// grid each in its own arithmetic; where the count of steps no longer fits a double, both
// give the length itself. Rows on both sides of that boundary and up to the largest length.
TEST(EntityCommands, BlankDimensionBeyondTheGridShowsItsLength) {
    // Divided by 1e-10 this length is just within a double's range; the next double up is not.
    // Both print alike at 15 digits, which is why the first two rows expect the same text.
    constexpr double kLastOnGrid = 0x1.b7cdfd9d7bdbap+990; // its steps still fit a double
    struct Case {
        double length;
        const char *text;
    };
    const Case cases[] = {
        {kLastOnGrid, "1.79769313486232E298"},
        {std::nextafter(kLastOnGrid, HUGE_VAL), "1.79769313486232E298"}, // was "INF"
        {1e299, "1E299"},
        {1.2345678901234567e300, "1.23456789012346E300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TJGdata g;
        // With the other coordinates 0, the length is x2 itself. Squaring values this large
        // overflows, so a length taken as sqrt(dx*dx + dy*dy) would be infinite here.
        g.S_Dim(0, 0, c.length, 0, 0, 0, 1, 0, u" ");
        // The appender stores a record and queues nothing, so the queue must still hold just the
        // three lines of S_Dim.
        g.A_Dim(0, 0, c.length, 0, 0, 0, 1, 0, u" ");
        const std::vector<std::string> lines = Queued(g);
        // Has to stop the test on failure, because lines[2] is read next.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], std::string("cs 0 0 1 0 \"") + c.text);
        ASSERT_EQ(g.EntDimN, 1);
        const Text &stored = g.EntDim[0].txt.st;
        // Narrowing each UTF-16 unit to char loses nothing here, as the expected texts are plain
        // ASCII digits, points and "E".
        EXPECT_EQ(std::string(stored.begin(), stored.end()), c.text);
    }
}

TEST(EntityCommands, PolylineBuffer) {
    RunCases({
        {"markers",
         [](TJGdata &g) {
             // The two markers are queued by themselves, with no segment in the buffer.
             g.S_PLineStart();
             g.S_PLineEnd();
         },
         {"pl", "#"}},
        {"empty buffer", [](TJGdata &g) { g.S_PLine(); }, {}},
        {"one segment is a bare line",
         [](TJGdata &g) {
             // A single segment comes out without the "pl" and "#" that enclose two or more.
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLine();
         },
         {"0 0 1 0"}},
        {"three segments, one degenerate, twice",
         [](TJGdata &g) {
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLineSet(1, 0, 1, 0);
             g.S_PLineSet(1, 0, 1, 1);
             // Emitting leaves the buffer filled, so the second call repeats the same four lines.
             // Callers that start another polyline need S_PLineReset first.
             g.S_PLine();
             g.S_PLine();
         },
         {"pl", "0 0 1 0", "1 0 1 1", "#", "pl", "0 0 1 0", "1 0 1 1", "#"}},
        {"a negative count left in the public member starts the buffer afresh",
         [](TJGdata &g) {
             // Counting on from -3 would give -2, which turns into an enormous number when
             // converted to a vector size. The next S_PLineSet has to restart at one segment
             // instead.
             g.t_PLineN = -3;
             g.S_PLineSet(0, 0, 1, 0);
             EXPECT_EQ(g.t_PLineN, 1);
             g.S_PLine();
         },
         {"0 0 1 0"}},
        {"reset empties",
         [](TJGdata &g) {
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLineReset();
             // The count and the vector are separate public members, so a reset has to clear both.
             EXPECT_EQ(g.t_PLineN, 0);
             EXPECT_TRUE(g.t_PLine.empty());
             g.S_PLine();
         },
         {}},
    });
}

// Unlike the entity arrays, which grow in blocks of a thousand, this buffer's size equals its
// count after each call.
TEST(EntityCommands, SegmentBufferGrowsByOne) {
    TJGdata g;
    for (int i = 1; i <= 3; ++i) {
        g.S_PLineSet(i, 0, i + 1, 0);
        EXPECT_EQ(g.t_PLineN, i);
        EXPECT_EQ(g.t_PLine.size(), static_cast<std::size_t>(i));
    }
    // The third segment runs from x = 3 to x = 4, so index 2 holds the latest one.
    EXPECT_EQ(g.t_PLine[2].x2, 4);
}

} // namespace
} // namespace k207
