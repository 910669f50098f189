// The command list and its output file, the writer reset, and the attribute commands with
// their change tracking: a command costs a line only when it would change the host's
// current state or when its force flag demands it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "common/Utf8.h"
#include "exchange/WriterLine.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include <k207/JwwGaibu.h>

namespace k207 {

namespace {

using detail::AsciiLine;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kEmptyList = "hq\r\n";
// Chunk size for re-encoding the buffer in the ANSI code page; cut after a line end.
constexpr std::size_t kAnsiChunk = 1 << 16;

// The buffer as UTF-8: the three-byte form of a lone surrogate (ED A0..BF xx) becomes
// U+FFFD (EF BF BD), the form that every UTF-8 reader accepts.
std::string MendLoneSurrogates(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i + 2 < out.size(); ++i) {
        if (static_cast<unsigned char>(out[i]) == 0xED &&
            static_cast<unsigned char>(out[i + 1]) >= 0xA0) {
            out[i] = '\xEF';
            out[i + 1] = '\xBF';
            out[i + 2] = '\xBD';
            i += 2;
        }
    }
    return out;
}

// The buffer re-encoded in the ANSI code page a chunk at a time (each cut after a line end),
// so the encoded file is never held whole: it goes to the file as it is made.
class AnsiPieces {
  public:
    explicit AnsiPieces(std::string_view bytes) : bytes_(bytes) {}

    bool operator()(std::string_view &piece) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        std::size_t end = bytes_.size();
        if (bytes_.size() - pos_ > kAnsiChunk) {
            const std::size_t lf = bytes_.find('\n', pos_ + kAnsiChunk - 1);
            end = lf == std::string_view::npos ? bytes_.size() : lf + 1;
        }
        encoded_.clear();
        const std::string_view chunk = bytes_.substr(pos_, end - pos_);
        if (!platform::AnsiKeepsAsciiApart()) {
            Encode(chunk);
        } else {
            // ASCII stands for itself in such a code page: only the runs of other characters
            // (whole characters, as no ASCII byte is part of one) go through the encoder.
            std::size_t i = 0;
            while (i < chunk.size()) {
                const std::size_t ascii = AsciiRunEnd(chunk, i);
                encoded_.append(chunk.substr(i, ascii - i));
                i = ascii;
                std::size_t other = i;
                while (other < chunk.size() && static_cast<unsigned char>(chunk[other]) >= 0x80) {
                    ++other;
                }
                Encode(chunk.substr(i, other - i));
                i = other;
            }
        }
        pos_ = end;
        piece = encoded_;
        return true;
    }

  private:
    void Encode(std::string_view wtf8) {
        if (!wtf8.empty()) {
            units_.clear();
            detail::AppendFromWtf8(wtf8, units_);
            platform::EncodeAnsiAppend(units_, encoded_);
        }
    }

    // The end of the run of bytes below 0x80 that starts at `i`; eight bytes at a time.
    static std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) != 0) {
                break;
            }
        }
        while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
        }
        return i;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    Text units_;
    std::string encoded_;
};

// The writer's memory of one attribute command: the value it last queued and the force flag
// that has the next one queued whatever its value. Every attribute command follows the one
// rule: it costs a line only when its flag is set or its value differs from the last one;
// once queued, the value is remembered and the flag is spent.
template <class T> class Tracked {
  public:
    Tracked(T &last, bool &force) : last_(last), force_(force) {}
    // Whether a command with `value` must be queued.
    template <class V> bool Changes(const V &value) const { return force_ || value != last_; }
    // The command with `value` has been queued.
    template <class V> void Queued(const V &value) {
        last_ = value;
        force_ = false;
    }

  private:
    T &last_;
    bool &force_;
};

// Packed display colours of the host colour codes 1..9 and 101..116 (0 elsewhere).
constexpr int32_t kDispBasic[10] = {0,        0xC0C000, 0x000000, 0x00C000, 0x00C0C0,
                                    0xC000C0, 0xFF0000, 0x808000, 0x8000FF, 0xFF80FF};
constexpr int32_t kDispExtended[17] = {0,        0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                       0xFF00FF, 0xFFFF00, 0x000000, 0x8000C0, 0x4080C0, 0x0080FF,
                                       0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};

} // namespace

