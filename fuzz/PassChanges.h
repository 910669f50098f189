// The two ways in which an entity may change between the first output of a pass and the
// output of the pass run again on it, each decided by a precise rule:
// - rounding: the writer decides on the values it holds (it refuses geometry within 1e-10
//   of degenerate, reduces a quadrilateral with repeated corners, writes a null mark factor
//   as 1) and writes them with 15 significant digits; the next pass decides on the rounded
//   values, with the reader's classification of solid corners (1e-12) in between. An entity
//   may change only into what the writer's own tests give on the first model's values
//   rounded to 15 digits, and those are computed here (fuzz/Rounding.h), not read back;
// - a cut after the code page: a text longer than 255 units whose surrogate pairs the code
//   page wrote as one "?" each may come back exactly 255 units long, and the next pass cuts
//   such a text to 255 columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Drawable.h"
#include "fuzz/Rounding.h"
#include "platform/TextFile.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207::fuzz {

inline constexpr std::string_view kTextKeys[] = {"ch", "cv", "cs", "cr", "co",
                                                 "cp", "ct", "ck", "cz", "c2"};

inline bool IsTextKey(std::string_view key) {
    return std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys);
}

// One entity of a command file's entity lines: its line, or the three lines ("msg", the
// dimension line, the "cs" text) of a dimension; each with its CR LF.
inline std::vector<std::string_view> EntityUnits(std::string_view lines) {
    std::vector<std::string_view> units;
    while (!lines.empty()) {
        std::size_t end = 0;
        for (int k = lines.substr(0, 5) == "msg\r\n" ? 3 : 1; k > 0 && end < lines.size(); --k) {
            const std::size_t eol = lines.find("\r\n", end);
            end = eol == lines.npos ? lines.size() : eol + 2;
        }
        units.push_back(lines.substr(0, end));
        lines.remove_prefix(end);
    }
    return units;
}

// A written entity line: the key (empty for a line, whose first field is a number), the
// numbers that follow (read apart from the library, fuzz/Rounding.h), and for a text line
// the string after ` "`.
struct WrittenLine {
    std::string_view key;
    std::vector<double> n;
    std::string_view text;
    bool hasText = false;
};

inline WrittenLine ParseWritten(std::string_view line) {
    WrittenLine w;
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
        line.remove_suffix(2);
    }
    if (const std::size_t q = line.find(" \""); q != line.npos) {
        w.text = line.substr(q + 2);
        w.hasText = true;
        line = line.substr(0, q);
    }
    bool first = true;
    while (!line.empty()) {
        const std::size_t sp = line.find(' ');
        const std::string_view field = line.substr(0, sp);
        const bool number =
            !field.empty() && field.find_first_not_of("0123456789.-+E") == field.npos;
        if (first && !number) {
            w.key = field;
        } else {
            w.n.push_back(ReadWrittenNumber(field));
        }
        first = false;
        line.remove_prefix(sp == line.npos ? line.size() : sp + 1);
    }
    return w;
}

// ---- Rounding ----

// True when the numbers `values` of a record of the first model, rounded to 15 digits, are
// the numbers `written` of a line of the first output; `rounded` then holds them.
inline bool RoundsTo(const std::vector<double> &values, const std::vector<double> &written,
                     std::vector<double> &rounded) {
    if (values.empty() || values.size() != written.size()) {
        return false;
    }
    // Rounding to 15 digits moves a value by less than 1e-14 of it: a cheap test first.
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!(values[k] == written[k] ||
              std::fabs(values[k] - written[k]) <= 1e-14 * std::fabs(written[k]))) {
            return false;
        }
    }
    rounded.clear();
    for (double v : values) {
        rounded.push_back(Round15(v));
    }
    return rounded == written;
}

