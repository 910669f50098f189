// The entity commands and the appenders of the kinds whose lines exchange/EntityLines.h
// describes: each one line, its kind's description at work, and the four-point solid's
// reduction beside them. Texts, dimensions and polylines are written by hand
// (EntityCommands.cpp, Append.cpp).
#include "exchange/EntityLines.h"
#include "exchange/AppendEntity.h"
#include "exchange/Drawable.h"
#include "exchange/WriterLine.h"
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {

using detail::AsciiLine;

// A value on the line: a number, or an integer.
void Put(AsciiLine &line, double v) {
    // Put is overloaded so that the fold in QueueEntity picks the number format from the type of
    // each field: a double goes through Num, an int32_t such as a mark's code through NumInt.
    line.Num(v);
}
void Put(AsciiLine &line, int32_t v) {
    line.NumInt(v);
}

} // namespace

// The line of kind Yn with `values` (in file order), mended and refused as the kind's
// description says.
template <int32_t Yn, class... V> void TJGdata::QueueEntity(V... values) {
    using Line = detail::EntityLine<Yn>;
    // The arguments go into a temporary record first, because the kind's Mend and Refused work on
    // a record's fields. StoreEntity does the same, which keeps commands and appenders under one
    // set of rules.
    typename Line::R r;
    detail::StoreValues<Yn>(r, values...);
    // A kind that declares no Mend skips this step at compile time. Mending has to come before the
    // refusal test, so that a value which can be put right is judged in its mended form.
    if constexpr (requires { Line::Mend(r); }) {
        Line::Mend(r);
    }
    // Leaving here, before a line is begun, means a refused entity queues nothing at all. The
    // caller gets no signal of it.
    if (Line::Refused(r)) {
        return;
    }
    AsciiLine line(Line::key);
    // The fold over the comma operator runs from left to right, so the values land on the line in
    // the order in which WithValues passes them.
    detail::WithValues<Yn>(r, [&](const auto &...value) { (Put(line, value), ...); });
    SendAscii(line.View());
}

// A record of kind Yn stamped with the running state (its attributes, its family's colour)
// holding `values`, mended and refused as the kind's description says.
template <int32_t Yn, class... V> void TJGdata::StoreEntity(V... values) {
    using Line = detail::EntityLine<Yn>;
    // Checked in a temporary record because AppendEntity raises the count and adds the
    // drawing-order entry at once: a refusal after it would leave an empty record in the model.
    typename Line::R given;
    detail::StoreValues<Yn>(given, values...);
    // This step belongs to the appenders alone and must run before Refused. It is where a flat arc
    // gets the shape value 1: with h = 0 it would otherwise be refused, as S_Arc refuses it.
    if constexpr (requires { Line::MendStored(given); }) {
        Line::MendStored(given);
    }
    if constexpr (requires { Line::Mend(given); }) {
        Line::Mend(given);
    }
    if (Line::Refused(given)) {
        return;
    }
    // The reference points into the kind's array, which may move when it grows, so it must not be
    // kept past the next append.
    auto &r = detail::AppendEntity<Yn>(*this);
    detail::StampColour<Yn>(r, writer_.w_PtCol, writer_.w_SlCol);
    // The values are copied one by one instead of assigning `given` to `r` as a whole, which would
    // wipe out the attributes and the colour stamped just above.
    detail::WithValues<Yn>(given,
                           [&](const auto &...value) { detail::StoreValues<Yn>(r, value...); });
}

// ---- Entity commands ----

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    // S_PLine sends each segment of its buffer through here, so a refused segment simply drops out
    // between the block markers.
    QueueEntity<kYnLine>(x1, y1, x2, y2);
}

void TJGdata::S_Circle(double x, double y, double r) {
    QueueEntity<kYnCirc>(x, y, r);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    QueueEntity<kYnArc>(x, y, r, sa, ea, h, ka);
}

void TJGdata::S_Ten(double x, double y) {
    QueueEntity<kYnPnt>(x, y);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    QueueEntity<kYnMark>(x, y, bai, ang, cod);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    QueueEntity<kYnSld2>(x1, y1, x2, y2);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    QueueEntity<kYnSld3>(x1, y1, x2, y2, x3, y3);
}