void TJGdata::SendMem(TextView s) {
    if (t_MemN < 0) {
        t_MemN = 0;
    }
    ++t_MemN;
    t_Mem.Store(t_MemN - 1, s);
}

void TJGdata::SendAscii(std::string_view line) {
    if (t_MemN < 0) {
        t_MemN = 0;
    }
    ++t_MemN;
    t_Mem.StoreBytes(t_MemN - 1, line);
}

bool TJGdata::CommandFileInUtf8() const {
    return MojiCode || platform::AnsiCodePageIsUtf8();
}

bool TJGdata::WriteCommandFile(TextView fn) const {
    std::string_view lines = t_Mem.Bytes(t_MemN);
    if (lines.empty()) {
        lines = kEmptyList;
    }
    if (CommandFileInUtf8()) {
        if (t_Mem.HasLoneSurrogates()) {
            return platform::WriteFileAtomic(fn, {kBom, MendLoneSurrogates(lines)});
        }
        return platform::WriteFileAtomic(fn, {kBom, lines});
    }
    AnsiPieces pieces(lines);
    return platform::WriteFileAtomicPieces(fn, std::ref(pieces));
}

bool TJGdata::SaveTempFile(TextView fn) {
    const bool ok = WriteCommandFile(fn);
    if (!ok && FileExistsSafe(fn)) {
        // The host must not run a stale or partial command file; a failed delete is
        // absorbed like the failed write.
        DeleteFileSafe(fn);
    }
    return ok;
}

void TJGdata::S_Init() {
    writer_ = WriterMemory{};
}

void TJGdata::S_Comment(TextView s) {
    detail::SendJoined(t_MemN, t_Mem, "h#", s);
}

void TJGdata::S_Area() {
    AsciiLine line("hn");
    line.Num(AreaX1).Num(AreaY1).Num(AreaX2).Num(AreaY2);
    SendAscii(line.View());
}

void TJGdata::S_LGrp(int32_t lgrp) {
    Tracked last(writer_.w_LGrp, writer_.w_FlgLGrp);
    if (!last.Changes(lgrp)) {
        return;
    }
    SendAscii(AsciiLine("lg").Hex(lgrp).View());
    last.Queued(lgrp);
    // The host may reset its layer with the group: always name the layer again.
    writer_.w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
    Tracked last(writer_.w_Lay, writer_.w_FlgLay);
    if (!last.Changes(lay)) {
        return;
    }
    SendAscii(AsciiLine("ly").Hex(lay).View());
    last.Queued(lay);
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
    if (mode == 1) {
        col = ConvCol(col);
    }
    Tracked last(writer_.w_Col, writer_.w_FlgCol);
    if (!last.Changes(col)) {
        return;
    }
    SendAscii(AsciiLine("lc").Int(col).View());
    last.Queued(col);
    // w_FlgSCol stays: a bare "lc10" sends no solid colour, so until one has really been
    // sent, w_SlCol is only a placeholder that the next S_SCol must not be compared with.
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) {
        ltp = ConvLtp(ltp);
    }
    Tracked last(writer_.w_Ltp, writer_.w_FlgLtp);
    if (!last.Changes(ltp)) {
        return;
    }
    SendAscii(AsciiLine("lt").Int(ltp).View());
    last.Queued(ltp);
}

void TJGdata::S_Wid(int32_t wid) {
    if (!WidF) {
        return; // the host gave no width, so none is written back
    }
    if (wid == -1) {
        wid = CurWid;
    }
    if (wid < 0 || wid > 30000) {
        wid = 0;
    }
    Tracked last(writer_.w_Wid, writer_.w_FlgWid);
    if (!last.Changes(wid)) {
        return;
    }
    SendAscii(AsciiLine("lw").Int(wid).View());
    last.Queued(wid);
}