// Looks for a record among `records` (the first `count`) whose numbers as the first output
// writes them, `numbers(record)` (empty when the writer refuses the record), round to
// `written`; `rounded` then holds them.
template <class Record, class WrittenNumbers>
bool FindRecord(const std::vector<Record> &records, int32_t count, WrittenNumbers numbers,
                const std::vector<double> &written, std::vector<double> &rounded) {
    const std::size_t n = std::min(records.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        if (RoundsTo(numbers(records[i]), written, rounded)) {
            return true;
        }
    }
    return false;
}

using detail::Corner;

// The corners (x, y, x, y, ...) of a solid's numbers, and back.
inline std::vector<Corner> Corners(const std::vector<double> &n) {
    std::vector<Corner> c;
    for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
        c.push_back({n[i], n[i + 1]});
    }
    return c;
}

inline std::vector<double> CornerNumbers(const std::vector<Corner> &c) {
    std::vector<double> n;
    for (const Corner &p : c) {
        n.push_back(p.x);
        n.push_back(p.y);
    }
    return n;
}

// The corners that the writer writes for a solid of these corners: all of them, or the
// triangle that a quadrilateral with repeated corners reduces to; none when it refuses it.
// The writer's own tests (exchange/Drawable.h).
inline std::vector<Corner> WrittenCorners(const std::vector<Corner> &p) {
    if (p.size() == 2) {
        return detail::Coincide(p[0], p[1]) ? std::vector<Corner>{} : p;
    }
    if (p.size() == 3) {
        return detail::TriangleRefused(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y)
                   ? std::vector<Corner>{}
                   : p;
    }
    if (p.size() == 4) {
        const detail::ReducedSolid r = detail::ReduceQuadrilateral(p[0], p[1], p[2], p[3]);
        if (r.corners == 4) {
            return p;
        }
        if (r.corners == 3) {
            return WrittenCorners({r.triangle[0], r.triangle[1], r.triangle[2]});
        }
    }
    return {};
}

// The corners of the solid that the reader makes of an "sl" line of these corners: corners
// within 1e-12 of each other in both coordinates are one, the first rule that holds
// decides. Written out here rather than taken from the reader, which is under test.
inline std::vector<Corner> ReadCorners(const std::vector<Corner> &p) {
    const auto same = [](Corner a, Corner b) {
        return std::fabs(a.x - b.x) <= 1e-12 && std::fabs(a.y - b.y) <= 1e-12;
    };
    if (p.size() == 3) {
        if (same(p[0], p[1])) {
            return {p[0], p[2]};
        }
        return same(p[1], p[2]) ? std::vector<Corner>{p[0], p[1]} : p;
    }
    if (p.size() != 4) {
        return p;
    }
    const Corner p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
    if (same(p1, p2) && same(p1, p3)) {
        return {p1, p4};
    }
    if (same(p2, p3) && same(p2, p4)) {
        return {p1, p2};
    }
    if (same(p1, p2) && same(p3, p4)) {
        return {p1, p3};
    }
    if (same(p4, p1) || same(p4, p2) || same(p4, p3)) {
        return {p1, p2, p3};
    }
    if (same(p3, p1) || same(p3, p2)) {
        return {p1, p2, p4};
    }
    if (same(p2, p1)) {
        return {p1, p3, p4};
    }
    return p;
}

// What the next pass writes for an entity of the first output.
struct NextWriting {
    enum Kind {
        kSame,        // the same line or lines
        kRefused,     // nothing
        kChanged,     // the same key with the numbers `n`
        kUnexplained, // no record of the first model is written as this entity
    };
    Kind kind = kUnexplained;
    std::vector<double> n;
};

// The next pass on a solid written with the corners `r` (rounded): the reader's
// classification, then the writer's decision.
inline NextWriting NextSolid(const std::vector<double> &r) {
    const std::vector<Corner> next = WrittenCorners(ReadCorners(Corners(r)));
    if (next.empty()) {
        return {NextWriting::kRefused, {}};
    }
    std::vector<double> n = CornerNumbers(next);
    return n == r ? NextWriting{NextWriting::kSame, {}} : NextWriting{NextWriting::kChanged, n};
}