// By hand: a quadrilateral with repeated corners is the triangle it really is, or nothing.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    // Example: (0,0), (4,0), (4,0), (0,3) repeats its second corner as the third, so the triangle
    // (0,0), (4,0), (0,3) is left. If the third corner equals the first, `corners` is 0, neither
    // branch below runs and nothing is queued.
    const detail::ReducedSolid s =
        detail::ReduceQuadrilateral({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4});
    if (s.corners == 4) {
        QueueEntity<kYnSld4>(x1, y1, x2, y2, x3, y3, x4, y4);
    } else if (s.corners == 3) {
        const auto &t = s.triangle;
        // Going through S_Solid3 applies the triangle's own refusal as well. With p1 = p2 and p3 =
        // p4 the reduction still reports three corners, two of which coincide.
        S_Solid3(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
    }
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    QueueEntity<kYnSldC>(x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    // The kind here is SldE, whose rule is narrower than that of S_SolidC: the codes 0 and 100
    // pass, while 5 and -1 are refused.
    QueueEntity<kYnSldE>(x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    // The last value is the inner radius, not a code. It must be a length below the outer one:
    // with r = 10, ri = 9 passes and ri = 10 is refused.
    QueueEntity<kYnSldO>(x, y, r, h, ka, sa, da, ri);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    QueueEntity<kYnSldG>(x, y, r, h, ka, sa, da, ri);
}

// ---- Appenders stamped with the running state ----

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // The attributes are those of the running state at the time of the call, so the setters
    // (A_Lay, A_Col and the like) must run first.
    StoreEntity<kYnLine>(ax1, ay1, ax2, ay2);
}

void TJGdata::A_Ten(double ax, double ay) {
    StoreEntity<kYnPnt>(ax, ay);
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
    StoreEntity<kYnMark>(ax, ay, abai, aang, acod);
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    StoreEntity<kYnCirc>(ax, ay, ar);
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    StoreEntity<kYnArc>(ax, ay, ar, asa, aea, ah, aka);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    StoreEntity<kYnSld2>(ax1, ay1, ax2, ay2);
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    StoreEntity<kYnSld3>(ax1, ay1, ax2, ay2, ax3, ay3);
}

// By hand: reduced as S_Solid4 (a reduced quadrilateral is stored in EntSld3).
void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
    // Reduced before storing, so one call may raise the count of either solid kind, or of neither.
    // The last drawing-order entry tells which array holds the record.
    const detail::ReducedSolid s =
        detail::ReduceQuadrilateral({ax1, ay1}, {ax2, ay2}, {ax3, ay3}, {ax4, ay4});
    if (s.corners == 4) {
        StoreEntity<kYnSld4>(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    } else if (s.corners == 3) {
        const auto &t = s.triangle;
        A_Solid3(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
    }
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
    StoreEntity<kYnSldC>(ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
    StoreEntity<kYnSldE>(ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    StoreEntity<kYnSldO>(ax, ay, ar, ah, aka, asa, ada, ari);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    StoreEntity<kYnSldG>(ax, ay, ar, ah, aka, asa, ada, ari);
}

// ---- Appenders with explicit attributes ----

using detail::WithAttr;

void TJGdata::A_Line(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2) {
    // Inside the lambda the argument count selects the overload without attributes. WithAttr
    // compares EntN before and after it: when the line is refused, EntN stays the same and the
    // record appended earlier keeps its attributes. The running state is not changed by `at`.
    WithAttr(*this, at, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(const TJwwEntAttr &at, double ax, double ay) {
    WithAttr(*this, at, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TJwwEntAttr &at, double ax, double ay, double abai, double aang,
                     int32_t acod) {
    WithAttr(*this, at, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(const TJwwEntAttr &at, double ax, double ay, double ar) {
    WithAttr(*this, at, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TJwwEntAttr &at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    WithAttr(*this, at, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Solid2(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2) {
    WithAttr(*this, at, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
    WithAttr(*this, at, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
    // This holds for a reduced quadrilateral too: WithAttr finds the record through the last
    // drawing-order entry, so `at` reaches the triangle in EntSld3.
    WithAttr(*this, at, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}

void TJGdata::A_SolidC(const TJwwEntAttr &at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int32_t acod) {
    WithAttr(*this, at, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TJwwEntAttr &at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int32_t acod) {
    WithAttr(*this, at, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TJwwEntAttr &at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
    WithAttr(*this, at, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TJwwEntAttr &at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
    WithAttr(*this, at, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}

} // namespace k207
