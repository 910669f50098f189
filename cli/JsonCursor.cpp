// The JSON pull reader. Every step looks at the next character only, so the reading is linear
// in the input and never recurses deeper than the caller's own nesting (Skip's recursion is
// bounded by kMaxDepth like every container). Numbers go through std::from_chars after the
// grammar of RFC 8259 has been checked, so no locale and no "inf" or "0x" reaches them.
#include "cli/JsonCursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <k207/Utf8.h>

namespace k207 {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// True when a number token that std::from_chars found out of range is below the double
// range rather than above it: its first significant digit stands at a negative power of ten.
// The exponent is read saturated, so no token can overflow the arithmetic.
bool BelowDoubleRange(std::string_view token) {
    std::size_t i = token[0] == '-' ? 1 : 0;
    int64_t lead = 0; // power of ten of the first significant digit, before the exponent
    bool found = false;
    int64_t intDigits = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
        if (found || token[i] != '0') {
            found = true;
            ++intDigits;
        }
    }
    if (found) {
        lead = intDigits - 1;
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && IsDigit(token[i]); ++i) {
            if (!found) {
                --lead;
                found = token[i] != '0';
            }
        }
    }
    int64_t exponent = 0;
    if (i < token.size()) { // 'e' or 'E'
        ++i;
        const bool negative = token[i] == '-';
        if (token[i] == '-' || token[i] == '+') {
            ++i;
        }
        for (; i < token.size(); ++i) {
            exponent = std::min<int64_t>(exponent * 10 + (token[i] - '0'), int64_t{1} << 40);
        }
        exponent = negative ? -exponent : exponent;
    }
    return lead + exponent < 0;
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || IsDigit(name[0])) {
        return false;
    }
    for (char c : name) {
        if (!(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

JsonCursor::JsonCursor(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        pos_ = 3;
    }
}

void JsonCursor::Restore(const Mark &mark) {
    pos_ = mark.pos;
    frames_ = mark.frames;
}

bool JsonCursor::SkipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return true;
        }
        ++pos_;
    }
    return false;
}

std::string JsonCursor::Path() const {
    std::string path = "$";
    for (const Frame &f : frames_) {
        if (!f.inValue) {
            break;
        }
        if (f.array) {
            path += '[' + std::to_string(f.count - 1) + ']';
        } else if (IsPlainName(f.name)) {
            path += '.' + f.name;
        } else {
            // Quoted; a long name is cut, so that the message stays one readable line.
            path += "[\"";
            for (std::size_t k = 0; k < f.name.size() && k < 64; ++k) {
                const char c = f.name[k];
                if (c == '"' || c == '\\') {
                    path += '\\';
                }
                path += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
            }
            path += f.name.size() > 64 ? "...\"]" : "\"]";
        }
    }
    return path;
}

bool JsonCursor::Fail(std::string_view what) {
    return FailAt({}, what);
}

