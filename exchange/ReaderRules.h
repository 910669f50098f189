// The line rules of the exchange-file reader: the rule table type, the handlers (header
// and attribute rules in ReaderHeader.cpp, entity rules in ReaderEntities.cpp and, made from
// each kind's line (exchange/EntityLines.h), here) and the small token readers they share.
// Internal to the reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/AppendEntity.h"
#include "exchange/EntityLines.h"
#include "exchange/Tokenizer.h"
#include "platform/TextFile.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207 {

namespace detail {

// Whether kind Yn's lines have rules of their own: all but the dimension, whose "cs" line is
// a text line until the text rule finds it in a "msg" block.
template <int32_t Yn> constexpr bool HasRules() {
    return Yn != kYnDim;
}

// The number of entity rules: one per key of each kind with rules, one for the line without
// a key.
constexpr std::size_t EntityRuleCount() {
    std::size_t n = 0;
    ForEachEntityKind([&](auto kind) {
        constexpr int32_t yn = decltype(kind)::yn;
        if constexpr (HasRules<yn>()) {
            n += KeysOf<yn>().empty() ? 1 : KeysOf<yn>().size();
        }
    });
    return n;
}

} // namespace detail

struct TJGdata::LineRules {
    using Tokens = detail::Tokenizer;
    // Every handler takes the model, the tokens of the line and the rule's own argument
    // (a bit, a text line kind, a character-kind field), so one handler serves a family.
    using Handler = void (*)(TJGdata &g, const Tokens &t, int32_t arg);

    enum class Match : uint8_t { Is, Begins, Contains };
    using Bound = detail::Bound; // the entity lines' own (EntityLines.h)
    struct Rule {
        std::string_view key; // ASCII, at most eight bytes
        Match match;
        Bound bound;
        int32_t count; // the bound's token count
        Handler handler;
        int32_t arg;
    };

    // Tokenizes one line and applies the first rule whose key and count match. `replaced`:
    // the line's decoding replaced bytes it could not decode (Tokenizer::Split).
    static void Read(TJGdata &g, std::string_view line, detail::LineCoding coding,
                     bool replaced = false);
    // The same for the line of `text` that starts at `from`; returns the offset after its
    // line break.
    static std::size_t ReadNext(TJGdata &g, std::string_view text, std::size_t from,
                                detail::LineCoding coding);
    // Applies the first rule whose key and count match the tokens.
    static void Apply(TJGdata &g, const Tokens &t);
    // The number of the rule that takes the line, or -1 for none: looked up in the index,
    // or (the definition the index must agree with) by trying every rule in table order.
    static int32_t Choose(const Tokens &t);
    static int32_t ChooseInOrder(const Tokens &t);
    // Frees the tokenizer's buffer once a file has been read.
    static void ReleaseBuffers();
    // Completes the read report from the whole of the file's text (after the mark) once
    // every line has been read: whether nothing was read, whether the text looks like UTF-8.
    static void ReportWhole(TJGdata &g, std::string_view text, platform::TextEncoding encoding);

