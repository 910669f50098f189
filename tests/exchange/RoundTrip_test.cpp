// Round trip: random models are re-emitted, written with SaveTempFile (UTF-8 or code page
// 932), read back with OpenTempFile, and must come back as the output describes them; what
// that is, is the expected model of exchange/RoundTripModel.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "exchange/RoundTripModel.h"
#include "platform/AnsiCodePage.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {
namespace {

namespace fs = std::filesystem;
using test::Add;
using test::AddExpected;
using test::FirstDifference;
using test::Kind;

// Model m is drawn from seed kSeed + m, and failures print that sum, so one failing model can be
// rebuilt alone with the same arguments to Run. What a std distribution gives for a seed depends
// on the standard library, so a printed seed names the same model only within the same build
// setup.
constexpr uint64_t kSeed = 20261215;
constexpr int kModels = 1000; // per walk: 1000 models (250 near the largest double)

// ---- Random values ----

class Gen {
  public:
    // With `nearTop`, a quarter of the numbers lie near the largest double.
    explicit Gen(uint64_t seed, bool nearTop = false) : rng_(seed), nearTop_(nearTop) {}

    // Both bounds are included and lo must not exceed hi. The other draws of this class all go
    // through here, so one call more or less shifts the values drawn after it, and a change in the
    // builders gives an old seed a new model.
    int32_t Int(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }
    // True in the given percentage of cases: Chance(10) holds for the draws 1 to 10 and fails for
    // 11 to 100.
    bool Chance(int percent) { return Int(1, 100) <= percent; }

    // A decimal of at most 15 significant digits: mostly readable coordinates, sometimes
    // any exponent.
    double Num() {
        // nearTop_ is tested first, so without it no draw is spent here.
        if (nearTop_ && Chance(25)) {
            return NearTop();
        }
        // Whole thousandths between -2000 and 2000: a draw of -1234567 gives -1234.567. At most
        // seven digits are in play, well within the fifteen that the output keeps. Zero can come
        // up here, but not from the text built below, whose first digit is 1 to 9.
        if (Chance(60)) {
            return Int(-2000000, 2000000) / 1000.0;
        }
        // Builds a text such as -472E-5, which stands for -0.00472: an optional sign, 1 to 15
        // digits without a leading zero, and an exponent. The magnitude runs from 1E-20 to just
        // under 1E27, which is fifteen nines with E12.
        const int digits = Int(1, 15);
        std::string s = Chance(50) ? "-" : "";
        for (int i = 0; i < digits; ++i) {
            s += static_cast<char>('0' + Int(i == 0 ? 1 : 0, 9));
        }
        s += 'E';
        s.append(std::to_string(Int(-20, 12)));
        return TextToFloat(Text(s.begin(), s.end()));
    }
    // The largest double, or a decimal of 15 digits between 1.7976931348600E308 and
    // 1.79769313486231E308; either sign.
    double NearTop() {
        // The four drawn digits bring the eleven in front of them to fifteen: 6231 gives
        // 1.79769313486231E308. The range must end there, because 6232 would already lie above the
        // largest double, which begins 1.797693134862315.
        const double v = Chance(30)
                             ? std::numeric_limits<double>::max()
                             : TextToFloat(u"1.7976931348" + Digits(Int(6000, 6231)) + u"E308");
        return Chance(50) ? -v : v;
    }
    // Widens each ASCII digit to one UTF-16 unit. Nothing is padded, so the caller's range has to
    // keep to numbers of four digits.
    static Text Digits(int32_t n) {
        const std::string s = std::to_string(n);
        return Text(s.begin(), s.end());
    }
    // Nine draws in ten lie between 0.001 and 2000. The tenth takes the magnitude of Num, which
    // can be very large and, when Num draws 0, is zero.
    double Positive() { return Chance(90) ? Int(1, 2000000) / 1000.0 : std::fabs(Num()); }

    TJwwEntAttr Att() {
        TJwwEntAttr a;
        a.IPNo = Int(0, 99);
        a.LGrp = Int(0, 15);
        a.Lay = Int(0, 15);
        // The value 10 gets a fifth of the draws to itself; as one of the 123 values from -2 to
        // 120 it would turn up in less than one record in a hundred.
        a.Col = Chance(20) ? 10 : Int(-2, 120);
        a.Ltp = Int(-2, 40);
        a.Wid = Chance(10) ? Int(-5, 40000) : Int(0, 30000);
        a.Attr = Chance(50) ? 0 : Int(0, 63);
        return a;
    }

