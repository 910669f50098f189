// TJGdata's model bookkeeping: defaults, storage release and the drawing-order list.
#include "exchange/Growth.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {
template <class T> void Release(std::vector<T> &v) {
    std::vector<T>().swap(v);
}
} // namespace

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::DataInit() {
    // The writer's memory starts where S_Init puts it; the reader's per-entity and block
    // state starts empty.
    S_Init();
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
    stoppedByEsc_ = false;

    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    for (TMojisyu &m : Mojisyu) {
        m = TMojisyu{3.0, 3.0, 0.0, 2};
    }
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();

    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, Text());
    LayStat.assign(256, 0);
    LayName.assign(256, Text());

    EntN = 0;
    EntNo.clear();
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    ForEachEntityKind([this](auto kind) {
        this->*kind.count = 0;
        (this->*kind.records).clear();
    });
    // The records' texts went with the records above; their memory goes as a whole.
    textMemory_.release();

    t_MemN = 0;
    t_Mem.Release();
    t_PLineN = 0;
    t_PLine.clear();
    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    Release(IPoints);
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(EntNo);
    ForEachEntityKind([this](auto kind) { Release(this->*kind.records); });
    textMemory_.release(); // after the records whose texts lived there
    t_Mem.Release();
    Release(t_PLine);
}

void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
    ++EntN;
    GrowForCount(EntNo, EntN);
    EntNo[static_cast<std::size_t>(EntN - 1)] = TJwwEntNo{a_yn, a_no};
}

void TJGdata::SetEntAttr(TJwwEntAttr &at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr &a1, const TJwwEntAttr &a2) const {
    a1 = a2;
}

} // namespace k207
