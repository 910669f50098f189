// Reading the exchange file: loading it, passing its lines to the tokenizer
// (exchange/Tokenizer.cpp), and the rule table that picks the one rule each line takes; the
// arrays are sized first (exchange/RecordBounds.h).
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "common/FastPaths.h"
#include "common/Utf8.h"
#include "exchange/ReaderRules.h"
#include "exchange/RecordBounds.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include <k207/CommandList.h>

namespace k207 {

namespace {

using Tokens = detail::Tokenizer;

// One tokenizer per thread, reused for every line.
Tokens &LineTokens() {
    thread_local Tokens tokens;
    return tokens;
}

} // namespace

// The rule order, tried from the top; the first rule whose key and token count both
// match takes the line. A line whose key matches but whose count does not goes on down.
// These rules come first; the entity rules follow them, one per key of each kind's line in
// kind order, and last the line without a key, which takes any line of four tokens
// (EntityRules, made from exchange/EntityLines.h).
// clang-format off
constexpr TJGdata::LineRules::Rule TJGdata::LineRules::kHeaderRules[] = {
    // key     match            bound           count handler  arg
    {"file=", Match::Contains, Bound::Any,     0,  &File,     0},
    {"hk",    Match::Is,       Bound::AtLeast, 2,  &Hk,       0},
    {"hs",    Match::Is,       Bound::AtLeast, 17, &Hs,       0},
    {"hzs",   Match::Is,       Bound::AtLeast, 3,  &Hzs,      0},
    {"hcw",   Match::Is,       Bound::AtLeast, 11, &Hc,       0},
    {"hch",   Match::Is,       Bound::AtLeast, 11, &Hc,       1},
    {"hcd",   Match::Is,       Bound::AtLeast, 11, &Hc,       2},
    {"hcc",   Match::Is,       Bound::AtLeast, 11, &Hc,       3},
    {"bz",    Match::Is,       Bound::Any,     0,  &Bz,       0},
    {"hn",    Match::Is,       Bound::AtLeast, 5,  &Hn,       0},
    {"hrgb",  Match::Is,       Bound::AtLeast, 9,  &Hrgb,     0},
    {"lgn",   Match::Begins,   Bound::Any,     0,  &Lgn,      0},
    {"lyn",   Match::Begins,   Bound::Any,     0,  &Lyn,      0},
    {"lg",    Match::Begins,   Bound::Any,     0,  &Lg,       0},
    {"ly",    Match::Begins,   Bound::Any,     0,  &Ly,       0},
    {"lc",    Match::Begins,   Bound::Any,     0,  &Lc,       0},
    {"lt",    Match::Begins,   Bound::Any,     0,  &Lt,       0},
    {"lw",    Match::Begins,   Bound::Any,     0,  &Lw,       0},
    {"cn$",   Match::Begins,   Bound::Any,     0,  &CnFont,   0},
    {"cn",    Match::Begins,   Bound::Any,     0,  &Cn,       0},
    {"cc",    Match::Begins,   Bound::Any,     0,  &Cc,       0},
    {"z1",    Match::Is,       Bound::Any,     0,  &Z,        1},
    {"z2",    Match::Is,       Bound::Any,     0,  &Z,        2},
    {"z3",    Match::Is,       Bound::Any,     0,  &Z,        4},
    {"z4",    Match::Is,       Bound::Any,     0,  &Z,        8},
    {"z5",    Match::Is,       Bound::Any,     0,  &Z,        16},
    {"pn",    Match::Begins,   Bound::Any,     0,  &Pn,       0},
    {"pl",    Match::Is,       Bound::Any,     0,  &Pl,       0},
    {"msg",   Match::Is,       Bound::Any,     0,  &Msg,      0},
    {"#",     Match::Is,       Bound::Any,     0,  &BlockEnd, 0},
    {"hp",    Match::Begins,   Bound::AtLeast, 3,  &Hp,       0},
    {"hhp",   Match::Begins,   Bound::Any,     0,  &Hhp,      0},
};
// clang-format on

constexpr std::array<TJGdata::LineRules::Rule, TJGdata::LineRules::kRuleCount>
    TJGdata::LineRules::kRules = [] {
        std::array<Rule, kRuleCount> rules{};
        std::size_t n = 0;
        for (const Rule &rule : kHeaderRules) {
            rules[n++] = rule;
        }
        for (const Rule &rule : EntityRules()) {
            rules[n++] = rule;
        }
        return rules;
    }();

namespace {

// Up to the first eight bytes of a key in one word (byte k at bits 8k, zeros beyond the
// key), so that a rule's key is compared in one or two instructions.
constexpr uint64_t KeyWord(std::string_view key) {
    uint64_t w = 0;
    const std::size_t n = key.size() < 8 ? key.size() : 8;
    for (std::size_t k = 0; k < n; ++k) {
        w |= uint64_t{static_cast<unsigned char>(key[k])} << (8 * k);
    }
    return w;
}

// Whether `key` holds `sought` (ASCII). In the ANSI code page an ASCII letter may be the
// second byte of a two-byte character, so a key with such characters is searched decoded.
bool KeyContains(const detail::Tokenizer &t, std::string_view key, std::string_view sought) {
    if (t.Coding() == detail::LineCoding::Ansi && t.HasNonAscii(0)) {
        return t.TextOf(0).find(Text(sought.begin(), sought.end())) != Text::npos;
    }
    return key.find(sought) != std::string_view::npos;
}

// Whether a token spells a number: TextToFloat gives something other than zero, or the
// token has digits and only the characters of a number ("0", "-0.0", ".0e5"; a malformed
// one, which reads as 0, may pass: this tells a number from a word, not more).
bool SpellsNumber(const detail::Tokenizer &t, int32_t k) {
    if (t.Number(k) != 0.0) {
        return true;
    }
    const std::string_view token = t.Bytes(k);
    return token.find_first_of("0123456789") != std::string_view::npos &&
           token.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

} // namespace

// Any four tokens make a line entity, so a file of another format (prose, random bytes)
// would have its lines of four words "read" as lines at (0, 0): such a line shows that the
// file is an exchange file only when its four tokens are numbers.
bool TJGdata::LineRules::FourNumbers(const Tokens &t) {
    for (int32_t k = 0; k < 4; ++k) {
        if (!SpellsNumber(t, k)) {
            return false;
        }
    }
    return true;
}

// The rule table as the reader looks it up. A line's first token (its key) picks, by its
// first two bytes, the few rules whose key can match it, in table order; the rules that
// search the key stand before them in the table and are tried only when the key may hold
// their equals sign, and the rule of the empty key, which takes any key, stands after them.
struct TJGdata::LineRules::Index {
    // The key's second byte when ASCII, then two more columns: a key of one byte, a second
    // byte beyond ASCII.
    static constexpr std::size_t kColumns = 130;
    static constexpr std::size_t kOneByte = 128;
    static constexpr std::size_t kWideSecond = 129;
    static constexpr std::size_t kMaxPerCell = 8;
    static constexpr std::size_t kMaxCells = 64;