    // Printable text without control characters; with `wide`, also characters that code
    // page 932 cannot hold (a surrogate pair).
    Text Str(bool wide) {
        // Among the pieces are the characters the line syntax reacts to, which are blank, quote
        // and equals sign, and the ideographic blank, which is no separator there. Half-width and
        // full-width characters make the byte lengths in code page 932 vary.
        static const Text kPieces[] = {u"A",    u"z",  u"0",   u" ",      u"\"",   u"=", u"-",
                                       u"日本", u"語", u"ﾃｽﾄ", u"\u3000", u"漢字", u"#", u"~"};
        Text s;
        if (Chance(10)) {
            return Chance(50) ? Text(u" \u3000") : Text(); // blank
        }
        for (int n = Int(1, 8); n > 0; --n) {
            s += kPieces[Int(0, static_cast<int32_t>(std::size(kPieces)) - 1)];
            // The pair goes in as a whole, so the text stays well-formed UTF-16. Without wide, no
            // draw is spent on it.
            if (wide && Chance(10)) {
                s += u"\xD83D\xDE00";
            }
        }
        return s;
    }
    Text Font() {
        // Names with and without angle brackets, some with blanks inside, and one that holds a
        // quote.
        static const Text kFonts[] = {u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>", u"<Arial>",
                                      u"<MS 明朝>", u"ＭＳ Ｐゴシック", u"x\"y"};
        return kFonts[Int(0, static_cast<int32_t>(std::size(kFonts)) - 1)];
    }

    // Two points, equal now and then.
    void Points(double &x1, double &y1, double &x2, double &y2) {
        // The two coordinates repeat independently of each other: about one pair in ten shares x,
        // one in ten shares y, and one in a hundred is a single point.
        x1 = Num();
        y1 = Num();
        x2 = Chance(10) ? x1 : Num();
        y2 = Chance(10) ? y1 : Num();
    }

