// Generator of large exchange files. Only the raw 64-bit generator output is used (no
// standard distributions), so the bytes are the same with every standard library.
#include "bench/ExchangeGen.h"

#include <array>
#include <cmath>
#include <random>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"
#include <k207/MyFunc.h>

namespace k207::bench {

namespace {

// Room names, labels and notes as they stand on Japanese plans; every one of them exists
// in code page 932 (half-width katakana and full-width blanks included).
constexpr std::u16string_view kWords[] = {
    u"平面図",     u"立面図",   u"断面図",     u"寝室",     u"洋室",         u"和室",
    u"ＬＤＫ",     u"キッチン", u"浴室",       u"洗面所",   u"便所",         u"玄関",
    u"ホール",     u"廊下",     u"収納",       u"押入",     u"クローゼット", u"バルコニー",
    u"階段",       u"納戸",     u"事務室",     u"会議室",   u"倉庫",         u"機械室",
    u"駐車場",     u"天井高",   u"床下点検口", u"換気扇",   u"給湯器",       u"分電盤",
    u"ｷｯﾁﾝ",       u"ﾄｲﾚ",      u"通り芯",     u"基礎伏図", u"梁伏図",       u"構造用合板",
    u"石膏ボード", u"縮尺",     u"図面名称",   u"工事名称", u"設計者",       u"日付",
    u"備考",       u"仕上表"};
constexpr std::u16string_view kJoins[] = {u"", u" ", u"　", u"・", u"（", u"）", u"："};
constexpr std::u16string_view kGroupNames[16] = {
    u"通り芯", u"平面", u"建具",   u"寸法",   u"文字", u"設備", u"電気", u"外構",
    u"構造",   u"家具", u"ハッチ", u"補助線", u"立面", u"断面", u"詳細", u"図枠"};

// Joins the random stream and the output buffer. Each number drawn moves the stream on, so adding,
// dropping or reordering a draw changes what follows it for the same seed.
class Writer {
  public:
    Writer(const GenOptions &o) : rng_(o.seed), sjis_(o.encoding == GenEncoding::ShiftJis) {}

    std::uint64_t Next() { return rng_(); }
    // Gives 0 to n - 1; n must not be zero, as it is the divisor.
    std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

    void Raw(std::string_view s) { out_ += s; }
    void Jp(std::u16string_view s) {
        if (sjis_) {
            platform::EncodeAnsiAppend(s, out_);
        } else {
            platform::EncodeUtf8Append(s, out_);
        }
    }
    void Num(double v) {
        char buf[kFloatCharsMax];
        out_.append(buf, FloatToChars(v, buf));
    }
    void Int(std::int64_t v) {
        char buf[kIntCharsMax];
        out_.append(buf, IntToChars(static_cast<int32_t>(v), buf));
    }
    void Sp() { out_ += ' '; }
    void End() { out_ += "\r\n"; }

    std::string &Out() { return out_; }

