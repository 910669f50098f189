// Reading the exchange file: loading and decoding it line by line, the tokenizer, and
// the rule table that picks the one rule each line takes.
#include <array>
#include <iterator>
#include <string>

#include "exchange/ReaderRules.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207 {

namespace detail {

void Tokenizer::Split(TextView line) {
    // No token is longer than the line, so one buffer of the line's length holds them
    // all; it only grows, and zero-filling happens only when it does.
    if (buf_.size() < line.size()) {
        buf_.resize(line.size());
    }
    char16_t *const out = buf_.data();
    const char16_t *const in = line.data();
    const std::size_t len = line.size();
    std::size_t n = 0;     // units written
    std::size_t begin = 0; // start of the current slot
    int32_t slot = 0;
    std::size_t i = 0;
    for (; i < len; ++i) {
        const char16_t c = in[i];
        // Digits, letters, signs and all non-ASCII units lie above the quote: one test
        // settles the common case.
        if (c > u'"' && c != u'=') {
            out[n++] = c;
        } else if (c == u' ' || c == u'\t') {
            if (n != begin) {
                ends_[static_cast<std::size_t>(slot)] = n;
                if (slot + 1 == kMaxTokens) {
                    count_ = kMaxTokens;
                    return;
                }
                ++slot;
                begin = n;
            }
        } else if (c == u'"') {
            ++i;
            break;
        } else if (c == u'=') {
            out[n++] = c;
            ++i;
            break;
        } else if (c >= 0x20) {
            out[n++] = c;
        }
    }
    // After the open part everything but control characters joins the current token.
    // A surrogate pair needs no care: both of its units are kept, like any unit that is
    // neither a separator nor a control character.
    for (; i < len; ++i) {
        const char16_t c = in[i];
        if (c >= 0x20) {
            out[n++] = c;
        }
    }
    ends_[static_cast<std::size_t>(slot)] = n;
    count_ = slot + 1;
}

void Tokenizer::Release() {
    Text().swap(buf_);
    ends_[0] = 0;
    count_ = 1;
}

} // namespace detail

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
// clang-format off
const TJGdata::LineRules::Rule TJGdata::LineRules::kRules[] = {
    // key     match            bound           count handler  arg
    {u"file=", Match::Contains, Bound::Any,     0,  &File,     0},
    {u"hk",    Match::Is,       Bound::AtLeast, 2,  &Hk,       0},
    {u"hs",    Match::Is,       Bound::AtLeast, 17, &Hs,       0},
    {u"hzs",   Match::Is,       Bound::AtLeast, 3,  &Hzs,      0},
    {u"hcw",   Match::Is,       Bound::AtLeast, 11, &Hc,       0},
    {u"hch",   Match::Is,       Bound::AtLeast, 11, &Hc,       1},
    {u"hcd",   Match::Is,       Bound::AtLeast, 11, &Hc,       2},
    {u"hcc",   Match::Is,       Bound::AtLeast, 11, &Hc,       3},
    {u"bz",    Match::Is,       Bound::Any,     0,  &Bz,       0},
    {u"hn",    Match::Is,       Bound::AtLeast, 5,  &Hn,       0},
    {u"hrgb",  Match::Is,       Bound::AtLeast, 9,  &Hrgb,     0},
    {u"lgn",   Match::Begins,   Bound::Any,     0,  &Lgn,      0},
    {u"lyn",   Match::Begins,   Bound::Any,     0,  &Lyn,      0},
    {u"lg",    Match::Begins,   Bound::Any,     0,  &Lg,       0},
    {u"ly",    Match::Begins,   Bound::Any,     0,  &Ly,       0},
    {u"lc",    Match::Begins,   Bound::Any,     0,  &Lc,       0},
    {u"lt",    Match::Begins,   Bound::Any,     0,  &Lt,       0},
    {u"lw",    Match::Begins,   Bound::Any,     0,  &Lw,       0},
    {u"cn$",   Match::Begins,   Bound::Any,     0,  &CnFont,   0},
    {u"cn",    Match::Begins,   Bound::Any,     0,  &Cn,       0},
    {u"cc",    Match::Begins,   Bound::Any,     0,  &Cc,       0},
    {u"z1",    Match::Is,       Bound::Any,     0,  &Z,        1},
    {u"z2",    Match::Is,       Bound::Any,     0,  &Z,        2},
    {u"z3",    Match::Is,       Bound::Any,     0,  &Z,        4},
    {u"z4",    Match::Is,       Bound::Any,     0,  &Z,        8},
    {u"z5",    Match::Is,       Bound::Any,     0,  &Z,        16},
    {u"pn",    Match::Begins,   Bound::Any,     0,  &Pn,       0},
    {u"pl",    Match::Is,       Bound::Any,     0,  &Pl,       0},
    {u"msg",   Match::Is,       Bound::Any,     0,  &Msg,      0},
    {u"#",     Match::Is,       Bound::Any,     0,  &BlockEnd, 0},
    {u"hp",    Match::Begins,   Bound::AtLeast, 3,  &Hp,       0},
    {u"hhp",   Match::Begins,   Bound::Any,     0,  &Hhp,      0},
    {u"ci",    Match::Is,       Bound::Exactly, 4,  &Circle,   0},
    {u"ci",    Match::Is,       Bound::AtLeast, 8,  &Arc,      0},
    {u"ch",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 0},
    {u"cv",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 1},
    {u"cs",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 2},
    {u"cr",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 3},
    {u"co",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 4},
    {u"cp",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 5},
    {u"ct",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 6},
    {u"ck",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 7},
    {u"cz",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 8},
    {u"c2",    Match::Is,       Bound::AtLeast, 6,  &TextLine, 9},
    {u"pt",    Match::Is,       Bound::Exactly, 3,  &Point,    0},
    {u"pt",    Match::Is,       Bound::AtLeast, 6,  &Mark,     0},
    {u"BL",    Match::Is,       Bound::AtLeast, 4,  &Block,    0},
    {u"sl",    Match::Is,       Bound::Exactly, 5,  &Solid2,   0},
    {u"sl",    Match::Is,       Bound::Exactly, 7,  &Solid3,   0},
    {u"sl",    Match::Is,       Bound::AtLeast, 9,  &Solid4,   0},
    {u"sc",    Match::Is,       Bound::AtLeast, 9,  &SolidC,   kYnSldC},
    {u"se",    Match::Is,       Bound::AtLeast, 9,  &SolidC,   kYnSldE},
    {u"so",    Match::Is,       Bound::AtLeast, 9,  &SolidD,   kYnSldO},
    {u"sg",    Match::Is,       Bound::AtLeast, 9,  &SolidD,   kYnSldG},
    // Any other line of four tokens: the empty key begins every key.
    {u"",      Match::Begins,   Bound::Exactly, 4,  &Line,     0},
};
// clang-format on

