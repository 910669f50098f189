// TJGdata's model bookkeeping: construction, reset to the defaults, storage release and the
// drawing-order list.
#include "common/TextMemory.h"
#include "exchange/Drawable.h"
#include "exchange/Growth.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {
template <class T> void Release(std::vector<T> &v) {
    std::vector<T>().swap(v);
}
} // namespace

// Every member starts at the default written at its declaration.
TJGdata::TJGdata() = default;

TJGdata::~TJGdata() {
    DataFree(); // the records before the memory of their texts
}

void TJGdata::DataInit() {
    // Every member back to its declared default but the host's colours (RGB); the records go
    // first, then the memory of their texts as a whole.
    const std::array<int32_t, 357> rgb = RGB;
    static_cast<TJGdataModel &>(*this) = TJGdataModel{};
    RGB = rgb;
    detail::RenewTextMemory(textMemory_);
    reader_ = ReaderState{};
    writer_ = WriterMemory{};
    stoppedByEsc_ = false;
    readReport_ = TReadReport{};
}

void TJGdata::DataFree() {
    Release(IPoints);
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(EntNo);
    ForEachEntityKind([this](auto kind) { Release(this->*kind.records); });
    detail::RenewTextMemory(textMemory_); // after the records whose texts lived there
    t_Mem.Release();
    Release(t_PLine);
}

void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
    ++EntN;
    GrowForCount(EntNo, EntN);
    EntNo[static_cast<std::size_t>(EntN - 1)] = TJwwEntNo{a_yn, a_no};
}

void TJGdata::SetEntAttr(TJwwEntAttr &at) const {
    at.IPNo = reader_.w_IPNo;
    at.LGrp = writer_.w_LGrp;
    at.Lay = writer_.w_Lay;
    at.Col = writer_.w_Col;
    at.Ltp = writer_.w_Ltp;
    at.Wid = writer_.w_Wid;
    at.Attr = reader_.w_Attr;
}

// A text takes its sizes and colour from its character kind: an entry of Mojisyu, or the
// free sizes for kind 0 and any value outside 1..10.
void TJGdata::StampText(TJwwEntText &t, int32_t no) const {
    t.no = no;
    t.cc = writer_.w_Mbs;
    t.cn = writer_.w_Mjs;
    if (detail::IsTableKind(t.cn)) {
        const TMojisyu &m = Mojisyu[static_cast<std::size_t>(t.cn)];
        t.mw = m.mw;
        t.mh = m.mh;
        t.md = m.md;
        t.att.Col = m.mc;
    } else {
        t.mw = writer_.w_MjsW;
        t.mh = writer_.w_MjsH;
        t.md = writer_.w_MjsD;
        t.att.Col = writer_.w_MjsC;
    }
    t.fo = writer_.w_Font;
}

void TJGdata::CopyEntAttr(TJwwEntAttr &a1, const TJwwEntAttr &a2) const {
    a1 = a2;
}

} // namespace k207
