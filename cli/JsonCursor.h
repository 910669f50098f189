// A strict pull reader of JSON (RFC 8259) for input that comes from outside: the caller asks
// for the value it expects next, and anything else stops the reading with one error that
// names the JSON path of the value ("$.entities[12].record.cr") and its line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/Text.h>

namespace k207 {

class JsonCursor {
  public:
    // Bounds on what one input may ask for: objects and arrays nested at most this deep,
    // strings of at most this many UTF-16 units.
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kMaxStringUnits = std::size_t{1} << 20;

    enum class Kind { Null, Bool, Number, String, Array, Object };

    // Reads `text`, which must stay alive; a UTF-8 byte-order mark at its start is skipped.
    explicit JsonCursor(std::string_view text);

    // The kind of the next value; false (an error) where no value begins.
    bool Peek(Kind &kind);

    // Containers. BeginObject/BeginArray take the opening bracket. NextMember moves to the
    // next member and gives its name; NextItem to the next element. Both take the closing
    // bracket and return false after the last one, and return false on an error as well:
    // tell the two apart with Failed(). Every member's or element's value must be read (or
    // skipped) before the next call.
    bool BeginObject();
    bool NextMember(std::string &name); // the name as UTF-8 (a lone surrogate as U+FFFD)
    bool BeginArray();
    bool NextItem();

    // Scalars: false, with an error, for a value of another kind or out of range.
    bool ReadNull();
    bool ReadBool(bool &v);
    // The nearest double; a magnitude too small for a double gives a zero of its sign, one
    // too large is an error.
    bool ReadNumber(double &v);
    // A number with an integral value from -2^31 to 2^31 - 1 ("2", "2.0", "2e0").
    bool ReadInt32(int32_t &v);
    // The string as UTF-16 units; a \u escape of a lone surrogate gives that unit.
    bool ReadString(Text &v);
    // A string that a host command line can carry: as ReadString, but a control character
    // (U+0000 to U+001F, CR, LF and tab among them), raw or escaped, is an error. A lone
    // surrogate is taken, as ReadString takes it.
    bool ReadText(Text &v);
    // Any value, with its grammar checked as strictly (the range of its numbers is not: a
    // value skipped to be read later is checked when it is read).
    bool Skip();
    // True when only blanks follow: one value per input.
    bool Finish();

    // Stops the reading with `what` as the error at the current path (the member or element
    // being read). Returns false for the caller.
    bool Fail(std::string_view what);
    // The same at the member `name` of the current path (a member no longer being read).
    bool FailAt(std::string_view name, std::string_view what);
    bool Failed() const { return !error_.empty(); }
    // "$.path: what (line L, column C)"; empty while nothing has failed. Lines and columns
    // count characters from 1, as an editor shows them.
    const std::string &Error() const { return error_; }

    // Where the reading stands: the nesting, and per level the member or element being read.
    struct Frame {
        bool array = false;
        bool inValue = false;  // a member's or element's value is being read
        std::size_t count = 0; // members or elements taken so far
        std::string name;      // object: the member being read
    };
    // A place to come back to: a value can be skipped and read later, once the caller knows
    // what it must be.
    struct Mark {
        std::size_t pos = 0;
        std::vector<Frame> frames;
    };
    Mark Save() const { return {pos_, frames_}; }
    void Restore(const Mark &mark);

  private:
    bool SkipBlanks(); // true when a character follows
    // Peek, and the error `expected` when the next value is of another kind than `wanted`.
    bool PeekFor(Kind wanted, std::string_view expected);
    bool Open(char bracket, bool array, std::string_view what);
    bool Separator(char close); // ',' or the closing bracket; see NextMember
    bool StringBody(Text &units, bool controls = true);
    bool Escape(Text &units);
    bool FailControl(unsigned unit);
    bool Utf8Character(Text &units);
    bool NumberToken(std::string_view &token);
    bool Literal(std::string_view word);
    std::string Path() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<Frame> frames_;
    Text scratch_; // member names and skipped strings
    std::string error_;
};

} // namespace k207