    // Header lines
    static void File(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hk(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hs(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hzs(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hc(TJGdata &g, const Tokens &t, int32_t field);
    static void Bz(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hn(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hrgb(TJGdata &g, const Tokens &t, int32_t arg);
    // Names
    static void Lgn(TJGdata &g, const Tokens &t, int32_t arg);
    static void Lyn(TJGdata &g, const Tokens &t, int32_t arg);
    // Attributes
    static void Lg(TJGdata &g, const Tokens &t, int32_t arg);
    static void Ly(TJGdata &g, const Tokens &t, int32_t arg);
    static void Lc(TJGdata &g, const Tokens &t, int32_t arg);
    static void Lt(TJGdata &g, const Tokens &t, int32_t arg);
    static void Lw(TJGdata &g, const Tokens &t, int32_t arg);
    static void CnFont(TJGdata &g, const Tokens &t, int32_t arg);
    static void Cn(TJGdata &g, const Tokens &t, int32_t arg);
    static void Cc(TJGdata &g, const Tokens &t, int32_t arg);
    static void Z(TJGdata &g, const Tokens &t, int32_t bit);
    static void Pn(TJGdata &g, const Tokens &t, int32_t arg);
    // Block markers and indexed points
    static void Pl(TJGdata &g, const Tokens &t, int32_t arg);
    static void Msg(TJGdata &g, const Tokens &t, int32_t arg);
    static void BlockEnd(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hp(TJGdata &g, const Tokens &t, int32_t arg);
    static void Hhp(TJGdata &g, const Tokens &t, int32_t arg);

    // Entities: a kind's line as its description says (below), and the kinds read by hand.
    template <int32_t Yn> static void Entity(TJGdata &g, const Tokens &t, int32_t arg);
    static void TextLine(TJGdata &g, const Tokens &t, int32_t no);
    static void Solid3(TJGdata &g, const Tokens &t, int32_t arg);
    static void Solid4(TJGdata &g, const Tokens &t, int32_t arg);
    static void Line(TJGdata &g, const Tokens &t, int32_t arg);

    struct Index; // the table as the reader looks it up (Reader.cpp)

    // The rules of the header, name, attribute, block and indexed-point lines (Reader.cpp),
    // then the entity rules.
    static constexpr std::size_t kHeaderRuleCount = 32;
    static constexpr std::size_t kEntityRuleCount = detail::EntityRuleCount();
    static constexpr std::size_t kRuleCount = kHeaderRuleCount + kEntityRuleCount;
    // The entity rules, one per key of each kind with rules, in kind order, then the line
    // without a key, made from the kinds' lines (exchange/EntityLines.h).
    static constexpr std::array<Rule, kEntityRuleCount> EntityRules();

  private:
    // Both defined constexpr in Reader.cpp, where the index is built.
    static const Rule kHeaderRules[kHeaderRuleCount];
    static const std::array<Rule, kRuleCount> kRules;
    // The handler of kind Yn's rules: the kind's own for the kinds read by hand, else Entity.
    template <int32_t Yn> static constexpr Handler HandlerOf();
    // Whether rule `rule` (number `r`) takes the line: its token count and key; `word` is
    // the key's first eight bytes.
    static bool Fits(const Rule &rule, std::size_t r, const Tokens &t, uint64_t word);
    static const Index &TheIndex();
    static void TextFields(TJGdata &g, TJwwEntText &r, int32_t no, const Tokens &t);
    static void Dimension(TJGdata &g, const Tokens &t);
    // Consumes the per-entity state; every entity but a plain line also closes the blocks.
    static void EndEntity(TJGdata &g, bool closeBlocks);
    // Whether the tokens of a line taken by the rule of any four tokens are four numbers.
    static bool FourNumbers(const Tokens &t);
    // Whether a rule takes the line, and it is an exchange-file line (FourNumbers for the
    // rule of any four tokens); whether some line of `text` is one.
    static bool IsExchangeLine(const Tokens &t);
    static bool AnyExchangeLine(std::string_view text, platform::TextEncoding encoding);
};

namespace detail {

// Token k as a floating value or an integer; a missing or malformed token reads as 0.
// The bytes give the same number as the decoded text: any non-ASCII byte makes both
// malformed.
inline double Num(const Tokenizer &t, int32_t k) {
    return t.Number(k);
}
inline int32_t Int(const Tokenizer &t, int32_t k) {
    return TextToInt(t.Bytes(k));
}
// The key's bytes after its first n, which the rule's key has shown to be ASCII (empty when
// the key is shorter).
inline std::string_view KeyFrom(const Tokenizer &t, std::size_t n) {
    const std::string_view key = t.Bytes(0);
    return n < key.size() ? key.substr(n) : std::string_view();
}

// Token k as a value of a record: a number, an integer, or its text (appended to the empty
// text of a fresh record).
inline void ReadValue(const Tokenizer &t, int32_t k, double &v) {
    v = Num(t, k);
}
inline void ReadValue(const Tokenizer &t, int32_t k, int32_t &v) {
    v = Int(t, k);
}
inline void ReadValue(const Tokenizer &t, int32_t k, Text &v) {
    t.AppendText(k, 0, v);
}
// The kind's values of `r` from the line's tokens, in file order.
template <int32_t Yn, class R> void ReadValues(R &r, const Tokenizer &t) {
    int32_t k = FirstValueToken<Yn>();
    WithValues<Yn>(r, [&](auto &...value) { (ReadValue(t, k++, value), ...); });
}

} // namespace detail

// A kind's line as its description says: the record, stamped with the running attributes
// and its family's colour, takes the line's values in order.
template <int32_t Yn> void TJGdata::LineRules::Entity(TJGdata &g, const Tokens &t, int32_t) {
    auto &r = detail::AppendEntity<Yn>(g);
    detail::StampColour<Yn>(r, g.writer_.w_PtCol, g.writer_.w_SlCol);
    detail::ReadValues<Yn>(r, t);
    EndEntity(g, true);
}

template <int32_t Yn> constexpr TJGdata::LineRules::Handler TJGdata::LineRules::HandlerOf() {
    if constexpr (Yn == kYnLine) {
        return &Line; // its blocks
    } else if constexpr (Yn == kYnText) {
        return &TextLine; // the text settings, the string, the dimension it may make
    } else if constexpr (Yn == kYnSld3) {
        return &Solid3; // classified by repeated points
    } else if constexpr (Yn == kYnSld4) {
        return &Solid4;
    } else {
        return &Entity<Yn>;
    }
}

constexpr std::array<TJGdata::LineRules::Rule, TJGdata::LineRules::kEntityRuleCount>
TJGdata::LineRules::EntityRules() {
    std::array<Rule, kEntityRuleCount> rules{};
    std::size_t n = 0;
    // A kind's rules: one per key, a text's with the text line kind of its key (its place
    // among the keys) as the argument; the line without a key has the empty key, which
    // begins every key.
    const auto add = [&](auto kind) {
        constexpr int32_t yn = decltype(kind)::yn;
        constexpr auto keys = detail::KeysOf<yn>();
        constexpr Bound bound = detail::EntityLine<yn>::bound;
        static_assert(bound != Bound::Any, "an entity's line has its key and values at least");
        const int32_t count = detail::TokenCount<yn>();
        const Handler handler = HandlerOf<yn>();
        for (std::size_t k = 0; k < keys.size(); ++k) {
            rules[n++] = {keys[k], Match::Is, bound, count, handler, static_cast<int32_t>(k)};
        }
        if (keys.empty()) {
            rules[n++] = {"", Match::Begins, bound, count, handler, 0};
        }
    };
    // In kind order, but the line without a key last: it takes any key.
    ForEachEntityKind([&](auto kind) {
        if constexpr (detail::HasRules<decltype(kind)::yn>() && decltype(kind)::yn != kYnLine) {
            add(kind);
        }
    });
    add(std::get<kYnLine - 1>(kEntityKinds));
    return rules;
}

} // namespace k207
