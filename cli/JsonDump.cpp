// The drawing model as JSON: one pass over the model into one growing buffer, numbers
// through std::to_chars, no per-value allocation.
#include "cli/JsonDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "common/Utf8.h"
#include <k207/EntityKinds.h>
#include <k207/ForEachEntity.h>

namespace k207 {
namespace {

// A character that JSON strings cannot hold as it is: the quote, the backslash and the
// control codes.
bool NeedsJsonEscape(char16_t c) {
    return c == u'"' || c == u'\\' || c < 0x20;
}

// Writes JSON members and elements with their commas. Only the innermost container's
// "first element" state is needed: closing a child always leaves its parent non-empty.
class JsonOut {
  public:
    explicit JsonOut(std::string &out) : out_(out) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    // `oneElementPerLine`: each element starts a new line, as the top-level members do;
    // for long lists of records, so that big dumps stay readable and diffable.
    void BeginArray(bool oneElementPerLine = false) {
        Open('[');
        if (oneElementPerLine) {
            linesDepth_ = depth_;
        }
    }
    void EndArray() { Close(']'); }

    // The member name; the next value belongs to it. Names are plain ASCII.
    JsonOut &Key(std::string_view name) {
        Separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        afterKey_ = true;
        return *this;
    }

    void Number(double v) {
        Separate();
        AppendJsonNumber(v, out_);
    }
    void Int(int64_t v) {
        Separate();
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }
    void Bool(bool v) {
        Separate();
        out_ += v ? "true" : "false";
    }
    void Null() {
        Separate();
        out_ += "null";
    }
    void String(TextView s) {
        Separate();
        AppendJsonString(s, out_);
    }

  private:
    void Open(char c) {
        Separate();
        out_ += c;
        first_ = true;
        ++depth_;
    }
    bool OnePerLine() const { return depth_ == 1 || depth_ == linesDepth_; }
    void Close(char c) {
        if (OnePerLine()) {
            out_ += '\n';
        }
        if (depth_ == linesDepth_) {
            linesDepth_ = -1;
        }
        --depth_;
        out_ += c;
        first_ = false;
    }
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        if (OnePerLine()) {
            out_ += '\n';
        }
    }

