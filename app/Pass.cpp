// The spacing-zeroing pass over the stored texts and the write-back that replaces the
// host's selection with the corrected copy.
#include <algorithm>
#include <type_traits>

#include "app/Pass.h"
#include "exchange/EntityLines.h"
#include <k207/EntityKinds.h>
#include <k207/ForEachEntity.h>

namespace k207 {
namespace {

// Written this way, the test also holds for NaN, which is "not greater than 0".
bool NotPositive(double v) {
    return !(v > 0.0);
}

constexpr int32_t kCutLength = 255;

// The host refuses texts of 255 units that are wider than 255 columns. Only such a text is
// cut: one of 255 half-width units is exactly 255 columns wide and stays as it is.
bool NeedsCut(TextView st) {
    if (st.size() != static_cast<std::size_t>(kCutLength)) {
        return false;
    }
    return !std::all_of(st.begin(), st.end(), [](char16_t c) { return IsHalfWidth(c); });
}

// Keeps the widest prefix that fits, never ending it on the first half of a surrogate pair.
void CutLongText(Text &st) {
    int32_t stop = 0;
    Text cut = LeftByWidth(st, 0, kCutLength, stop);
    if (!cut.empty() && SurrogateKind(cut.back()) == 1) { // a lead surrogate
        cut.pop_back();
    }
    st.assign(cut); // in the text's own memory (a move would bring the heap's)
}

// What the pass does to one text: its new width, height and spacing (free-size texts only)
// and whether its string is cut. Both the pass and its dry run decide through this.
struct TextFix {
    double mw = 0.0;
    double mh = 0.0;
    double md = 0.0;
    bool size = false;    // width or height replaced by character kind 1's
    bool spacing = false; // spacing set to 0 where it was not 0
    bool cut = false;
};

TextFix PlanText(const TJwwEntText &t, const TMojisyu &kind1, const PassOptions &options) {
    TextFix fix{t.mw, t.mh, t.md};
    if (t.cn == 0) {
        if (NotPositive(t.mw)) {
            fix.mw = kind1.mw;
            fix.size = true;
        }
        if (NotPositive(t.mh)) {
            fix.mh = kind1.mh;
            fix.size = true;
        }
        if (!options.negativeOnly || NotPositive(t.md)) {
            fix.md = 0.0;
            fix.spacing = !(t.md == 0.0); // -0 becomes +0 unseen; NaN is a change
        }
    }
    fix.cut = NeedsCut(t.st);
    return fix;
}

void Count(PassCounts &counts, const TJwwEntText &t, const TextFix &fix) {
    ++counts.texts;
    counts.freeSize += t.cn == 0 ? 1 : 0;
    counts.size += fix.size ? 1 : 0;
    counts.spacing += fix.spacing ? 1 : 0;
    counts.cut += fix.cut ? 1 : 0;
    counts.changed += fix.size || fix.spacing || fix.cut ? 1 : 0;
}

// Whether the record `r` of kind Yn is left out of the write-back; a text as the pass leaves
// it, so that a text of 255 units whose first 255 columns are blank counts as the blank text
// it becomes.
template <int32_t Yn, class R> bool Undrawn(const R &r) {
    if constexpr (Yn == kYnText) {
        if (NeedsCut(r.st)) {
            TJwwEntText cut = r;
            CutLongText(cut.st);
            return detail::NotWrittenBack<kYnText>(cut);
        }
    }
    return detail::NotWrittenBack<Yn>(r);
}

// The count of the group that kind `yn` belongs to; null for points and marks (always drawn)
// and block references (counted apart). A case for every kind and no default, so that a kind
// added to the table is given its group here (-Wswitch) rather than left uncounted.
int32_t *GroupOf(UndrawnCounts &counts, int32_t yn) {
    switch (static_cast<decltype(kYnLine)>(yn)) {
    case kYnLine:
        return &counts.lines;
    case kYnCirc:
        return &counts.circles;
    case kYnArc:
        return &counts.arcs;
    case kYnText:
        return &counts.texts;
    case kYnDim:
        return &counts.dimensions;
    case kYnSld2:
    case kYnSld3:
    case kYnSld4:
    case kYnSldC:
    case kYnSldE:
    case kYnSldO:
    case kYnSldG:
        return &counts.solids;
    case kYnPnt:
    case kYnMark:
    case kYnBlk:
        return nullptr;
    }
    return nullptr; // a number of no kind
}

std::size_t StoredTexts(const TJGdata &jg) {
    return std::min(static_cast<std::size_t>(std::max(jg.EntTextN, 0)), jg.EntText.size());
}

} // namespace

PassCounts ZeroTextSpacing(TJGdata &jg, const PassOptions &options) {
    PassCounts counts;
    const std::size_t count = StoredTexts(jg);
    for (std::size_t i = 0; i < count; ++i) {
        TJwwEntText &t = jg.EntText[i];
        const TextFix fix = PlanText(t, jg.Mojisyu[1], options);
        Count(counts, t, fix);
        if (t.cn == 0) {
            t.mw = fix.mw;
            t.mh = fix.mh;
            t.md = fix.md;
        }
        if (fix.cut) {
            CutLongText(t.st);
        }
    }
    return counts;
}

PassCounts CountTextCorrections(const TJGdata &jg, const PassOptions &options) {
    PassCounts counts;
    const std::size_t count = StoredTexts(jg);
    for (std::size_t i = 0; i < count; ++i) {
        const TJwwEntText &t = jg.EntText[i];
        Count(counts, t, PlanText(t, jg.Mojisyu[1], options));
    }
    return counts;
}

UndrawnCounts CountUndrawn(const TJGdata &jg) {
    UndrawnCounts counts;
    // As the re-emission does, an entry that names no record is skipped.
    ForEachEntity(jg, [&](const TJwwEntNo &e, const auto &r) {
        int32_t *group = GroupOf(counts, e.yn);
        if (group == nullptr) {
            return;
        }
        // Kinds that share a record type (solids C and E, O and G) keep rules of their own.
        WithEntityKind(e.yn, [&](auto kind) {
            constexpr int32_t yn = decltype(kind)::yn;
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>,
                                         typename EntityKindOf<yn>::RecordType>) {
                *group += Undrawn<yn>(r) ? 1 : 0;
            }
        });
    });
    return counts;
}

WriteBackResult QueueWriteBack(TJGdata &jg, const WriteBackOptions &options,
                               const StatusSink &status) {
    if (status) {
        status(kStatusZeroing);
    }
    WriteBackResult result;
    result.texts = ZeroTextSpacing(jg, options.pass);
    result.undrawn = CountUndrawn(jg);
    jg.SendMem(u"hd"); // the host deletes its selection before drawing our copy of it
    if (options.groupPolylines) {
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    if (status) {
        status(kStatusWriting);
    }
    result.complete = !jg.StoppedByEsc();
    // The walk has just closed on the host's layer group and layer (S_EntAll and S_EntAllp
    // end with these two, after an Esc as well), so here they queue nothing: they only keep
    // the list ending on them, whatever walk comes before (Pass_test shows both).
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    return result;
}

} // namespace k207