  private:
    std::mt19937_64 rng_;
    bool nearTop_;
};

// The fields are drawn in separate statements, which fixes the order of the draws. no and cc leave
// their usual range in some records, and x2 and y2 are set to zero separately, so that one, both
// or neither can be zero.
TJwwEntText RandomText(Gen &r, bool wide) {
    TJwwEntText t;
    t.att = r.Att();
    t.no = r.Chance(10) ? r.Int(-3, 12) : r.Int(0, 9);
    t.cc = r.Chance(10) ? r.Int(-3, 12) : r.Int(0, 8);
    t.cn = r.Int(0, 10);
    t.mw = r.Num();
    t.mh = r.Num();
    t.md = r.Num();
    t.x1 = r.Num();
    t.y1 = r.Num();
    t.x2 = r.Chance(5) ? 0.0 : r.Num();
    t.y2 = r.Chance(5) ? 0.0 : r.Num();
    t.fo = r.Font();
    t.st = r.Str(wide);
    return t;
}

// One random entity of any kind (a case for each: a kind added to the table does not compile
// here until it has its own), appended in drawing order. Lines of one polyline share their
// layer and line attributes, so that no attribute line splits their block.
void AddRandomEntity(Gen &r, TJGdata &g, bool wide, std::map<int32_t, TJwwEntAttr> &curves) {
    // Kinds are drawn by number, each with the same chance, so they must be numbered from 1 to
    // kEntityKindCount without a gap; a number that no case names would add nothing to the model.
    switch (static_cast<test::KindNumber>(r.Int(1, static_cast<int32_t>(kEntityKindCount)))) {
    case kYnLine: {
        TJwwEntLine l;
        l.att = r.Att();
        // Half of the lines belong to no polyline. Most of the others take one of six numbers, so
        // that several lines of a model meet in one polyline; the rest range up to two billion,
        // which leaves wide gaps between the numbers the reader's blocks must replace.
        l.CrvNo = r.Chance(50) ? 0 : (r.Chance(90) ? r.Int(1, 6) : r.Int(1, 2000000000));
        if (l.CrvNo > 0) {
            // emplace stores attributes only for the first line of a number and otherwise hands
            // back what is there. If the first line of polyline 3 has Lay 5, a later one drawn
            // with Lay 9 becomes Lay 5 too, but keeps its own Attr.
            const auto [it, fresh] = curves.emplace(l.CrvNo, l.att);
            const int32_t bits = l.att.Attr;
            l.att = it->second;
            l.att.Attr = bits; // bits do not end a block
        }
        r.Points(l.x1, l.y1, l.x2, l.y2);
        Add(g, kYnLine, g.EntLine, g.EntLineN, l);
        break;
    }
    case kYnCirc:
        // Initializers in braces are evaluated from left to right, so the fields are drawn in the
        // order they are written. As arguments in parentheses their order would be unspecified and
        // could differ between compilers.
        Add(g, kYnCirc, g.EntCirc, g.EntCircN,
            TJwwEntCircle{r.Att(), r.Num(), r.Num(), r.Chance(10) ? 0.0 : r.Num()});
        break;
    case kYnArc:
        Add(g, kYnArc, g.EntArc, g.EntArcN,
            TJwwEntArc{r.Att(), r.Num(), r.Num(), r.Positive(), r.Num(), r.Num(),
                       r.Chance(10) ? 0.0 : r.Num(), r.Num()});
        break;
    case kYnText:
        Add(g, kYnText, g.EntText, g.EntTextN, RandomText(r, wide));
        break;
    case kYnPnt:
        Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{r.Att(), r.Num(), r.Num()});
        break;
    case kYnMark:
        Add(g, kYnMark, g.EntMark, g.EntMarkN,
            TJwwEntMark{r.Att(), r.Num(), r.Num(), r.Chance(10) ? 0.0 : r.Num(), r.Num(),
                        r.Int(-10, 14)});
        break;
    case kYnDim: {
        TJwwEntDim d;
        d.att = r.Att();
        // A dimension carries three sets of attributes, its own, its line's and its text's, drawn
        // independently, so a mix-up between them shows in the comparison.
        d.lin.att = r.Att();
        r.Points(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2);
        d.txt = RandomText(r, wide);
        d.txt.no = 2;
        Add(g, kYnDim, g.EntDim, g.EntDimN, d);
        break;
    }
    case kYnBlk:
        Add(g, kYnBlk, g.EntBlk, g.EntBlkN, TJwwEntBlk{r.Att(), r.Num(), r.Num(), u"B"});
        break;
    case kYnSld2: {
        // Among the solids built here this one alone gets numbers outside 0 to 0xFFFFFF: it starts
        // at -5 and ends one past the top.
        TJwwEntSld2 s{r.Att(), r.Int(-5, 0x1000000)};
        r.Points(s.x1, s.y1, s.x2, s.y2);
        Add(g, kYnSld2, g.EntSld2, g.EntSld2N, s);
        break;
    }
    case kYnSld3: {
        TJwwEntSld3 s{r.Att(), r.Int(0, 0xFFFFFF)};
        r.Points(s.x1, s.y1, s.x2, s.y2);
        s.x3 = r.Num();
        s.y3 = r.Num();
        Add(g, kYnSld3, g.EntSld3, g.EntSld3N, s);
        break;
    }
    case kYnSld4: {
        TJwwEntSld4 s{r.Att(), r.Int(0, 0xFFFFFF)};
        r.Points(s.x1, s.y1, s.x2, s.y2);
        s.x3 = r.Num();
        s.y3 = r.Num();
        s.x4 = r.Num();
        s.y4 = r.Num();
        // Shapes 0 to 3 lay one corner on another, 4 to 9 leave four independent corners. Two
        // neighbours on one spot, 4 on 1 or 3 on 2, leave a triangle; two opposite corners, 3 on 1
        // or 4 on 2, fold the outline back onto itself, so it encloses nothing.
        const int shape = r.Int(0, 9);
        if (shape == 0) { // a triangle p1 p2 p3
            s.x4 = s.x1;
            s.y4 = s.y1;
        } else if (shape == 1) { // nothing
            s.x3 = s.x1;
            s.y3 = s.y1;
        } else if (shape == 2) { // a triangle p1 p2 p4
            s.x3 = s.x2;
            s.y3 = s.y2;
        } else if (shape == 3) { // nothing
            s.x4 = s.x2;
            s.y4 = s.y2;
        }
        Add(g, kYnSld4, g.EntSld4, g.EntSld4N, s);
        break;
    }
    case kYnSldC:
    case kYnSldE: {
        static const int32_t kCodes[] = {0, 5, 100, -1, 1, 7};
        // Both labels lead here, and the coin rather than the drawn label picks the list. Two
        // labels shared out evenly still give each of the two kinds the same chance as any other.
        const bool e = r.Chance(50);
        TJwwEntSldC s{r.Att(),      r.Int(0, 0xFFFFFF),           r.Num(), r.Num(),
                      r.Positive(), r.Chance(10) ? 0.0 : r.Num(), r.Num(), r.Num(),
                      r.Num(),      kCodes[r.Int(0, 5)]};
        if (e) {
            Add(g, kYnSldE, g.EntSldE, g.EntSldEN, s);
        } else {
            Add(g, kYnSldC, g.EntSldC, g.EntSldCN, s);
        }
        break;
    }
    case kYnSldO:
    case kYnSldG: {
        const bool o = r.Chance(50);
        // The outer radius is counted in thousandths and starts at 2, so that a smaller inner one
        // exists: 2 means 0.002, and the inner radius can then be 0.001 alone. In a fifth of the
        // rings the inner radius is any number, also negative or larger than the outer one.
        const int32_t outer = r.Int(2, 2000000);
        TJwwEntSldD s{r.Att(),        r.Int(0, 0xFFFFFF),
                      r.Num(),        r.Num(),
                      outer / 1000.0, r.Num(),
                      r.Num(),        r.Num(),
                      r.Num(),        r.Chance(80) ? r.Int(1, outer - 1) / 1000.0 : r.Num()};
        if (o) {
            Add(g, kYnSldO, g.EntSldO, g.EntSldON, s);
        } else {
            Add(g, kYnSldG, g.EntSldG, g.EntSldGN, s);
        }
        break;
    }
    }
}

