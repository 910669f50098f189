// The spacing-zeroing pass over the stored texts and the write-back that replaces the
// host's selection with the corrected copy.
#include <algorithm>

#include "app/Session.h"

namespace k207 {
namespace {

bool IsLeadSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Written this way, the test also holds for NaN, which is "not greater than 0".
bool NotPositive(double v) {
    return !(v > 0.0);
}

// The host refuses texts of 255 units that are wider than 255 columns; keep the widest
// prefix that fits, and never end it on the first half of a surrogate pair.
void CutLongText(Text& st) {
    constexpr int32_t kLimit = 255;
    if (st.size() != static_cast<std::size_t>(kLimit)) {
        return;
    }
    int32_t stop = 0;
    Text cut = LeftByWidth(st, 0, kLimit, stop);
    if (!cut.empty() && IsLeadSurrogate(cut.back())) {
        cut.pop_back();
    }
    st = std::move(cut);
}

void CorrectText(TJwwEntText& t, const TMojisyu& kind1, bool negativeOnly) {
    if (t.cn == 0) {
        if (NotPositive(t.mw)) {
            t.mw = kind1.mw;
        }
        if (NotPositive(t.mh)) {
            t.mh = kind1.mh;
        }
        if (!negativeOnly || NotPositive(t.md)) {
            t.md = 0.0;
        }
    }
    CutLongText(t.st);
}

} // namespace

void ZeroTextSpacing(TJGdata& jg, bool negativeOnly) {
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(jg.EntTextN, 0)), jg.EntText.size());
    for (std::size_t i = 0; i < count; ++i) {
        CorrectText(jg.EntText[i], jg.Mojisyu[1], negativeOnly);
    }
}

void QueueWriteBack(TJGdata& jg, bool negativeOnly, bool groupPolylines, const StatusSink& status) {
    if (status) {
        status(kStatusZeroing);
    }
    ZeroTextSpacing(jg, negativeOnly);
    jg.SendMem(u"hd"); // the host deletes its selection before drawing our copy of it
    if (groupPolylines) {
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    if (status) {
        status(kStatusWriting);
    }
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
}

} // namespace k207