    std::string &out_;
    bool first_ = true;
    bool afterKey_ = false;
    int depth_ = 0;
    int linesDepth_ = -1;
};

void WriteAttr(JsonOut &j, const TJwwEntAttr &a) {
    j.Key("att").BeginObject();
    j.Key("IPNo").Int(a.IPNo);
    j.Key("LGrp").Int(a.LGrp);
    j.Key("Lay").Int(a.Lay);
    j.Key("Col").Int(a.Col);
    j.Key("Ltp").Int(a.Ltp);
    j.Key("Wid").Int(a.Wid);
    j.Key("Attr").Int(a.Attr);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntLine &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("CrvNo").Int(r.CrvNo);
    j.Key("x1").Number(r.x1);
    j.Key("y1").Number(r.y1);
    j.Key("x2").Number(r.x2);
    j.Key("y2").Number(r.y2);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntCircle &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("cx").Number(r.cx);
    j.Key("cy").Number(r.cy);
    j.Key("cr").Number(r.cr);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntArc &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("cx").Number(r.cx);
    j.Key("cy").Number(r.cy);
    j.Key("cr").Number(r.cr);
    j.Key("sa").Number(r.sa);
    j.Key("ea").Number(r.ea);
    j.Key("he").Number(r.he);
    j.Key("ka").Number(r.ka);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntText &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("no").Int(r.no);
    j.Key("cc").Int(r.cc);
    j.Key("cn").Int(r.cn);
    j.Key("mw").Number(r.mw);
    j.Key("mh").Number(r.mh);
    j.Key("md").Number(r.md);
    j.Key("x1").Number(r.x1);
    j.Key("y1").Number(r.y1);
    j.Key("x2").Number(r.x2);
    j.Key("y2").Number(r.y2);
    j.Key("fo").String(r.fo);
    j.Key("st").String(r.st);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntPnt &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("px").Number(r.px);
    j.Key("py").Number(r.py);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntMark &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("px").Number(r.px);
    j.Key("py").Number(r.py);
    j.Key("bai").Number(r.bai);
    j.Key("ang").Number(r.ang);
    j.Key("cod").Int(r.cod);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntDim &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("lin");
    Write(j, r.lin);
    j.Key("txt");
    Write(j, r.txt);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntBlk &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("px").Number(r.px);
    j.Key("py").Number(r.py);
    j.Key("nam").String(r.nam);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntSld2 &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("Color").Int(r.Color);
    j.Key("x1").Number(r.x1);
    j.Key("y1").Number(r.y1);
    j.Key("x2").Number(r.x2);
    j.Key("y2").Number(r.y2);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntSld3 &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("Color").Int(r.Color);
    j.Key("x1").Number(r.x1);
    j.Key("y1").Number(r.y1);
    j.Key("x2").Number(r.x2);
    j.Key("y2").Number(r.y2);
    j.Key("x3").Number(r.x3);
    j.Key("y3").Number(r.y3);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntSld4 &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    j.Key("Color").Int(r.Color);
    j.Key("x1").Number(r.x1);
    j.Key("y1").Number(r.y1);
    j.Key("x2").Number(r.x2);
    j.Key("y2").Number(r.y2);
    j.Key("x3").Number(r.x3);
    j.Key("y3").Number(r.y3);
    j.Key("x4").Number(r.x4);
    j.Key("y4").Number(r.y4);
    j.EndObject();
}

void WriteArcShape(JsonOut &j, int32_t color, double cx, double cy, double cr, double he, double ka,
                   double sa, double da) {
    j.Key("Color").Int(color);
    j.Key("cx").Number(cx);
    j.Key("cy").Number(cy);
    j.Key("cr").Number(cr);
    j.Key("he").Number(he);
    j.Key("ka").Number(ka);
    j.Key("sa").Number(sa);
    j.Key("da").Number(da);
}

void Write(JsonOut &j, const TJwwEntSldC &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    WriteArcShape(j, r.Color, r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da);
    j.Key("fl").Int(r.fl);
    j.EndObject();
}

void Write(JsonOut &j, const TJwwEntSldD &r) {
    j.BeginObject();
    WriteAttr(j, r.att);
    WriteArcShape(j, r.Color, r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da);
    j.Key("ri").Number(r.ri);
    j.EndObject();
}

// One entry of the drawing order: its kind, its index and the record it names.
struct EntityWriter {
    JsonOut &j;