  private:
    std::mt19937_64 rng_;
    bool sjis_;
    std::string out_;
};

// A coordinate on an A1 sheet in drawing units: mostly whole or with one to three
// decimals, sometimes the full precision of a computed point.
double Coord(Writer &w, double base, double span) {
    const double unit = std::array{1.0, 0.5, 0.1, 0.05, 0.001}[w.Below(5)];
    // Picks a whole number of units: with base -500, span 1000 and unit 0.5 there are 2000 steps,
    // giving -500 to 499.5. A span below 1 could make the step count zero, which Below cannot
    // divide by.
    double v = base + static_cast<double>(w.Below(static_cast<std::uint64_t>(span / unit))) * unit;
    if (w.Below(10) == 0) {
        // Adds up to about 1003, so such a value can lie beyond base + span.
        v += static_cast<double>(w.Below(1000000)) / 997.0; // a computed, unrounded value
    }
    return v;
}

struct Pt {
    double x;
    double y;
};

Pt Point(Writer &w) {
    // The braces fix the order of the draws, x before y; as arguments of a function call they
    // could be drawn in either order, and the bytes could differ between compilers.
    return {Coord(w, -2000, 84100), Coord(w, -1000, 59400)};
}

void PointPair(Writer &w, Pt a) {
    w.Num(a.x);
    w.Sp();
    w.Num(a.y);
}

// Draws no random number, so for a given encoding the header is the same with every seed.
void Header(Writer &w) {
    w.Raw("file=C:\\CAD\\");
    w.Jp(u"図面");
    w.Raw("\\");
    w.Jp(u"共同住宅 平面図");
    w.Raw("_01.dat");
    w.End();
    w.Raw("hk 0");
    w.End();
    w.Raw("hs");
    for (int g = 0; g < 16; ++g) {
        w.Raw(g < 8 ? " 100" : " 50");
    }
    w.End();
    w.Raw("hzs 420 297");
    w.End();
    w.Raw("hcw 2 2.5 3 4 5 6 7 8 10 12");
    w.End();
    w.Raw("hch 2 2.5 3 4 5 6 7 8 10 12");
    w.End();
    w.Raw("hcd 0 0 0.5 0.5 0.5 1 1 1 1.5 2");
    w.End();
    w.Raw("hcc 1 1 1 2 2 2 3 3 4 4");
    w.End();
    w.Raw("hn -2000 -1000 82100 58400");
    w.End();
    for (int g = 0; g < 16; ++g) {
        w.Raw("lg");
        // Steps g characters into the literal and takes one, so group 10 becomes A; an index of 16
        // or more would miss the digits.
        w.Raw(std::string_view("0123456789ABCDEF" + g, 1));
        w.Raw(" 2");
        w.End();
        w.Raw("lgn");
        w.Jp(kGroupNames[g]);
        w.End();
        for (int l = 0; l < 4; ++l) {
            w.Raw("ly");
            w.Raw(std::string_view("0123456789ABCDEF" + l, 1));
            w.Raw(" 2");
            w.End();
            w.Raw("lyn");
            // Wraps round the 16 names: group 14, layer 1 takes entry (14 + 1 + 1) % 16 = 0, and
            // the number 2 is written behind it.
            w.Jp(kGroupNames[(g + l + 1) % 16]);
            w.Int(l + 1);
            w.End();
        }
    }
    w.Raw("lg0");
    w.End();
    w.Raw("ly0");
    w.End();
    w.Raw("cn\"$");
    w.Jp(u"ＭＳ ゴシック");
    w.End();
    w.Raw("lc1");
    w.End();
    w.Raw("lt1");
    w.End();
    w.Raw("lw0");
    w.End();
    w.Raw("pn1");
    w.End();
}

// One attribute line now and then, as the host writes them when a value changes.
void MaybeAttribute(Writer &w) {
    // One draw settles both whether a line is written, one time in ten, and which kind: 0, 5, 8
    // and 9 each pick a kind of their own, while the pairs 1-2, 3-4 and 6-7 make ly, lc and lt
    // twice as likely.
    const std::uint64_t r = w.Below(100);
    if (r >= 10) {
        return;
    }
    switch (r) {
    case 0:
        w.Raw("lg");
        w.Raw(std::string_view("0123456789ABCDEF" + w.Below(16), 1));
        break;
    case 1:
    case 2:
        w.Raw("ly");
        w.Raw(std::string_view("0123456789ABCDEF" + w.Below(16), 1));
        break;
    case 3:
    case 4:
        w.Raw("lc");
        w.Int(static_cast<std::int64_t>(1 + w.Below(9)));
        break;
    case 5:
        w.Raw("lc10 ");
        w.Int(static_cast<std::int64_t>(w.Below(0x1000000)));
        break;
    case 6:
    case 7:
        w.Raw("lt");
        w.Int(static_cast<std::int64_t>(1 + w.Below(9)));
        break;
    case 8:
        w.Raw("lw");
        w.Int(static_cast<std::int64_t>(w.Below(4)));
        break;
    default:
        w.Raw("z1");
        break;
    }
    w.End();
}

void Line(Writer &w) {
    const Pt a = Point(w);
    const Pt b{a.x + Coord(w, -500, 1000), a.y + Coord(w, -500, 1000)};
    PointPair(w, a);
    w.Sp();
    PointPair(w, b);
    w.End();
}

// Returns the number of lines written (3 to 8).
std::uint64_t Polyline(Writer &w) {
    const std::uint64_t n = 3 + w.Below(6);
    w.Raw("pl");
    w.End();
    Pt a = Point(w);
    for (std::uint64_t k = 0; k < n; ++k) {
        const Pt b{a.x + Coord(w, -300, 600), a.y + Coord(w, -300, 600)};
        PointPair(w, a);
        w.Sp();
        PointPair(w, b);
        w.End();
        // The next line starts from the very same doubles, so its first point is written with the
        // same digits as this end point. The chain is not led back to its start.
        a = b;
    }
    w.Raw("#");
    w.End();
    return n;
}

void Circle(Writer &w, bool arc) {
    w.Raw("ci ");
    PointPair(w, Point(w));
    w.Sp();
    w.Num(Coord(w, 1, 2000));
    if (arc) {
        const double sa = static_cast<double>(w.Below(36000000)) / 100000.0;
        // The added 1 keeps the sweep from being zero: it runs from 0.00001 to 360, so ea is above
        // sa and can reach 719.99999.
        const double ea = sa + static_cast<double>(1 + w.Below(36000000)) / 100000.0;
        w.Sp();
        w.Num(sa);
        w.Sp();
        w.Num(ea);
        w.Raw(w.Below(5) == 0 ? " 0.5 30" : " 1 0");
    }
    w.End();
}

void TextString(Writer &w) {
    const std::uint64_t words = 1 + w.Below(3);
    for (std::uint64_t k = 0; k < words; ++k) {
        if (k > 0) {
            w.Jp(kJoins[w.Below(std::size(kJoins))]);
        }
        w.Jp(kWords[w.Below(std::size(kWords))]);
    }
    if (w.Below(3) == 0) {
        w.Raw(" ");
        w.Int(static_cast<std::int64_t>(w.Below(10000)));
    }
}

void Text(Writer &w) {
    if (w.Below(5) < 3) {
        // A free-size text: width, height, spacing (sometimes negative) and colour.
        constexpr double kSizes[] = {2, 2.5, 3, 3.5, 4, 5, 7};
        // Zero stands twice, so about a third of the free-size texts have no spacing and another
        // third a negative one.
        constexpr double kSpacings[] = {0, 0, 0.5, 1, -0.5, -1.25};
        const double size = kSizes[w.Below(std::size(kSizes))];
        w.Raw("cn0 ");
        w.Num(size);
        w.Sp();
        w.Num(size);
        w.Sp();
        w.Num(kSpacings[w.Below(std::size(kSpacings))]);
        w.Sp();
        w.Int(static_cast<std::int64_t>(1 + w.Below(9)));
    } else {
        w.Raw("cn");
        w.Int(static_cast<std::int64_t>(1 + w.Below(10)));
    }
    w.End();
    w.Raw(w.Below(10) == 0 ? "cv " : "ch ");
    PointPair(w, Point(w));
    // The string is opened by a quote and ended by the line end; no closing quote is written.
    w.Raw(w.Below(8) == 0 ? " 0 1 \"" : " 1 0 \"");
    TextString(w);
    w.End();
}

void Solid(Writer &w) {
    const Pt a = Point(w);
    // Both sides are at least 10, so the area is never zero. Two solids in three get the fourth
    // corner below; the rest stay right-angled triangles.
    const double dx = Coord(w, 10, 800);
    const double dy = Coord(w, 10, 800);
    w.Raw("sl ");
    PointPair(w, a);
    w.Sp();
    PointPair(w, {a.x + dx, a.y});
    w.Sp();
    PointPair(w, {a.x + dx, a.y + dy});
    if (w.Below(3) != 0) {
        w.Sp();
        PointPair(w, {a.x, a.y + dy});
    }
    w.End();
}

void Dimension(Writer &w) {
    const Pt a = Point(w);
    const double len = static_cast<double>(100 + w.Below(9000));
    w.Raw("msg");
    w.End();
    PointPair(w, a);
    w.Sp();
    PointPair(w, {a.x + len, a.y});
    w.End();
    w.Raw("cs ");
    // Puts the text 4 units left of the middle and 1 above the line. Its string is the length
    // itself: a line from x to x + 2500 reads 2500.
    PointPair(w, {a.x + len / 2 - 4, a.y + 1});
    w.Raw(" 1 0 \"");
    w.Num(len);
    w.End();
}

void PointOrMark(Writer &w) {
    w.Raw("pt ");
    PointPair(w, Point(w));
    if (w.Below(4) == 0) {
        w.Raw(" 1 0 ");
        w.Int(static_cast<std::int64_t>(1 + w.Below(8)));
    }
    w.End();
}

} // namespace

std::string GenerateExchange(const GenOptions &o) {
    Writer w(o);
    // Estimates 56 bytes per entity plus room for the header, 56,004,096 for a million. It only
    // spares reallocations; a longer file still grows the string.
    w.Out().reserve(static_cast<std::size_t>(o.entities) * 56 + 4096);
    if (o.encoding == GenEncoding::Utf8Bom) {
        w.Raw("\xEF\xBB\xBF");
    }
    Header(w);
    // Weights per thousand events; a polyline yields 5.5 lines on average, so the entities
    // come out as about 35 % polyline lines, 20 % free lines, 15 % circles and arcs, 20 %
    // texts, 4 % solids, 3 % dimensions and 3 % points and marks.
    constexpr std::uint64_t kPolyline = 64;
    constexpr std::uint64_t kLine = kPolyline + 200;
    constexpr std::uint64_t kCircle = kLine + 90;
    constexpr std::uint64_t kArc = kCircle + 60;
    constexpr std::uint64_t kText = kArc + 200;
    constexpr std::uint64_t kSolid = kText + 40;
    constexpr std::uint64_t kDim = kSolid + 30;
    constexpr std::uint64_t kAll = kDim + 30;
    std::uint64_t made = 0;
    while (made < o.entities) {
        MaybeAttribute(w);
        if (o.polylinesOnly) {
            // Counts the lines, not the polyline, so the last one can carry made up to 7 past
            // o.entities.
            made += Polyline(w);
            continue;
        }
        const std::uint64_t r = w.Below(kAll);
        if (r < kPolyline) {
            made += Polyline(w);
            continue;
        }
        if (r < kLine) {
            Line(w);
        } else if (r < kCircle) {
            Circle(w, false);
        } else if (r < kArc) {
            Circle(w, true);
        } else if (r < kText) {
            Text(w);
        } else if (r < kSolid) {
            Solid(w);
        } else if (r < kDim) {
            Dimension(w);
        } else {
            PointOrMark(w);
        }
        ++made;
    }
    // Out gives a reference, so without the move the whole text would be copied; w is not used
    // after this.
    return std::move(w.Out());
}

} // namespace k207::bench
