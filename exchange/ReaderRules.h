// The line rules of the exchange-file reader: the rule table type, the handlers (header
// and attribute rules in ReaderHeader.cpp, entity rules in ReaderEntities.cpp) and the
// small token readers they share. Internal to the reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "exchange/Tokenizer.h"
#include "platform/TextFile.h"
#include <k207/JwwGaibu.h>

namespace k207 {

struct TJGdata::LineRules {
    using Tokens = detail::Tokenizer;
    // Every handler takes the model, the tokens of the line and the rule's own argument
    // (a bit, a text line kind, a character-kind field), so one handler serves a family.
    using Handler = void (*)(TJGdata &g, const Tokens &t, int32_t arg);

    enum class Match : uint8_t { Is, Begins, Contains };
    enum class Bound : uint8_t { Any, Exactly, AtLeast };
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

    // Entities
    static void Circle(TJGdata &g, const Tokens &t, int32_t arg);
    static void Arc(TJGdata &g, const Tokens &t, int32_t arg);
    static void TextLine(TJGdata &g, const Tokens &t, int32_t no);
    static void Point(TJGdata &g, const Tokens &t, int32_t arg);
    static void Mark(TJGdata &g, const Tokens &t, int32_t arg);
    static void Block(TJGdata &g, const Tokens &t, int32_t arg);
    static void Solid2(TJGdata &g, const Tokens &t, int32_t arg);
    static void Solid3(TJGdata &g, const Tokens &t, int32_t arg);
    static void Solid4(TJGdata &g, const Tokens &t, int32_t arg);
    static void SolidC(TJGdata &g, const Tokens &t, int32_t yn);
    static void SolidD(TJGdata &g, const Tokens &t, int32_t yn);
    static void Line(TJGdata &g, const Tokens &t, int32_t arg);

    struct Index; // the table as the reader looks it up (Reader.cpp)

  private:
    static const Rule kRules[]; // defined constexpr in Reader.cpp, where the index is built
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

} // namespace detail

} // namespace k207