// The same kinds built through the in-memory appenders: random attribute setters, then one
// appender, with the running state or, now and then, explicit attributes.
void AppendRandomEntity(Gen &r, TJGdata &g, bool wide) {
    // When the setters are skipped, the entity takes over the running state that earlier entities
    // of the same model left, or the initial state if none has set it yet.
    if (r.Chance(60)) {
        g.A_LGrp(r.Int(0, 15));
        g.A_Lay(r.Int(0, 15));
        g.A_Col(r.Chance(20) ? 10 : r.Int(-2, 120), r.Int(0, 1));
        g.A_Ltp(r.Int(-2, 40), r.Int(0, 1));
        g.A_Wid(r.Chance(10) ? r.Int(-5, 40000) : r.Int(0, 30000));
        g.A_Attr(r.Chance(50) ? 0 : r.Int(0, 63));
    }
    // This group and the next are chosen independently of the first, so an appender meets mixtures
    // of new and older settings. An empty name also reaches A_Font now and then.
    if (r.Chance(30)) {
        g.A_Mjs(r.Chance(10) ? r.Int(-3, 14) : r.Int(0, 10), r.Num(), r.Num(), r.Num(),
                r.Int(-2, 120), r.Int(0, 1));
        g.A_Mbs(r.Int(-3, 12));
        g.A_Font(r.Chance(10) ? Text() : r.Font());
        g.A_PCol(r.Int(-2, 120), r.Int(0, 1));
    }
    if (r.Chance(30)) {
        // Either one number from -5 to one past 0xFFFFFF, or three parts from -5 to 300, so both
        // setters also meet values beyond 0 to 0xFFFFFF and 0 to 255.
        if (r.Chance(50)) {
            g.A_SCol(r.Int(-5, 0x1000000));
        } else {
            g.A_SColRGB(r.Int(-5, 300), r.Int(-5, 300), r.Int(-5, 300));
        }
    }
    const bool explicitAtt = r.Chance(30);
    // Drawn for every kind, used or not: at matters with explicitAtt alone, and kinds with a
    // single point ignore x2 and y2. Both forms of a call get the same coordinates.
    const TJwwEntAttr at = r.Att();
    double x1, y1, x2, y2;
    r.Points(x1, y1, x2, y2);
    switch (static_cast<test::KindNumber>(r.Int(1, static_cast<int32_t>(kEntityKindCount)))) {
    case kYnLine:
        explicitAtt ? g.A_Line(at, x1, y1, x2, y2) : g.A_Line(x1, y1, x2, y2);
        break;
    case kYnCirc: {
        const double rad = r.Chance(10) ? 0.0 : r.Num();
        explicitAtt ? g.A_Circle(at, x1, y1, rad) : g.A_Circle(x1, y1, rad);
        break;
    }
    case kYnArc: {
        const double rad = r.Positive(), sa = r.Num(), ea = r.Num(),
                     he = r.Chance(10) ? 0.0 : r.Num(), ka = r.Num();
        explicitAtt ? g.A_Arc(at, x1, y1, rad, sa, ea, he, ka)
                    : g.A_Arc(x1, y1, rad, sa, ea, he, ka);
        break;
    }
    case kYnText: {
        const int32_t no = r.Int(-3, 12);
        const Text st = r.Str(wide);
        explicitAtt ? g.A_Text(at, no, x1, y1, x2, y2, st) : g.A_Text(no, x1, y1, x2, y2, st);
        break;
    }
    case kYnPnt:
        explicitAtt ? g.A_Ten(at, x1, y1) : g.A_Ten(x1, y1);
        break;
    case kYnMark: {
        const double bai = r.Chance(10) ? 0.0 : r.Num(), ang = r.Num();
        const int32_t cod = r.Int(-10, 14);
        explicitAtt ? g.A_Mark(at, x1, y1, bai, ang, cod) : g.A_Mark(x1, y1, bai, ang, cod);
        break;
    }
    case kYnDim: {
        const double tx = r.Num(), ty = r.Num(), tdx = r.Chance(5) ? 0.0 : r.Num(), tdy = r.Num();
        const Text st = r.Str(wide);
        explicitAtt ? g.A_Dim(at, x1, y1, x2, y2, tx, ty, tdx, tdy, st)
                    : g.A_Dim(x1, y1, x2, y2, tx, ty, tdx, tdy, st);
        break;
    }
    case kYnSld2:
        explicitAtt ? g.A_Solid2(at, x1, y1, x2, y2) : g.A_Solid2(x1, y1, x2, y2);
        break;
    case kYnSld3: {
        const double x3 = r.Num(), y3 = r.Num();
        explicitAtt ? g.A_Solid3(at, x1, y1, x2, y2, x3, y3) : g.A_Solid3(x1, y1, x2, y2, x3, y3);
        break;
    }
    case kYnSld4: {
        double x3 = r.Num(), y3 = r.Num(), x4 = r.Num(), y4 = r.Num();
        // Half of the shapes lay two corners on one spot: 0 and 1 leave a triangle, 2 folds the
        // outline onto itself. If the appender stores such a solid, Run requires it to come back.
        const int shape = r.Int(0, 5);
        if (shape == 0) {
            x4 = x1, y4 = y1;
        } else if (shape == 1) {
            x3 = x2, y3 = y2;
        } else if (shape == 2) {
            x3 = x1, y3 = y1;
        }
        explicitAtt ? g.A_Solid4(at, x1, y1, x2, y2, x3, y3, x4, y4)
                    : g.A_Solid4(x1, y1, x2, y2, x3, y3, x4, y4);
        break;
    }
    case kYnBlk: // no appender: a circular solid instead
    case kYnSldC:
    case kYnSldE: {
        static const int32_t kCodes[] = {0, 5, 100, -1, 1, 7};
        const double rad = r.Positive(), he = r.Chance(10) ? 0.0 : r.Num(), ka = r.Num(),
                     sa = r.Num(), da = r.Num();
        const int32_t cod = kCodes[r.Int(0, 5)];
        if (r.Chance(50)) {
            explicitAtt ? g.A_SolidC(at, x1, y1, rad, he, ka, sa, da, cod)
                        : g.A_SolidC(x1, y1, rad, he, ka, sa, da, cod);
        } else {
            explicitAtt ? g.A_SolidD(at, x1, y1, rad, he, ka, sa, da, cod)
                        : g.A_SolidD(x1, y1, rad, he, ka, sa, da, cod);
        }
        break;
    }
    case kYnSldO:
    case kYnSldG: {
        const int32_t outer = r.Int(2, 2000000);
        const double rad = outer / 1000.0, he = r.Num(), ka = r.Num(), sa = r.Num(), da = r.Num(),
                     ri = r.Chance(80) ? r.Int(1, outer - 1) / 1000.0 : r.Num();
        if (r.Chance(50)) {
            explicitAtt ? g.A_SolidO(at, x1, y1, rad, he, ka, sa, da, ri)
                        : g.A_SolidO(x1, y1, rad, he, ka, sa, da, ri);
        } else {
            explicitAtt ? g.A_SolidG(at, x1, y1, rad, he, ka, sa, da, ri)
                        : g.A_SolidG(x1, y1, rad, he, ka, sa, da, ri);
        }
        break;
    }
    }
}