void TJGdata::PrepareMjs(int32_t &mjs, double &mw, double &mh, double &md, int32_t &col,
                         int32_t mode) const {
    if (mode == 1) {
        col = ConvCol(col);
    }
    if (mjs < 0 || mjs > 10) {
        mjs = CurMjs;
        // The host's current kind is the first one the file names, so a file that names
        // one outside 0..10 first leaves none the host knows. The current kind of a file
        // that names none stands in: a kind the host never writes is never written back, and
        // a text of such a kind does not come back as another one pass by pass.
        if (mjs < 0 || mjs > 10) {
            mjs = kDefaultCurMjs;
        }
        if (mjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    PrepareMjs(mjs, mw, mh, md, col, mode);
    // The free sizes and colour are tracked with the kind: they count for kind 0 only.
    Tracked last(writer_.w_Mjs, writer_.w_FlgMjs);
    const bool sizesDiffer = mjs == 0 && (mw != writer_.w_MjsW || mh != writer_.w_MjsH ||
                                          md != writer_.w_MjsD || col != writer_.w_MjsC);
    if (!last.Changes(mjs) && !sizesDiffer) {
        return;
    }
    if (mjs == 0) {
        AsciiLine line("cn0");
        line.Num(mw).Num(mh).Num(md).NumInt(col);
        SendAscii(line.View());
        writer_.w_MjsW = mw;
        writer_.w_MjsH = mh;
        writer_.w_MjsD = md;
        writer_.w_MjsC = col;
    } else {
        // Kinds 1..10: the number alone, never sizes.
        SendAscii(AsciiLine("cn").Int(mjs).View());
    }
    last.Queued(mjs);
}

void TJGdata::S_Mbs(int32_t mbs) {
    if (mbs < 0 || mbs > 8) {
        mbs = 0;
    }
    Tracked last(writer_.w_Mbs, writer_.w_FlgMbs);
    if (!last.Changes(mbs)) {
        return;
    }
    SendAscii(AsciiLine("cc").Int(mbs).View());
    last.Queued(mbs);
}

void TJGdata::S_Font(TextView fnt) {
    if (fnt.empty() || fnt == u"<>") {
        fnt = CurFont;
    }
    Tracked last(writer_.w_Font, writer_.w_FlgFont);
    if (!last.Changes(fnt)) {
        return;
    }
    detail::SendJoined(t_MemN, t_Mem, "cn\"$", fnt);
    last.Queued(fnt);
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
    if (mode == 1) {
        col = ConvCol(col);
    }
    Tracked last(writer_.w_PtCol, writer_.w_FlgPCol);
    if (!last.Changes(col)) {
        return;
    }
    SendAscii(AsciiLine("pn").Int(col).View());
    last.Queued(col);
}

void TJGdata::S_SCol(int32_t col) {
    if (col < 0 || col > 0xFFFFFF) {
        col = 0;
    }
    // "lc10 v" sets the line colour to 10 and the solid colour at once: track both.
    Tracked lastCol(writer_.w_Col, writer_.w_FlgCol);
    Tracked last(writer_.w_SlCol, writer_.w_FlgSCol);
    if (!lastCol.Changes(10) && !last.Changes(col)) {
        return;
    }
    SendAscii(AsciiLine("lc10 ").Int(col).View());
    last.Queued(col);
    lastCol.Queued(10);
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
    const auto channel = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
    S_SCol(channel(r) + 256 * channel(g) + 65536 * channel(b));
}

void TJGdata::S_Attr(int32_t att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    if (at1) {
        SendAscii("z1");
    }
    if (at2) {
        SendAscii("z2");
    }
    if (at3) {
        SendAscii("z3");
    }
    // "z4" and "z5" exclude each other; "z5" wins.
    if (at4 && !at5) {
        SendAscii("z4");
    }
    if (at5) {
        SendAscii("z5");
    }
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

int32_t TJGdata::GetColorDisp(int32_t col) const {
    if (col >= 1 && col <= 9) {
        return kDispBasic[col];
    }
    if (col >= 101 && col <= 116) {
        return kDispExtended[col - 100];
    }
    return 0;
}

int32_t TJGdata::ConvCol(int32_t col) const {
    if (col <= 0) {
        return CurCol;
    }
    if (col <= 9) {
        return col;
    }
    return col > INT32_MAX - 91 ? col : col + 91;
}

int32_t TJGdata::ConvLtp(int32_t ltp) const {
    if (ltp <= 0) {
        return CurLtp;
    }
    if (ltp <= 9) {
        return ltp;
    }
    if (ltp <= 18) {
        return ltp + 1;
    }
    return ltp > INT32_MAX - 12 ? ltp : ltp + 12;
}

} // namespace k207