    struct Cell {
        std::size_t n = 0;
        std::array<uint8_t, kMaxPerCell> rules{};
    };
    // A rule's key as a word and the mask of its bytes.
    struct KeyBits {
        uint64_t word = 0;
        uint64_t mask = 0;
    };

    std::size_t searched = 0; // rules 0 .. searched - 1 search the key
    std::size_t anyFrom = 0;  // rules anyFrom .. end take any key
    std::array<KeyBits, kRuleCount> bits{};
    std::array<uint8_t, 128 * kColumns> cellOf{}; // by first byte and column; 0 for none
    std::array<Cell, kMaxCells> cells{};          // cells[0] holds no rule
    std::size_t cellCount = 1;
    bool valid = true;
    bool noneHidden = true; // no rule takes every line that a rule below it would

    // Whether rule `a` takes every line that rule `b` takes, so that `b`, below it, would
    // never be reached: `a`'s key matches every key `b`'s does, and its bound every count.
    static constexpr bool Hides(const Rule &a, const Rule &b) {
        const bool keys = a.match == Match::Is ? b.match == Match::Is && b.key == a.key
                          : a.match == Match::Begins
                              ? b.match != Match::Contains && b.key.starts_with(a.key)
                              : b.key.find(a.key) != std::string_view::npos;
        const bool counts =
            a.bound == Bound::Any ||
            (a.bound == Bound::Exactly ? b.bound == Bound::Exactly && b.count == a.count
                                       : b.bound != Bound::Any && b.count >= a.count);
        return keys && counts;
    }