// ---- The property ----

class RoundTrip : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so no two tests share a directory. TearDown also
    // runs after a failed ASSERT and removes the directory with its contents.
    void SetUp() override { dir_ = test::UniqueTempDir("k207-roundtrip"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes src's command list in the model's encoding and reads it into `got`.
    bool ReadBack(TJGdata &src, TJGdata &got) {
        // The models of one test share this name, so each overwrites the file of the one before.
        // Reading is tried only after a successful write.
        const Text fn((dir_ / "JWC_TEMP.TXT").u16string());
        return src.SaveTempFile(fn) && got.OpenTempFile(fn);
    }

    // Runs the property over kModels random models with S_EntAll or S_EntAllp; with
    // `appended`, the models are built through the appenders instead of record by record;
    // with `nearTop`, a quarter of the numbers lie near the largest double (in a quarter as
    // many models).
    void Run(bool polylines, bool appended = false, bool nearTop = false) {
        for (int m = 0; m < (nearTop ? kModels / 4 : kModels); ++m) {
            const uint64_t seed = kSeed + static_cast<uint64_t>(m);
            Gen r(seed, nearTop);
            TJGdata src;
            // Picks the encoding of the file and, passed on as wide, whether texts may hold
            // characters beyond code page 932. The two must go together: a code page file could
            // not give such characters back.
            src.MojiCode = r.Chance(50);
            src.WidF = r.Chance(70);
            src.Zusun = r.Chance(20);
            // Lives as long as one model: shared by all its lines, so a polyline keeps its
            // attributes, and new for the next model, where the same number is another polyline.
            std::map<int32_t, TJwwEntAttr> curves;
            // Zero entities are allowed too; such a model still goes through the file and must
            // come back empty.
            for (int n = r.Int(0, 25); n > 0; --n) {
                if (appended) {
                    AppendRandomEntity(r, src, src.MojiCode);
                } else {
                    AddRandomEntity(r, src, src.MojiCode, curves);
                }
            }

            // want lists the entities in the order the file should hold them. In the flat walk
            // that is drawing order with block 0 throughout, whatever CrvNo a line has. In the
            // polyline walk, lines with a positive CrvNo are set aside and follow after all the
            // rest.
            TJGdata want;
            std::vector<TJwwEntNo> curveLines; // held back by S_EntAllp
            for (int32_t p = 0; p < src.EntN; ++p) {
                const TJwwEntNo e = src.EntNo[static_cast<std::size_t>(p)];
                if (polylines && e.yn == kYnLine && src.EntLine[e.no].CrvNo > 0) {
                    curveLines.push_back(e);
                } else {
                    AddExpected(want, src, e, 0);
                }
            }
            // One block per polyline number, numbered by the reader in file order.
            std::stable_sort(curveLines.begin(), curveLines.end(), [&](auto a, auto b) {
                return src.EntLine[a.no].CrvNo < src.EntLine[b.no].CrvNo;
            });
            int32_t block = 0;
            for (std::size_t k = 0; k < curveLines.size(); ++k) {
                // A block starts at the first line and wherever the number differs from the one
                // before; testing k first keeps the index k - 1 from running below zero.
                if (k == 0 || src.EntLine[curveLines[k].no].CrvNo !=
                                  src.EntLine[curveLines[k - 1].no].CrvNo) {
                    ++block;
                }
                AddExpected(want, src, curveLines[k], block);
            }

            // The appenders refuse what the writer would refuse, so nothing they stored
            // may vanish on the way.
            if (appended) {
                ASSERT_EQ(want.EntN, src.EntN) << "seed " << seed;
            }
            src.S_Init();
            // Both walks get the same arguments, which must not leave any entity out, since want
            // was built from the whole of src.
            if (polylines) {
                src.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            } else {
                src.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            }
            TJGdata got;
            ASSERT_TRUE(ReadBack(src, got)) << "seed " << seed;
            // -1 means that the models agree; otherwise p is the position of the first difference,
            // and the message gives the kind there in both models. A failure leaves Run at once,
            // so later models of that call are not tried.
            const int32_t p = FirstDifference(want, got);
            ASSERT_EQ(p, -1) << "seed " << seed << (src.MojiCode ? " (UTF-8)" : " (code page)")
                             << ": entity " << p << " of " << want.EntN << "/" << got.EntN
                             << ", kinds " << Kind(want, p) << "/" << Kind(got, p) << "; lines:\n"
                             << src.t_Mem.Bytes(src.t_MemN);
            ASSERT_EQ(got.Zusun, src.Zusun) << "seed " << seed;
            // A code page file comes back with MojiCode false except where the system's ANSI code
            // page is itself UTF-8; there the reader reports UTF-8 for both encodings.
            ASSERT_EQ(got.MojiCode, src.MojiCode || platform::AnsiCodePageIsUtf8())
                << "seed " << seed;
        }
    }

    fs::path dir_;
};

TEST_F(RoundTrip, FlatWalkComesBackInDrawingOrder) {
    Run(false);
}

TEST_F(RoundTrip, PolylineWalkComesBackAsBlocks) {
    Run(true);
}

} // namespace
} // namespace k207