namespace {

constexpr std::size_t kRuleCount = 55;
// Rules are looked up by the key's first unit: ASCII units have a bucket each, every
// other unit shares the last one.
constexpr std::size_t kBuckets = 129;

struct Bucket {
    std::size_t n = 0;
    std::array<uint8_t, kRuleCount> rules{};
};

std::size_t BucketOf(char16_t c) {
    return c < 128 ? c : 128;
}

} // namespace

void TJGdata::LineRules::Read(TJGdata &g, TextView line) {
    static_assert(std::size(kRules) == kRuleCount);
    // The table pre-sorted by first unit, order kept; a rule that can match whatever the
    // first unit is ("contains", or the empty key) goes into every bucket.
    static const std::array<Bucket, kBuckets> index = [] {
        std::array<Bucket, kBuckets> buckets{};
        for (std::size_t r = 0; r < kRuleCount; ++r) {
            const Rule &rule = kRules[r];
            const bool anywhere = rule.match == Match::Contains || rule.key.empty();
            for (std::size_t b = 0; b < kBuckets; ++b) {
                if (anywhere || BucketOf(rule.key[0]) == b) {
                    buckets[b].rules[buckets[b].n++] = static_cast<uint8_t>(r);
                }
            }
        }
        return buckets;
    }();

    Tokens &t = LineTokens();
    t.Split(line);
    if (t.Empty()) {
        return;
    }
    const TextView key = t.Token(0);
    const int32_t count = t.Count();
    const Bucket &bucket = index[BucketOf(key[0])];
    for (std::size_t i = 0; i < bucket.n; ++i) {
        const Rule &rule = kRules[bucket.rules[i]];
        // The count is the cheaper test, so it goes first.
        const bool countOk = rule.bound == Bound::Any       ? true
                             : rule.bound == Bound::Exactly ? count == rule.count
                                                            : count >= rule.count;
        if (!countOk) {
            continue;
        }
        const bool keyOk = rule.match == Match::Is       ? key == rule.key
                           : rule.match == Match::Begins ? key.starts_with(rule.key)
                                                         : key.find(rule.key) != TextView::npos;
        if (keyOk) {
            rule.handler(g, t, rule.arg);
            return;
        }
    }
}

void TJGdata::LineRules::ReleaseBuffers() {
    LineTokens().Release();
}

void TJGdata::ReadTempLine(TextView line) {
    LineRules::Read(*this, line);
}

bool TJGdata::OpenTempFile(TextView fn) {
    MojiCode = false;
    if (!FileExistsSafe(fn)) {
        return false;
    }
    std::string bytes;
    if (!platform::ReadFileBytes(fn, bytes)) {
        return false;
    }
    std::size_t bomLength = 0;
    const platform::TextEncoding encoding = platform::DetectEncoding(bytes, bomLength);
    MojiCode = encoding == platform::TextEncoding::Utf8;
    {
        // One decoded line at a time: the file is never held decoded as a whole.
        platform::TextLines lines(std::string_view(bytes).substr(bomLength), encoding);
        Text line;
        while (lines.Next(line)) {
            ReadTempLine(line);
        }
    }
    std::string().swap(bytes);
    LineRules::ReleaseBuffers();
    return true;
}

} // namespace k207