bool JsonCursor::FailAt(std::string_view name, std::string_view what) {
    if (Failed()) {
        return false; // the first error is the one that counts
    }
    // Characters, not bytes: a UTF-8 continuation byte (10xxxxxx) adds no column, so the
    // place is the one an editor shows, whatever encoding the model came in. A byte-order
    // mark at the start takes no column either.
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t at = pos_ < text_.size() ? pos_ : text_.size();
    for (std::size_t k = text_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; k < at; ++k) {
        const auto c = static_cast<unsigned char>(text_[k]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    error_ = Path();
    if (!name.empty()) {
        error_ += '.';
        error_ += name;
    }
    error_ += ": ";
    error_ += what;
    error_ += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    return false;
}

bool JsonCursor::Peek(Kind &kind) {
    if (Failed()) {
        return false;
    }
    if (!SkipBlanks()) {
        return Fail("the input ends where a value should begin");
    }
    const char c = text_[pos_];
    switch (c) {
    case '{':
        kind = Kind::Object;
        return true;
    case '[':
        kind = Kind::Array;
        return true;
    case '"':
        kind = Kind::String;
        return true;
    case 't':
    case 'f':
        kind = Kind::Bool;
        return true;
    case 'n':
        kind = Kind::Null;
        return true;
    default:
        if (c == '-' || IsDigit(c)) {
            kind = Kind::Number;
            return true;
        }
        return Fail("expected a value");
    }
}

bool JsonCursor::Open(char bracket, bool array, std::string_view what) {
    if (Failed()) {
        return false;
    }
    if (!SkipBlanks() || text_[pos_] != bracket) {
        return Fail(what);
    }
    if (frames_.size() >= kMaxDepth) {
        return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    ++pos_;
    Frame f;
    f.array = array;
    frames_.push_back(std::move(f));
    return true;
}

bool JsonCursor::BeginObject() {
    return Open('{', false, "expected an object");
}

bool JsonCursor::BeginArray() {
    return Open('[', true, "expected an array");
}

// Before a member or element: after the first one a ',' must come, and in any case the
// closing bracket ends the container (not after a ',': no trailing commas). True when a
// member or element follows; false at the end (the frame is popped) or on an error.
bool JsonCursor::Separator(char close) {
    if (Failed() || frames_.empty()) {
        return false;
    }
    Frame &f = frames_.back();
    f.inValue = false;
    const bool first = f.count == 0;
    const std::string_view expected =
        close == '}' ? (first ? "expected a member name or '}'" : "expected ',' or '}'")
                     : (first ? "expected a value or ']'" : "expected ',' or ']'");
    if (!SkipBlanks()) {
        return Fail(expected);
    }
    if (text_[pos_] == close) {
        ++pos_;
        frames_.pop_back();
        return false;
    }
    if (!first) {
        if (text_[pos_] != ',') {
            return Fail(expected);
        }
        ++pos_;
    }
    return true;
}

bool JsonCursor::NextMember(std::string &name) {
    if (frames_.empty() || frames_.back().array || !Separator('}')) {
        return false;
    }
    if (!SkipBlanks() || text_[pos_] != '"') {
        return Fail("expected a member name");
    }
    ++pos_;
    if (!StringBody(scratch_)) {
        return false;
    }
    if (!SkipBlanks() || text_[pos_] != ':') {
        return Fail("expected ':' after the member name");
    }
    ++pos_;
    Frame &f = frames_.back();
    f.name.clear();
    AppendUtf8(scratch_, f.name);
    f.inValue = true;
    ++f.count;
    name = f.name;
    return true;
}

bool JsonCursor::NextItem() {
    if (frames_.empty() || !frames_.back().array || !Separator(']')) {
        return false;
    }
    Frame &f = frames_.back();
    f.inValue = true;
    ++f.count;
    return true;
}

// The characters of a string after its opening quote, through the closing quote, decoded
// into `units`. Raw text must be well-formed UTF-8 without control characters; without
// `controls`, an escaped control character is refused too.
bool JsonCursor::StringBody(Text &units, bool controls) {
    units.clear();
    while (pos_ < text_.size()) {
        if (units.size() > kMaxStringUnits) {
            return Fail("a string longer than " + std::to_string(kMaxStringUnits) +
                        " UTF-16 units");
        }
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c < 0x20) {
            return controls ? Fail("a control character in a string (write it as \\u escape)")
                            : FailControl(c);
        }
        if (c == '\\') {
            if (pos_ + 1 >= text_.size()) {
                break;
            }
            const std::size_t escape = pos_;
            if (!Escape(units)) {
                return false;
            }
            if (!controls && units.back() < 0x20) {
                pos_ = escape;
                return FailControl(units.back());
            }
        } else if (c < 0x80) {
            units.push_back(c);
            ++pos_;
        } else if (!Utf8Character(units)) {
            return false;
        }
    }
    return Fail("the input ends inside a string");
}

// The escape at the backslash at pos_ (a character follows it), decoded into `units`.
bool JsonCursor::Escape(Text &units) {
    const char e = text_[pos_ + 1];
    static constexpr std::string_view kFrom = "\"\\/bfnrt";
    static constexpr std::u16string_view kTo = u"\"\\/\b\f\n\r\t";
    const std::size_t k = kFrom.find(e);
    if (k != std::string_view::npos) {
        units.push_back(kTo[k]);
        pos_ += 2;
        return true;
    }
    if (e != 'u') {
        return Fail("an unknown escape in a string");
    }
    unsigned unit = 0;
    for (std::size_t d = 2; d < 6; ++d) {
        const int h = pos_ + d < text_.size() ? HexDigit(text_[pos_ + d]) : -1;
        if (h < 0) {
            return Fail("a \\u escape needs four hexadecimal digits");
        }
        unit = unit * 16 + static_cast<unsigned>(h);
    }
    units.push_back(static_cast<char16_t>(unit));
    pos_ += 6;
    return true;
}

// The character at pos_, whose first byte is not ASCII, decoded into `units` by the one strict
// UTF-8 decoder: no overlong forms, no surrogates, nothing above U+10FFFF.
bool JsonCursor::Utf8Character(Text &units) {
    const auto *p = reinterpret_cast<const unsigned char *>(text_.data()) + pos_;
    const Utf8Step step = DecodeUtf8Step(p, text_.size() - pos_);
    if (!step.ok) {
        return Fail("bytes that are not UTF-8 in a string");
    }
    char16_t pair[2];
    units.append(pair, PutUtf16(step.cp, pair));
    pos_ += step.length;
    return true;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool JsonCursor::NumberToken(std::string_view &token) {
    const std::size_t start = pos_;
    const auto digits = [this] {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
        return pos_ - from;
    };
    if (pos_ < text_.size() && text_[pos_] == '-') {
        ++pos_;
    }
    const std::size_t intStart = pos_;
    const std::size_t n = digits();
    if (n == 0 || (n > 1 && text_[intStart] == '0')) {
        pos_ = start;
        return Fail("a malformed number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (digits() == 0) {
            pos_ = start;
            return Fail("a malformed number");
        }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (digits() == 0) {
            pos_ = start;
            return Fail("a malformed number");
        }
    }
    token = text_.substr(start, pos_ - start);
    return true;
}

bool JsonCursor::Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
        return false;
    }
    pos_ += word.size();
    return true;
}

bool JsonCursor::ReadBool(bool &v) {
    Kind kind = Kind::Null;
    if (!Peek(kind)) {
        return false;
    }
    if (Literal("true")) {
        v = true;
        return true;
    }
    if (Literal("false")) {
        v = false;
        return true;
    }
    return Fail("expected true or false");
}

bool JsonCursor::PeekFor(Kind wanted, std::string_view expected) {
    Kind kind = Kind::Null;
    if (!Peek(kind)) {
        return false;
    }
    return kind == wanted || Fail(expected);
}

bool JsonCursor::ReadNumber(double &v) {
    std::string_view token;
    if (!PeekFor(Kind::Number, "expected a number") || !NumberToken(token)) {
        return false;
    }
    double d = 0.0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), d);
    if (r.ec == std::errc::result_out_of_range && BelowDoubleRange(token)) {
        d = token[0] == '-' ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || r.ptr != token.data() + token.size()) {
        pos_ -= token.size();
        return Fail("a number beyond the double range");
    }
    v = d;
    return true;
}