namespace k207 {
namespace {

// An unnamed namespace opened again in the same source file is the same namespace, so the fixture
// above is in reach here.
TEST_F(RoundTrip, AppendedModelsComeBackAsTheyWereStored) {
    Run(false, true);
}

TEST_F(RoundTrip, RandomModelsNearTheLargestDoubleComeBack) {
    // Each call starts again at kSeed. A failed ASSERT leaves that one call, not the test, so the
    // other two still run and report.
    Run(false, false, true);
    Run(true, false, true);
    Run(false, true, true);
}

// ---- Values near the largest double, in every field ----

// A ring's inner radius near the largest double, below every outer radius tried.
const double kInner = TextToFloat(u"1.7976931348623E308");

// One record of every kind that is written, each floating field v or -v (so that no
// geometry is degenerate) but a ring's inner radius, kInner.
void AddNearTop(TJGdata &g, double v) {
    // Every radius below is set to plus v, so the inner one stays smaller even for the least value
    // tried: 1.7976931348623E308 against 1.79769313486231E308.
    const double ri = kInner;
    TJwwEntText t;
    t.mw = v;
    t.mh = -v;
    t.md = -v;
    t.x1 = v;
    t.y1 = -v;
    t.x2 = -v;
    t.y2 = v;
    t.fo = u"<Arial>";
    t.st = u"A";
    // The empty braces leave the attributes at their initial values. The end points are opposite
    // corners, so a difference such as -v - v leaves the range of a double; the records have to
    // get through without depending on it.
    Add(g, kYnLine, g.EntLine, g.EntLineN, TJwwEntLine{{}, 0, v, -v, -v, v});
    Add(g, kYnCirc, g.EntCirc, g.EntCircN, TJwwEntCircle{{}, -v, v, v});
    Add(g, kYnArc, g.EntArc, g.EntArcN, TJwwEntArc{{}, v, -v, v, -v, v, -v, v});
    Add(g, kYnText, g.EntText, g.EntTextN, t);
    Add(g, kYnPnt, g.EntPnt, g.EntPntN, TJwwEntPnt{{}, -v, v});
    Add(g, kYnMark, g.EntMark, g.EntMarkN, TJwwEntMark{{}, v, -v, -v, v, 1});
    Add(g, kYnDim, g.EntDim, g.EntDimN, TJwwEntDim{{}, TJwwEntLine{{}, 0, -v, v, v, -v}, t});
    Add(g, kYnSld2, g.EntSld2, g.EntSld2N, TJwwEntSld2{{}, 0, v, -v, -v, v});
    Add(g, kYnSld3, g.EntSld3, g.EntSld3N, TJwwEntSld3{{}, 0, v, -v, -v, v, v, v});
    Add(g, kYnSld4, g.EntSld4, g.EntSld4N, TJwwEntSld4{{}, 0, v, -v, -v, v, v, v, -v, -v});
    Add(g, kYnSldC, g.EntSldC, g.EntSldCN, TJwwEntSldC{{}, 0, v, -v, v, -v, v, -v, v, 5});
    Add(g, kYnSldE, g.EntSldE, g.EntSldEN, TJwwEntSldC{{}, 0, -v, v, v, v, -v, v, -v, 0});
    Add(g, kYnSldO, g.EntSldO, g.EntSldON, TJwwEntSldD{{}, 0, v, -v, v, -v, v, -v, v, ri});
    Add(g, kYnSldG, g.EntSldG, g.EntSldGN, TJwwEntSldD{{}, 0, -v, v, v, v, -v, v, -v, ri});
}

// The floating fields of the first record of kind `yn`.
std::vector<double> Floats(const TJGdata &g, int32_t yn) {
    // The field numbers in failure messages are positions in these lists. A dimension, for
    // example, has its text's seven numbers at 0 to 6 and its line's four at 7 to 10. At least one
    // record of the kind must exist, as the first is read unchecked.
    const auto text = [](const TJwwEntText &t) {
        return std::vector<double>{t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2};
    };
    const auto ring = [](const TJwwEntSldD &e) {
        return std::vector<double>{e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri};
    };
    switch (static_cast<test::KindNumber>(yn)) { // every kind, no default (-Wswitch)
    case kYnLine:
        return {g.EntLine[0].x1, g.EntLine[0].y1, g.EntLine[0].x2, g.EntLine[0].y2};
    case kYnCirc:
        return {g.EntCirc[0].cx, g.EntCirc[0].cy, g.EntCirc[0].cr};
    case kYnArc: {
        const TJwwEntArc &e = g.EntArc[0];
        return {e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka};
    }
    case kYnText:
        return text(g.EntText[0]);
    case kYnPnt:
        return {g.EntPnt[0].px, g.EntPnt[0].py};
    case kYnMark: {
        const TJwwEntMark &e = g.EntMark[0];
        return {e.px, e.py, e.bai, e.ang};
    }
    case kYnDim: {
        const TJwwEntDim &e = g.EntDim[0];
        std::vector<double> f = text(e.txt);
        f.insert(f.end(), {e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2});
        return f;
    }
    case kYnSld2: {
        const TJwwEntSld2 &e = g.EntSld2[0];
        return {e.x1, e.y1, e.x2, e.y2};
    }
    case kYnSld3: {
        const TJwwEntSld3 &e = g.EntSld3[0];
        return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
    }
    case kYnSld4: {
        const TJwwEntSld4 &e = g.EntSld4[0];
        return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
    }
    case kYnSldC:
    case kYnSldE: {
        // Both lists hold the same record type, so one reference serves either kind. The
        // whole-number code of the record is left out, as it is not a floating field.
        const TJwwEntSldC &e = yn == kYnSldC ? g.EntSldC[0] : g.EntSldE[0];
        return {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da};
    }
    case kYnSldO:
        return ring(g.EntSldO[0]);
    case kYnSldG:
        return ring(g.EntSldG[0]);
    // Needed for the complete switch; AddNearTop adds no such record, so the test below never asks
    // for it.
    case kYnBlk:
        return {g.EntBlk[0].px, g.EntBlk[0].py};
    }
    // A number outside the table gets an empty list, with which the caller's field loop would
    // check nothing.
    return {};
}

// Written with 15 digits, the values just below the largest double become
// "1.79769313486232E308", just above it; they must read back as the largest double, not
// overflow to 0, and then be written the same way again.
TEST_F(RoundTrip, ValuesNearTheLargestDouble) {
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        const char *name;
        double value;
        Text written;
    };
    // Neighbouring doubles lie about 2E292 apart here, while one step in the fifteenth digit is
    // 1E294. The three topmost values therefore round to the same text, although they are
    // different numbers.
    const Case cases[] = {
        {"the largest double", kMax, u"1.79769313486232E308"},
        {"one step below", std::nextafter(kMax, 0.0), u"1.79769313486232E308"},
        {"two steps below", std::nextafter(std::nextafter(kMax, 0.0), 0.0),
         u"1.79769313486232E308"},
        // the largest value of 15 digits below the largest double comes back exactly
        {"1.79769313486231E308", TextToFloat(u"1.79769313486231E308"), u"1.79769313486231E308"},
    };
    for (const Case &c : cases) {
        for (const bool utf8 : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? " (UTF-8)" : " (code page)"));
            TJGdata src;
            src.MojiCode = utf8;
            AddNearTop(src, c.value);
            test::ExpectEveryKind(test::KindsOf(src), "AddNearTop", {kYnBlk});
            src.S_Init();
            src.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            TJGdata got;
            ASSERT_TRUE(ReadBack(src, got));
            ASSERT_EQ(got.EntN, src.EntN);
            for (int32_t p = 0; p < src.EntN; ++p) {
                const int32_t yn = src.EntNo[static_cast<std::size_t>(p)].yn;
                SCOPED_TRACE("kind " + std::to_string(yn));
                // Has to hold before Floats is called, which reads the first record of that kind
                // from both models and would otherwise index an empty list.
                ASSERT_EQ(got.EntNo[static_cast<std::size_t>(p)].yn, yn);
                const std::vector<double> sent = Floats(src, yn), back = Floats(got, yn);
                for (std::size_t k = 0; k < sent.size(); ++k) {
                    SCOPED_TRACE("field " + std::to_string(k));
                    // An inner radius has a text of its own, so it is not held against c.written.
                    // The exact comparison works because the field is a plain copy of kInner.
                    if (sent[k] != kInner) {
                        EXPECT_EQ(FloatToText(std::fabs(sent[k])), c.written);
                    }
                    // Texts are compared rather than doubles: one step below the largest double
                    // comes back as the largest double itself, a different number with the same
                    // fifteen digits.
                    EXPECT_EQ(FloatToText(back[k]), FloatToText(sent[k]));
                    EXPECT_NE(back[k], 0.0);
                }
            }
            // Read back, the model is written exactly as before.
            got.S_Init();
            got.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            EXPECT_EQ(got.t_Mem.Bytes(got.t_MemN), src.t_Mem.Bytes(src.t_MemN));
        }
    }
}

} // namespace
} // namespace k207
