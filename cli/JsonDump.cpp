// The drawing model as JSON: one pass over the model into one growing buffer, numbers
// through std::to_chars, no per-value allocation.
#include "cli/JsonDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/JsonLayout.h"
#include <k207/EntityKinds.h>
#include <k207/ForEachEntity.h>
#include <k207/Utf8.h>

namespace k207 {
namespace {

// A character that JSON strings cannot hold as it is: the quote, the backslash and the
// control codes; in ASCII JSON, every unit beyond ASCII as well.
bool NeedsJsonEscape(char16_t c, bool ascii) {
    return c == u'"' || c == u'\\' || c < 0x20 || (ascii && c >= 0x80);
}

// Writes JSON members and elements with their commas. Only the innermost container's
// "first element" state is needed: closing a child always leaves its parent non-empty.
class JsonOut {
  public:
    JsonOut(std::string &out, bool ascii) : out_(out), ascii_(ascii) {}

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
        AppendJsonString(s, out_, ascii_);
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
    bool ascii_;
    bool first_ = true;
    bool afterKey_ = false;
    int depth_ = 0;
    int linesDepth_ = -1;
};

// ---- Values, records and lists, as the field descriptions give them ----

void WriteValue(JsonOut &j, int32_t v) {
    j.Int(v);
}
void WriteValue(JsonOut &j, double v) {
    j.Number(v);
}
void WriteValue(JsonOut &j, bool v) {
    j.Bool(v);
}
void WriteValue(JsonOut &j, const Text &v) {
    j.String(v);
}
template <class R>
requires HasFields<R>
void WriteValue(JsonOut &j, const R &record);

// A field of `owner`: its name, then its value; a list from the field's first entry on.
template <class Owner, class F> void WriteField(JsonOut &j, const Owner &owner, const F &f) {
    j.Key(f.name);
    const auto &value = owner.*f.member;
    if constexpr (F::kind == ValueKind::List) {
        j.BeginArray();
        for (std::size_t k = f.first; k < value.size(); ++k) {
            WriteValue(j, value[k]);
        }
        j.EndArray();
    } else {
        WriteValue(j, value);
    }
}

template <class R>
requires HasFields<R>
void WriteValue(JsonOut &j, const R &record) {
    j.BeginObject();
    ForEachField<R>([&](auto f) { WriteField(j, record, f); });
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
        WriteValue(j, r);
        j.EndObject();
    }
    // An entry that names no stored record (an unknown kind, an index outside the array).
    void operator()(const TJwwEntNo &e) const {
        Begin(e);
        j.Null();
        j.EndObject();
    }
};

// ---- The model's own members ----

void WriteField(JsonOut &j, const TJGdata &g, const detail::IndexedPointsField &f) {
    j.Key(f.name).BeginArray();
    for (std::size_t k = 0; k < g.IPoints.size(); ++k) {
        const TJwwIndPoint &p = g.IPoints[k];
        if (p.flg) {
            WriteValue(j, detail::IndexedPoint{static_cast<int32_t>(k), p.x, p.y, p.sta});
        }
    }
    j.EndArray();
}

void WriteField(JsonOut &j, const TJGdata &g, const detail::DerivedCountField &f) {
    j.Key(f.name).Int(g.*f.member);
}

void WriteField(JsonOut &j, const TJGdata &g, const detail::EntitiesField &f) {
    j.Key(f.name).BeginArray(true);
    ForEachEntity(g, EntityWriter{j});
    j.EndArray();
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

void AppendJsonString(TextView s, std::string &out, bool ascii) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // The run up to the next character to escape goes through the one encoder, which
        // writes a lone surrogate as its \u escape (a pair never straddles a run's end).
        std::size_t end = i;
        while (end < s.size() && !NeedsJsonEscape(s[end], ascii)) {
            ++end;
        }
        AppendUtf8(s.substr(i, end - i), out, LoneSurrogate::Escape);
        if (end == s.size()) {
            break;
        }
        const char16_t c = s[end];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else { // a control code, or any unit beyond ASCII (a pair as its two units)
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(c >> shift) & 0xF];
            }
        }
        i = end + 1;
    }
    out += '"';
}

void DumpJson(const TJGdata &jg, std::string &out, bool ascii) {
    const std::size_t entities =
        jg.EntN > 0 ? std::min(static_cast<std::size_t>(jg.EntN), jg.EntNo.size()) : 0;
    out.reserve(out.size() + 16384 + entities * 160);
    JsonOut j(out, ascii);
    j.BeginObject();
    std::apply([&](const auto &...f) { (WriteField(j, jg, f), ...); }, detail::kJsonModel);
    j.EndObject();
    out += '\n';
}

} // namespace k207