// A dimension of the first output ("msg", its line, its "cs" text).
inline NextWriting NextDimension(std::string_view unit, const TJGdata &first) {
    using namespace detail;
    const std::size_t lineEnd = unit.find("\r\n", 5);
    if (lineEnd == unit.npos) {
        return {};
    }
    const WrittenLine line = ParseWritten(unit.substr(5, lineEnd + 2 - 5));
    const WrittenLine text = ParseWritten(unit.substr(lineEnd + 2));
    std::vector<double> written = line.n;
    written.insert(written.end(), text.n.begin(), text.n.end());
    std::vector<double> r;
    if (!line.key.empty() || text.key != "cs" ||
        !FindRecord(
            first.EntDim, first.EntDimN,
            [](const TJwwEntDim &d) {
                const TJwwEntLine &l = d.lin;
                const TJwwEntText &t = d.txt;
                return Coincide(l.x1, l.y1, l.x2, l.y2) || IsNullVector(t.x2, t.y2)
                           ? std::vector<double>{}
                           : std::vector<double>{l.x1, l.y1, l.x2, l.y2, t.x1, t.y1, t.x2, t.y2};
            },
            written, r)) {
        return {};
    }
    const bool refused = Coincide(r[0], r[1], r[2], r[3]) || IsNullVector(r[6], r[7]);
    return {refused ? NextWriting::kRefused : NextWriting::kSame, {}};
}

// ---- What the next pass writes, kind by kind ----

// What the next pass writes for the entity line `w` (or, for a dimension, the three lines
// `unit`) of the first output if it was written from a record of kind Yn of `first`:
// kUnexplained when it was not. One for each kind of the table of kinds: a kind without its
// own stops the build here, so that a new kind's lines are never left unexplained.
template <int32_t Yn>
NextWriting NextOfKind(std::string_view /*unit*/, const WrittenLine & /*w*/,
                       const TJGdata & /*first*/) {
    static_assert(Yn < 0, "fuzz/PassChanges.h: add NextOfKind<Yn> for the new kind of the table "
                          "of kinds: how the next pass writes a line of it");
    return {};
}

namespace next {
using V = std::vector<double>;
inline NextWriting Decide(bool refused) {
    return NextWriting{refused ? NextWriting::kRefused : NextWriting::kSame, {}};
}
// A solid of 2, 3 or 4 corners ("sl") written from a record of `records`: the reader's
// classification of the rounded corners, then the writer's decision.
template <class Record, class CornersOf>
NextWriting Solid(const WrittenLine &w, const std::vector<Record> &records, int32_t count,
                  CornersOf corners) {
    const V &n = w.n;
    V r;
    if (w.key == "sl" && (n.size() == 4 || n.size() == 6 || n.size() == 8) &&
        FindRecord(
            records, count,
            [&](const Record &s) { return CornerNumbers(WrittenCorners(corners(s))); }, n, r)) {
        return NextSolid(r);
    }
    return {};
}
} // namespace next

