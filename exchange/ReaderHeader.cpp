// The reader's header, name, attribute, block-marker and indexed-point rules.
#include <algorithm>

#include "exchange/ReaderRules.h"

namespace k207 {

namespace {

using detail::Int;
using detail::KeyFrom;
using detail::Num;
using Tokens = detail::Tokenizer;

// The layer digit after a two-letter key: one hexadecimal digit, anything else 0.
int32_t LayerDigit(const Tokens &t) {
    const std::string_view key = t.Bytes(0);
    if (key.size() <= 2) {
        return 0;
    }
    const char hex[2] = {'$', key[2]};
    return TextToInt(std::string_view(hex, 2));
}

// The index of a layer of a group in the layer tables; both are 0..15.
std::size_t LayerIndex(int32_t group, int32_t layer) {
    return static_cast<std::size_t>(group) * 16 + static_cast<std::size_t>(layer);
}

// The first value the file gives for an attribute is the host's current setting.
void RecordCurrent(bool &flag, int32_t &current, int32_t value) {
    if (flag) {
        current = value;
        flag = false;
    }
}

// A layer-group or layer name: the rest of the key, then each further token after one
// blank (so a trailing blank leaves one blank at the end).
Text NameOf(const Tokens &t) {
    Text name = t.TextOf(0, 3);
    for (int32_t k = 1; k < t.Count(); ++k) {
        name += u' ';
        t.AppendText(k, 0, name);
    }
    return name;
}

// Position of `sought` in `s`, or -1.
int32_t PosOf(TextView sought, TextView s) {
    const std::size_t p = s.find(sought);
    return p == TextView::npos ? -1 : static_cast<int32_t>(p);
}

} // namespace

// The name is what follows "file=". The host writes the key at the start of the line; where
// it stands further in, the units before it are not part of the name either.
void TJGdata::LineRules::File(TJGdata &g, const Tokens &t, int32_t) {
    const Text key = t.TextOf(0);
    const std::size_t at = key.find(u"file=");
    g.ZumenFile = at == Text::npos ? Text() : key.substr(at + 5);
}

void TJGdata::LineRules::Hk(TJGdata &g, const Tokens &t, int32_t) {
    g.Jikukaku = Num(t, 1);
}

void TJGdata::LineRules::Hs(TJGdata &g, const Tokens &t, int32_t) {
    for (int32_t grp = 0; grp < 16; ++grp) {
        g.LGrpScale[static_cast<std::size_t>(grp)] = Num(t, grp + 1);
    }
}

void TJGdata::LineRules::Hzs(TJGdata &g, const Tokens &t, int32_t) {
    g.ZumenXsize = Num(t, 1);
    g.ZumenYsize = Num(t, 2);
}

// field: 0 widths ("hcw"), 1 heights ("hch"), 2 spacings ("hcd"), 3 colours ("hcc").
void TJGdata::LineRules::Hc(TJGdata &g, const Tokens &t, int32_t field) {
    for (int32_t k = 1; k <= 10; ++k) {
        TMojisyu &m = g.Mojisyu[static_cast<std::size_t>(k)];
        switch (field) {
        case 0:
            m.mw = Num(t, k);
            break;
        case 1:
            m.mh = Num(t, k);
            break;
        case 2:
            m.md = Num(t, k);
            break;
        default:
            m.mc = Int(t, k);
            break;
        }
    }
}

void TJGdata::LineRules::Bz(TJGdata &g, const Tokens &, int32_t) {
    g.Zusun = true;
}

void TJGdata::LineRules::Hn(TJGdata &g, const Tokens &t, int32_t) {
    g.AreaX1 = Num(t, 1);
    g.AreaY1 = Num(t, 2);
    g.AreaX2 = Num(t, 3);
    g.AreaY2 = Num(t, 4);
}

// Values beyond the 356th are dropped.
void TJGdata::LineRules::Hrgb(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t last = std::min(t.Count() - 1, static_cast<int32_t>(g.RGB.size()) - 1);
    for (int32_t k = 1; k <= last; ++k) {
        g.RGB[static_cast<std::size_t>(k)] = Int(t, k);
    }
}

void TJGdata::LineRules::Lgn(TJGdata &g, const Tokens &t, int32_t) {
    if (g.writer_.w_LGrp >= 0 && g.writer_.w_LGrp < 16) {
        g.LGrpName[static_cast<std::size_t>(g.writer_.w_LGrp)] = NameOf(t);
    }
}

void TJGdata::LineRules::Lyn(TJGdata &g, const Tokens &t, int32_t) {
    if (g.writer_.w_LGrp >= 0 && g.writer_.w_LGrp < 16 && g.writer_.w_Lay >= 0 &&
        g.writer_.w_Lay < 16) {
        g.LayName[LayerIndex(g.writer_.w_LGrp, g.writer_.w_Lay)] = NameOf(t);
    }
}

void TJGdata::LineRules::Lg(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t d = LayerDigit(t);
    RecordCurrent(g.writer_.w_FlgLGrp, g.CurLGrp, d);
    g.writer_.w_LGrp = d;
    if (t.Count() >= 2) {
        g.LGrpStat[static_cast<std::size_t>(d)] = Int(t, 1);
    }
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Ly(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t d = LayerDigit(t);
    RecordCurrent(g.writer_.w_FlgLay, g.CurLay, d);
    g.writer_.w_Lay = d;
    if (t.Count() >= 2 && g.writer_.w_LGrp >= 0 && g.writer_.w_LGrp < 16) {
        g.LayStat[LayerIndex(g.writer_.w_LGrp, d)] = Int(t, 1);
    }
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Lc(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t c = TextToInt(KeyFrom(t, 2));
    RecordCurrent(g.writer_.w_FlgCol, g.CurCol, c);
    g.writer_.w_Col = c;
    if (c == 10 && t.Count() >= 2) {
        g.writer_.w_SlCol = Int(t, 1);
    }
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Lt(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t ltp = TextToInt(KeyFrom(t, 2));
    RecordCurrent(g.writer_.w_FlgLtp, g.CurLtp, ltp);
    g.writer_.w_Ltp = ltp;
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Lw(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t wid = TextToInt(KeyFrom(t, 2));
    RecordCurrent(g.writer_.w_FlgWid, g.CurWid, wid);
    g.writer_.w_Wid = wid;
    g.WidF = true;
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::CnFont(TJGdata &g, const Tokens &t, int32_t) {
    Text font;
    g.reader_.w_FontBad = t.AppendText(0, 3, font);
    g.reader_.w_FontLost = g.reader_.ansiOut && !platform::AnsiEncodesAll(font);
    if (g.CurFont.empty()) {
        g.CurFont = font;
    }
    g.writer_.w_Font = font;
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Cn(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t m = TextToInt(KeyFrom(t, 2));
    const bool sizes = m == 0 && t.Count() >= 5;
    if (g.writer_.w_FlgMjs) {
        g.CurMjs = m;
        if (sizes) {
            g.CurMjsW = Num(t, 1);
            g.CurMjsH = Num(t, 2);
            g.CurMjsD = Num(t, 3);
            g.CurMjsC = Int(t, 4);
        }
        g.writer_.w_FlgMjs = false;
    }
    g.writer_.w_Mjs = m;
    if (sizes) {
        g.writer_.w_MjsW = Num(t, 1);
        g.writer_.w_MjsH = Num(t, 2);
        g.writer_.w_MjsD = Num(t, 3);
        g.writer_.w_MjsC = Int(t, 4);
    }
    g.reader_.w_CrvFl = false;
}

// Only the one unit after the key is read: cc12 is code 1.
void TJGdata::LineRules::Cc(TJGdata &g, const Tokens &t, int32_t) {
    const int32_t v = TextToInt(KeyFrom(t, 2).substr(0, 1));
    g.writer_.w_Mbs = v >= 0 && v <= 8 ? v : 0;
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Z(TJGdata &g, const Tokens &, int32_t bit) {
    g.reader_.w_Attr |= bit;
}

void TJGdata::LineRules::Pn(TJGdata &g, const Tokens &t, int32_t) {
    g.writer_.w_PtCol = TextToInt(KeyFrom(t, 2));
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::Pl(TJGdata &g, const Tokens &, int32_t) {
    ++g.reader_.w_CrvNo;
    g.reader_.w_CrvFl = true;
    g.reader_.w_DimFl = false;
}

void TJGdata::LineRules::Msg(TJGdata &g, const Tokens &, int32_t) {
    g.reader_.w_DimFl = true;
    g.reader_.w_CrvFl = false;
}

void TJGdata::LineRules::BlockEnd(TJGdata &g, const Tokens &, int32_t) {
    g.reader_.w_CrvFl = false;
    g.reader_.w_DimFl = false;
}

// hp<n>[-|ln|ci|ch] x y: the suffix found last in the order -, ln, ci, ch gives the state
// and ends the number.
void TJGdata::LineRules::Hp(TJGdata &g, const Tokens &t, int32_t) {
    static constexpr TextView kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
    // Searched decoded: in the ANSI code page a suffix's letters may be the second byte of
    // a two-byte character.
    const Text wide = t.TextOf(0);
    const TextView key = wide;
    TextView number = key.size() > 2 ? key.substr(2) : TextView();
    int32_t sta = 0;
    for (int32_t s = 0; s < 4; ++s) {
        const int32_t p = PosOf(kSuffixes[s], key);
        if (p >= 0) {
            number = key.substr(2, static_cast<std::size_t>(std::max(p - 2, 0)));
            sta = s + 1;
        }
    }
    const int32_t n = TextToInt(number);
    if (n < 1 || n > 99) {
        return;
    }
    TJwwIndPoint &ip = g.IPoints[static_cast<std::size_t>(n)];
    ip.flg = true;
    ip.x = Num(t, 1);
    ip.y = Num(t, 2);
    ip.sta = sta;
    ++g.IPointN;
}

// hhp<n>[ln|ci|ch]: the number of the indexed point that the next entity refers to.
void TJGdata::LineRules::Hhp(TJGdata &g, const Tokens &t, int32_t) {
    static constexpr TextView kSuffixes[] = {u"ln", u"ci", u"ch"};
    const Text wide = t.TextOf(0);
    const TextView key = wide;
    int32_t e = static_cast<int32_t>(std::min<std::size_t>(key.size(), 0x7FFFFFFF));
    for (const TextView suffix : kSuffixes) {
        const int32_t p = PosOf(suffix, key);
        if (p >= 3) {
            e = p - 3;
        }
    }
    g.reader_.w_IPNo = TextToInt(key.substr(3, static_cast<std::size_t>(e)));
}

} // namespace k207