    static constexpr std::size_t Column(std::string_view key) {
        if (key.size() == 1) {
            return kOneByte;
        }
        const auto b = static_cast<unsigned char>(key[1]);
        return b < 128 ? b : kWideSecond;
    }
    // Whether a keyed rule can match a key of first byte `b0` in column `col`.
    static constexpr bool Fits(const Rule &rule, unsigned b0, std::size_t col) {
        if (static_cast<unsigned char>(rule.key[0]) != b0) {
            return false;
        }
        if (rule.key.size() == 1) {
            return rule.match == Match::Begins || col == kOneByte;
        }
        return static_cast<unsigned char>(rule.key[1]) == col;
    }

    constexpr Index() {
        for (std::size_t r = 0; r < kRuleCount; ++r) {
            for (std::size_t above = 0; above < r; ++above) {
                noneHidden = noneHidden && !Hides(kRules[above], kRules[r]);
            }
        }
        while (searched < kRuleCount && kRules[searched].match == Match::Contains) {
            ++searched;
        }
        anyFrom = kRuleCount;
        while (anyFrom > searched && kRules[anyFrom - 1].key.empty()) {
            --anyFrom;
        }
        for (std::size_t r = 0; r < kRuleCount; ++r) {
            const Rule &rule = kRules[r];
            const std::size_t n = rule.key.size();
            bits[r] = {KeyWord(rule.key), n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1};
            // Keys of ASCII bytes only (a key's bytes are its characters, and its first byte
            // picks its cell) that fit one word; each group where the lookup expects it; a
            // searched key holds the equals sign that lets the tokenizer rule it out.
            valid = valid && n <= 8;
            for (const char c : rule.key) {
                valid = valid && static_cast<unsigned char>(c) < 0x80;
            }
            const bool inMiddle = r >= searched && r < anyFrom;
            valid = valid && (r >= searched || rule.key.find('=') != std::string_view::npos);
            valid = valid && (!inMiddle || (!rule.key.empty() && rule.match != Match::Contains));
        }
        for (unsigned b0 = 0; b0 < 128 && valid; ++b0) {
            // The keyed rules of this first byte, in table order.
            std::array<uint8_t, kRuleCount> mine{};
            std::size_t count = 0;
            for (std::size_t r = searched; r < anyFrom; ++r) {
                if (static_cast<unsigned char>(kRules[r].key[0]) == b0) {
                    mine[count++] = static_cast<uint8_t>(r);
                }
            }
            Cell previous;
            std::size_t previousId = 0;
            for (std::size_t col = 0; col < kColumns && count > 0; ++col) {
                Cell cell;
                for (std::size_t m = 0; m < count; ++m) {
                    const std::size_t r = mine[m];
                    if (Fits(kRules[r], b0, col)) {
                        valid = valid && cell.n < kMaxPerCell;
                        if (cell.n < kMaxPerCell) {
                            cell.rules[cell.n++] = static_cast<uint8_t>(r);
                        }
                    }
                }
                if (cell.n == 0) {
                    continue;
                }
                // A run of columns with the same rules (a one-byte "begins" key) shares a cell.
                if (previousId == 0 || previous.n != cell.n || previous.rules != cell.rules) {
                    valid = valid && cellCount < kMaxCells;
                    if (!valid) {
                        break;
                    }
                    previousId = cellCount;
                    previous = cell;
                    cells[cellCount++] = cell;
                }
                cellOf[b0 * kColumns + col] = static_cast<uint8_t>(previousId);
            }
        }
    }
};

void TJGdata::LineRules::Read(TJGdata &g, std::string_view line, detail::LineCoding coding,
                              bool replaced) {
    Tokens &t = LineTokens();
    t.Split(line, coding, replaced);
    Apply(g, t);
}

std::size_t TJGdata::LineRules::ReadNext(TJGdata &g, std::string_view text, std::size_t from,
                                         detail::LineCoding coding) {
    Tokens &t = LineTokens();
    const std::size_t next = t.SplitNext(text, from, coding);
    Apply(g, t);
    return next;
}

const TJGdata::LineRules::Index &TJGdata::LineRules::TheIndex() {
    static constexpr Index kIndex;
    static_assert(kIndex.valid, "the rule table does not fit its index (see LineRules::Index)");
    static_assert(kIndex.noneHidden, "a rule is hidden by one above it: it would never be reached");
    return kIndex;
}

K207_ALWAYS_INLINE bool TJGdata::LineRules::Fits(const Rule &rule, std::size_t r, const Tokens &t,
                                                 uint64_t word) {
    const int32_t count = t.Count();
    // The count is the cheaper test, so it goes first.
    const bool countOk = rule.bound == Bound::Any       ? true
                         : rule.bound == Bound::Exactly ? count == rule.count
                                                        : count >= rule.count;
    if (!countOk) {
        return false;
    }
    // Every key is ASCII, and an ASCII byte is always its own character: comparing bytes
    // is comparing characters.
    const std::string_view key = t.Bytes(0);
    const Index::KeyBits &bits = TheIndex().bits[r];
    return rule.match == Match::Is ? key.size() == rule.key.size() && word == bits.word
           : rule.match == Match::Begins
               ? key.size() >= rule.key.size() && (word & bits.mask) == bits.word
               : KeyContains(t, key, rule.key);
}

int32_t TJGdata::LineRules::Choose(const Tokens &t) {
    const Index &index = TheIndex();
    if (t.Empty()) {
        return -1;
    }
    const std::string_view key = t.Bytes(0);
    const uint64_t word = t.Head(0);
    if (t.KeyMayHoldEquals()) {
        for (std::size_t r = 0; r < index.searched; ++r) {
            if (Fits(kRules[r], r, t, word)) {
                return static_cast<int32_t>(r);
            }
        }
    }
    const auto b0 = static_cast<unsigned char>(key[0]);
    if (b0 < 128) {
        const Index::Cell &cell =
            index.cells[index.cellOf[b0 * Index::kColumns + Index::Column(key)]];
        for (std::size_t i = 0; i < cell.n; ++i) {
            const std::size_t r = cell.rules[i];
            if (Fits(kRules[r], r, t, word)) {
                return static_cast<int32_t>(r);
            }
        }
    }
    for (std::size_t r = index.anyFrom; r < kRuleCount; ++r) {
        if (Fits(kRules[r], r, t, word)) {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

int32_t TJGdata::LineRules::ChooseInOrder(const Tokens &t) {
    if (t.Empty()) {
        return -1;
    }
    const uint64_t word = t.Head(0);
    for (std::size_t r = 0; r < kRuleCount; ++r) {
        if (Fits(kRules[r], r, t, word)) {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

void TJGdata::LineRules::Apply(TJGdata &g, const Tokens &t) {
    const int32_t r = Choose(t);
    if (r >= 0) {
        const Rule &rule = kRules[static_cast<std::size_t>(r)];
        rule.handler(g, t, rule.arg);
    }
}

bool TJGdata::LineRules::IsExchangeLine(const Tokens &t) {
    const int32_t r = Choose(t);
    return r >= 0 && (kRules[static_cast<std::size_t>(r)].handler != &Line || FourNumbers(t));
}

void TJGdata::LineRules::ReleaseBuffers() {
    LineTokens().Release();
}

namespace {

// Whether `text` holds only blanks, tabs and line ends, in its encoding: a file that says
// nothing, as an empty one (nothing is lost when OK writes its "hd" back).
bool BlanksOnly(std::string_view text, platform::TextEncoding encoding) {
    const auto blank = [](unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    if (encoding != platform::TextEncoding::Utf16LE &&
        encoding != platform::TextEncoding::Utf16BE) {
        return std::all_of(p, p + n, blank);
    }
    if (n % 2 != 0) {
        return false;
    }
    const bool le = encoding == platform::TextEncoding::Utf16LE;
    for (std::size_t i = 0; i < n; i += 2) {
        if (p[le ? i + 1 : i] != 0 || !blank(p[le ? i : i + 1])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Whether some line of `text` is an exchange-file line. Asked after the reading, not during
// it, so that the reading of a large file pays nothing: in an exchange file the first line
// already is one.
bool TJGdata::LineRules::AnyExchangeLine(std::string_view text, platform::TextEncoding encoding) {
    Tokens &t = LineTokens();
    const bool ansi = encoding == platform::TextEncoding::Ansi;
    const bool utf8 =
        encoding == platform::TextEncoding::Utf8 || (ansi && platform::AnsiCodePageIsUtf8());
    if (utf8 || (ansi && platform::AnsiKeepsAsciiApart())) {
        const auto coding = utf8 ? detail::LineCoding::Utf8 : detail::LineCoding::Ansi;
        for (std::size_t at = 0; at < text.size();) {
            at = t.SplitNext(text, at, coding);
            if (IsExchangeLine(t)) {
                return true;
            }
        }
        return false;
    }
    platform::TextLines lines(text, encoding);
    Text line;
    std::string wide;
    while (lines.Next(line)) {
        wide.clear();
        detail::AppendUtf8<detail::LoneSurrogate::Keep>(line, wide);
        t.Split(wide, detail::LineCoding::Wtf8);
        if (IsExchangeLine(t)) {
            return true;
        }
    }
    return false;
}

void TJGdata::LineRules::ReportWhole(TJGdata &g, std::string_view text,
                                     platform::TextEncoding encoding) {
    TReadReport &report = g.readReport_;
    report.nothingRead = !BlanksOnly(text, encoding) && !AnyExchangeLine(text, encoding);
    // Only where it matters, so a large file of Shift-JIS is not scanned again: texts that
    // could not be decoded in the code page, from a file that reads as UTF-8.
    report.looksLikeUtf8 = report.undecodableTexts > 0 &&
                           encoding == platform::TextEncoding::Ansi &&
                           !platform::AnsiCodePageIsUtf8() && detail::IsUtf8BeyondAscii(text);
}

void TJGdata::ReadTempLine(TextView line) {
    // Generalized UTF-8 carries every unit, lone surrogates included, through the byte reader.
    std::string bytes;
    detail::AppendUtf8<detail::LoneSurrogate::Keep>(line, bytes);
    LineRules::Read(*this, bytes, detail::LineCoding::Wtf8);
}

bool TJGdata::OpenTempFile(TextView fn) {
    MojiCode = false;
    readReport_ = TReadReport{};
    reader_.w_FontBad = false;
    reader_.w_FontLost = false;
    reader_.ansiOut = false;
    std::string bytes;
    if (!platform::ReadFileBytes(fn, bytes)) {
        return false; // missing, a folder or unreadable: the model keeps its defaults
    }
    std::size_t bomLength = 0;
    const platform::TextEncoding encoding = platform::DetectEncoding(bytes, bomLength);
    MojiCode = encoding == platform::TextEncoding::Utf8;
    // Written back in a code page, a text may lose characters it could be read with.
    reader_.ansiOut = !CommandFileInUtf8();
    {
        std::string_view text = std::string_view(bytes).substr(bomLength);
        const bool ansi = encoding == platform::TextEncoding::Ansi;
        const bool utf8 = MojiCode || (ansi && platform::AnsiCodePageIsUtf8());
        if (utf8 || (ansi && platform::AnsiKeepsAsciiApart())) {
            // The lines are read as the file holds them, found in the same pass as their
            // tokens; only texts are ever decoded. (CR and LF never occur inside a character
            // of these encodings.)
            const auto coding = utf8 ? detail::LineCoding::Utf8 : detail::LineCoding::Ansi;
            detail::ReserveRecords(*this, text);
            for (std::size_t at = 0; at < text.size();) {
                at = LineRules::ReadNext(*this, text, at, coding);
            }
        } else {
            platform::TextLines lines(text, encoding);
            // UTF-16, or a code page whose bytes cannot be split undecoded: one decoded line
            // at a time, passed on as generalized UTF-8, with a word on whether its decoder
            // replaced bytes.
            Text line;
            std::string wide;
            std::string_view raw;
            while (lines.NextBytes(raw)) {
                line.clear();
                const bool replaced = platform::DecodeAppend(raw, encoding, line);
                wide.clear();
                detail::AppendUtf8<detail::LoneSurrogate::Keep>(line, wide);
                LineRules::Read(*this, wide, detail::LineCoding::Wtf8, replaced);
            }
        }
        LineRules::ReportWhole(*this, text, encoding);
    }
    // The command lines written back are about as long as the file: they get its buffer,
    // whose memory is already in use, instead of fresh memory.
    t_Mem.Adopt(std::move(bytes));
    std::string().swap(bytes);
    LineRules::ReleaseBuffers();
    return true;
}

} // namespace k207