bool JsonCursor::ReadInt32(int32_t &v) {
    if (!PeekFor(Kind::Number, "expected an integer")) {
        return false;
    }
    const std::size_t start = pos_;
    double d = 0.0;
    if (!ReadNumber(d)) {
        return false;
    }
    // A fraction is no integer whatever its size; the range is told only to an integer.
    if (std::trunc(d) != d || !(d >= -2147483648.0 && d <= 2147483647.0)) {
        pos_ = start;
        return Fail(std::trunc(d) != d ? "expected an integer"
                                       : "expected an integer from -2147483648 to 2147483647");
    }
    v = static_cast<int32_t>(d);
    return true;
}

bool JsonCursor::ReadString(Text &v) {
    if (!PeekFor(Kind::String, "expected a string")) {
        return false;
    }
    ++pos_;
    return StringBody(v);
}

bool JsonCursor::ReadText(Text &v) {
    if (!PeekFor(Kind::String, "expected a string")) {
        return false;
    }
    ++pos_;
    return StringBody(v, false);
}

// The host reads its commands one a line, and a text is the end of a command line: a line
// break there would split the command, and no other control character has a meaning in it
// (the exchange-file reader drops them all). So a text of the model holds none.
bool JsonCursor::FailControl(unsigned unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char code[] = {'U', '+', '0', '0', kHex[(unit >> 4) & 0xF], kHex[unit & 0xF], '\0'};
    return Fail(std::string(code) + " is a control character, which a text of the drawing "
                                    "cannot hold");
}

bool JsonCursor::Skip() {
    Kind kind = Kind::Null;
    if (!Peek(kind)) {
        return false;
    }
    switch (kind) {
    case Kind::Object: {
        std::string name;
        if (!BeginObject()) {
            return false;
        }
        while (NextMember(name)) {
            if (!Skip()) {
                return false;
            }
        }
        return !Failed();
    }
    case Kind::Array:
        if (!BeginArray()) {
            return false;
        }
        while (NextItem()) {
            if (!Skip()) {
                return false;
            }
        }
        return !Failed();
    case Kind::String:
        ++pos_;
        return StringBody(scratch_);
    case Kind::Number: {
        std::string_view token;
        return NumberToken(token);
    }
    case Kind::Bool: {
        bool b = false;
        return ReadBool(b);
    }
    case Kind::Null:
        return Literal("null") || Fail("expected null");
    }
    return false;
}

bool JsonCursor::ReadNull() {
    Kind kind = Kind::Null;
    if (!Peek(kind)) {
        return false;
    }
    return Literal("null") || Fail("expected null");
}

bool JsonCursor::Finish() {
    if (Failed()) {
        return false;
    }
    if (SkipBlanks()) {
        return Fail("more text after the JSON value");
    }
    return true;
}

} // namespace k207