    void Begin(const TJwwEntNo &e) const {
        j.BeginObject();
        j.Key("yn").Int(e.yn);
        j.Key("no").Int(e.no);
        j.Key("record");
    }
    template <class Record> void operator()(const TJwwEntNo &e, const Record &r) const {
        Begin(e);
        Write(j, r);
        j.EndObject();
    }
    // An entry that names no stored record (an unknown kind, an index outside the array).
    void operator()(const TJwwEntNo &e) const {
        Begin(e);
        j.Null();
        j.EndObject();
    }
};

template <class Range> void WriteNumbers(JsonOut &j, std::string_view key, const Range &r) {
    j.Key(key).BeginArray();
    for (const auto &v : r) {
        j.Number(v);
    }
    j.EndArray();
}

template <class Range> void WriteInts(JsonOut &j, std::string_view key, const Range &r) {
    j.Key(key).BeginArray();
    for (const auto &v : r) {
        j.Int(v);
    }
    j.EndArray();
}

void WriteStrings(JsonOut &j, std::string_view key, const std::vector<Text> &r) {
    j.Key(key).BeginArray();
    for (const Text &v : r) {
        j.String(v);
    }
    j.EndArray();
}

void WriteHeader(JsonOut &j, const TJGdata &g) {
    j.Key("MojiCode").Bool(g.MojiCode);
    j.Key("Jikukaku").Number(g.Jikukaku);
    j.Key("ZumenFile").String(g.ZumenFile);
    WriteNumbers(j, "LGrpScale", g.LGrpScale);
    j.Key("ZumenXsize").Number(g.ZumenXsize);
    j.Key("ZumenYsize").Number(g.ZumenYsize);
    j.Key("Mojisyu").BeginArray();
    for (std::size_t k = 1; k < g.Mojisyu.size(); ++k) { // entry 0 is unused
        const TMojisyu &m = g.Mojisyu[k];
        j.BeginObject();
        j.Key("mw").Number(m.mw);
        j.Key("mh").Number(m.mh);
        j.Key("md").Number(m.md);
        j.Key("mc").Int(m.mc);
        j.EndObject();
    }
    j.EndArray();
    j.Key("RGB").BeginArray();
    for (std::size_t k = 1; k < g.RGB.size(); ++k) { // entry 0 is unused
        j.Int(g.RGB[k]);
    }
    j.EndArray();
    j.Key("Zusun").Bool(g.Zusun);
    j.Key("AreaX1").Number(g.AreaX1);
    j.Key("AreaY1").Number(g.AreaY1);
    j.Key("AreaX2").Number(g.AreaX2);
    j.Key("AreaY2").Number(g.AreaY2);
}

void WriteCurrent(JsonOut &j, const TJGdata &g) {
    j.Key("CurLGrp").Int(g.CurLGrp);
    j.Key("CurLay").Int(g.CurLay);
    j.Key("CurCol").Int(g.CurCol);
    j.Key("CurLtp").Int(g.CurLtp);
    j.Key("CurWid").Int(g.CurWid);
    j.Key("CurMjs").Int(g.CurMjs);
    j.Key("CurMjsW").Number(g.CurMjsW);
    j.Key("CurMjsH").Number(g.CurMjsH);
    j.Key("CurMjsD").Number(g.CurMjsD);
    j.Key("CurMjsC").Int(g.CurMjsC);
    j.Key("CurFont").String(g.CurFont);
}

void WriteTables(JsonOut &j, const TJGdata &g) {
    j.Key("IPoints").BeginArray();
    for (std::size_t k = 0; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint &p = g.IPoints[k];
        if (!p.flg) {
            continue;
        }
        j.BeginObject();
        j.Key("index").Int(static_cast<int64_t>(k));
        j.Key("x").Number(p.x);
        j.Key("y").Number(p.y);
        j.Key("sta").Int(p.sta);
        j.EndObject();
    }
    j.EndArray();
    j.Key("IPointN").Int(g.IPointN);
    j.Key("WidF").Bool(g.WidF);
    WriteInts(j, "LGrpStat", g.LGrpStat);
    WriteStrings(j, "LGrpName", g.LGrpName);
    WriteInts(j, "LayStat", g.LayStat);
    WriteStrings(j, "LayName", g.LayName);
}

void WriteCounts(JsonOut &j, const TJGdata &g) {
    j.Key("EntN").Int(g.EntN);
    ForEachEntityKind([&](auto kind) { j.Key(kind.countName).Int(g.*kind.count); });
    j.Key("EntSunLine");
    Write(j, g.EntSunLine);
}

} // namespace

void AppendJsonNumber(double v, std::string &out) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendJsonString(TextView s, std::string &out) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // The run up to the next character to escape goes through the one encoder, which
        // writes a lone surrogate as its \u escape (a pair never straddles a run's end).
        std::size_t end = i;
        while (end < s.size() && !NeedsJsonEscape(s[end])) {
            ++end;
        }
        detail::AppendUtf8<detail::LoneSurrogate::Escape>(s.substr(i, end - i), out);
        if (end == s.size()) {
            break;
        }
        const char16_t c = s[end];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        }
        i = end + 1;
    }
    out += '"';
}

void DumpJson(const TJGdata &jg, std::string &out) {
    const std::size_t entities =
        jg.EntN > 0 ? std::min(static_cast<std::size_t>(jg.EntN), jg.EntNo.size()) : 0;
    out.reserve(out.size() + 16384 + entities * 160);
    JsonOut j(out);
    j.BeginObject();
    WriteHeader(j, jg);
    WriteCurrent(j, jg);
    WriteTables(j, jg);
    WriteCounts(j, jg);
    j.Key("entities").BeginArray(true);
    ForEachEntity(jg, EntityWriter{j});
    j.EndArray();
    j.EndObject();
    out += '\n';
}

} // namespace k207