template <>
inline NextWriting NextOfKind<kYnLine>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    using namespace detail;
    next::V r;
    if (w.key.empty() && !w.hasText && w.n.size() == 4 &&
        FindRecord(
            first.EntLine, first.EntLineN,
            [](const TJwwEntLine &l) {
                return Coincide(l.x1, l.y1, l.x2, l.y2) ? next::V{}
                                                        : next::V{l.x1, l.y1, l.x2, l.y2};
            },
            w.n, r)) {
        return next::Decide(Coincide(r[0], r[1], r[2], r[3]));
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnCirc>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    using namespace detail;
    next::V r;
    if (w.key == "ci" && w.n.size() == 3 &&
        FindRecord(
            first.EntCirc, first.EntCircN,
            [](const TJwwEntCircle &c) {
                return IsPositiveLength(c.cr) ? next::V{c.cx, c.cy, c.cr} : next::V{};
            },
            w.n, r)) {
        return next::Decide(!IsPositiveLength(r[2]));
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnArc>(std::string_view, const WrittenLine &w,
                                      const TJGdata &first) {
    using namespace detail;
    next::V r;
    if (w.key == "ci" && w.n.size() == 7 &&
        FindRecord(
            first.EntArc, first.EntArcN,
            [](const TJwwEntArc &a) {
                return ArcRefused(a.cr, a.he) ? next::V{}
                                              : next::V{a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka};
            },
            w.n, r)) {
        return next::Decide(ArcRefused(r[2], r[5]));
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnText>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    using namespace detail;
    next::V r;
    const std::string_view key = w.key;
    if (w.hasText && IsTextKey(key) && w.n.size() == 4 &&
        FindRecord(
            first.EntText, first.EntTextN,
            [key](const TJwwEntText &t) {
                return kTextKeys[TextLineKind(t.no)] != key || IsNullVector(t.x2, t.y2) ||
                               IsBlankText(t.st)
                           ? next::V{}
                           : next::V{t.x1, t.y1, t.x2, t.y2};
            },
            w.n, r)) {
        return next::Decide(IsNullVector(r[2], r[3]));
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnPnt>(std::string_view, const WrittenLine &w, const TJGdata &) {
    if (w.key == "pt" && w.n.size() == 2) {
        return {NextWriting::kSame, {}}; // a point is never refused
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnMark>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    using namespace detail;
    next::V r;
    if (w.key == "pt" && w.n.size() == 5 &&
        FindRecord(
            first.EntMark, first.EntMarkN,
            [](const TJwwEntMark &m) {
                return next::V{m.px, m.py, MarkScale(m.bai), m.ang,
                               static_cast<double>(MarkCode(m.cod))};
            },
            w.n, r)) {
        if (MarkScale(r[2]) == r[2]) {
            return {NextWriting::kSame, {}};
        }
        r[2] = MarkScale(r[2]);
        return {NextWriting::kChanged, r};
    }
    return {};
}

template <>
inline NextWriting NextOfKind<kYnDim>(std::string_view unit, const WrittenLine &,
                                      const TJGdata &first) {
    return unit.substr(0, 5) == "msg\r\n" ? NextDimension(unit, first) : NextWriting{};
}

template <>
inline NextWriting NextOfKind<kYnBlk>(std::string_view, const WrittenLine &, const TJGdata &) {
    return {}; // never written
}

template <>
inline NextWriting NextOfKind<kYnSld2>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::Solid(w, first.EntSld2, first.EntSld2N, [](const TJwwEntSld2 &s) {
        return std::vector<Corner>{{s.x1, s.y1}, {s.x2, s.y2}};
    });
}

template <>
inline NextWriting NextOfKind<kYnSld3>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::Solid(w, first.EntSld3, first.EntSld3N, [](const TJwwEntSld3 &s) {
        return std::vector<Corner>{{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}};
    });
}

template <>
inline NextWriting NextOfKind<kYnSld4>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::Solid(w, first.EntSld4, first.EntSld4N, [](const TJwwEntSld4 &s) {
        return std::vector<Corner>{{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}};
    });
}

namespace next {
// A circular solid C ("sc") or E ("se") written from a record of `records`.
inline NextWriting CircularSolid(const WrittenLine &w, std::string_view key,
                                 const std::vector<TJwwEntSldC> &records, int32_t count) {
    using namespace detail;
    const bool c = key == "sc";
    const auto refused = [c](double cr, double he, int32_t fl) {
        return c ? SolidCRefused(cr, he, fl) : SolidERefused(cr, he, fl);
    };
    V r;
    if (w.key == key && w.n.size() == 8 &&
        FindRecord(
            records, count,
            [&refused](const TJwwEntSldC &s) {
                return refused(s.cr, s.he, s.fl)
                           ? V{}
                           : V{s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, static_cast<double>(s.fl)};
            },
            w.n, r)) {
        return Decide(refused(r[2], r[3], static_cast<int32_t>(r[7])));
    }
    return {};
}
// A ring solid O ("so") or G ("sg") written from a record of `records`.
inline NextWriting RingSolid(const WrittenLine &w, std::string_view key,
                             const std::vector<TJwwEntSldD> &records, int32_t count) {
    using namespace detail;
    V r;
    if (w.key == key && w.n.size() == 8 &&
        FindRecord(
            records, count,
            [](const TJwwEntSldD &s) {
                return RingRefused(s.cr, s.ri, s.he) ? V{} : V{s.cx, s.cy, s.cr, s.he,
                                                               s.ka, s.sa, s.da, s.ri};
            },
            w.n, r)) {
        return Decide(RingRefused(r[2], r[7], r[3]));
    }
    return {};
}
} // namespace next

template <>
inline NextWriting NextOfKind<kYnSldC>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::CircularSolid(w, "sc", first.EntSldC, first.EntSldCN);
}

template <>
inline NextWriting NextOfKind<kYnSldE>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::CircularSolid(w, "se", first.EntSldE, first.EntSldEN);
}

template <>
inline NextWriting NextOfKind<kYnSldO>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::RingSolid(w, "so", first.EntSldO, first.EntSldON);
}

template <>
inline NextWriting NextOfKind<kYnSldG>(std::string_view, const WrittenLine &w,
                                       const TJGdata &first) {
    return next::RingSolid(w, "sg", first.EntSldG, first.EntSldGN);
}

// What the next pass writes for the entity `unit` of the first output, which the model
// `first` was written as: the writer's tests on the numbers of the record it was written
// from, rounded to 15 digits. The kinds are asked in the order of the table; the first
// whose records explain the unit decides.
inline NextWriting NextPassWrites(std::string_view unit, const TJGdata &first) {
    if (unit == "pl\r\n" || unit == "#\r\n" || unit == "bz\r\n") {
        return {NextWriting::kSame, {}};
    }
    const WrittenLine w = unit.substr(0, 5) == "msg\r\n" ? WrittenLine{} : ParseWritten(unit);
    NextWriting next;
    ForEachEntityKind([&](auto kind) {
        if (next.kind == NextWriting::kUnexplained) {
            next = NextOfKind<decltype(kind)::yn>(unit, w, first);
        }
    });
    return next;
}

// A cut after the code page: the text line `before` of an output in the ANSI code page
// held a string of exactly 255 units, and the text record `written` that it came from was
// longer, with a surrogate pair that the code page wrote as one "?"; `after` is the same
// line with the string cut to 255 columns.
inline bool CutAfterCodePage(std::string_view before, std::string_view after,
                             const TJGdata &written) {
    const WrittenLine b = ParseWritten(before), a = ParseWritten(after);
    if (!IsTextKey(b.key) || before.find('\n') != before.size() - 1 || !b.hasText || !a.hasText ||
        before.substr(0, before.size() - b.text.size() - 2) !=
            after.substr(0, after.size() - a.text.size() - 2)) {
        return false; // not a text line (a dimension's text is never cut), or another one
    }
    using platform::TextEncoding;
    Text was, now;
    platform::DecodeAppend(b.text, TextEncoding::Ansi, was);
    platform::DecodeAppend(a.text, TextEncoding::Ansi, now);
    int32_t stop = 0;
    if (was.size() != 255 || now != LeftByWidth(was, 0, 255, stop)) {
        return false;
    }
    for (int32_t i = 0; i < written.EntTextN; ++i) {
        const Text &st = written.EntText[static_cast<std::size_t>(i)].st;
        std::size_t pairs = 0;
        for (std::size_t k = 0; k + 1 < st.size(); ++k) {
            if (SurrogateKind(st[k]) == 1 && SurrogateKind(st[k + 1]) == 2) {
                ++pairs;
                ++k;
            }
        }
        std::string encoded;
        platform::EncodeAnsiAppend(st, encoded);
        if (pairs > 0 && st.size() > 255 && encoded == b.text) {
            return true;
        }
    }
    return false;
}

} // namespace k207::fuzz
