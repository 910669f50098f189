// Text and number helpers shared by every part of k207: the one number syntax of the
// exchange and settings files, UTF-16 slicing with 0-based positions, the display-width
// rule for Japanese text, and small file, keyboard and colour conveniences.
// No function here throws or keeps state; failures come back as fixed values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207 {

// True for the accepted spellings of "on" after locale-aware upper-casing: "T", "TR",
// "TRU", "TRUE", "1", U+FF11, U+25CB, "ON", "真", "正". Blanks are not trimmed.
bool TextToBool(TextView s);
// "1" or "0".
Text BoolToText(bool b);

// Strict decimal or "$"/"x"/"0x" hexadecimal integer with optional leading U+0020 blanks
// and sign; anything else, or overflow, gives 0. Locale never matters.
int32_t TextToInt(TextView s);
// The same for bytes of an ASCII-compatible encoding (UTF-8, code page 932): a byte at or
// above 0x80 is never part of a number, exactly as a unit at or above U+0080 is not.
int32_t TextToInt(std::string_view s);
// Decimal digits, "-" before negatives.
Text IntToText(int32_t v);

// Strict decimal floating grammar (blanks, sign, digits with optional ".", optional
// exponent); anything else gives 0. The result is the nearest double. A magnitude beyond
// the double range gives 0; one below it gives the nearest double (0 or a subnormal).
double TextToFloat(TextView s);
// The same for bytes of an ASCII-compatible encoding, with the same results.
double TextToFloat(std::string_view s);
// 15 significant digits, rounded half away from zero on the exact binary value, in fixed
// form for decimal exponents -3..15 and scientific form ("1E15", "1.5E-5") otherwise.
// NaN gives "NAN", infinities "INF"/"-INF", both zeros "0".
Text FloatToText(double v);

// Allocation-free forms of the two writers above, for the hot output path. `out` must
// hold at least kFloatCharsMax (kIntCharsMax) chars; the result is the number written.
// FloatToChars may overwrite chars of `out` after the result (within kFloatCharsMax).
inline constexpr std::size_t kFloatCharsMax = 32;
inline constexpr std::size_t kIntCharsMax = 12;
std::size_t FloatToChars(double v, char *out);
std::size_t IntToChars(int32_t v, char *out);

// Euclidean distance of two points: each step rounded to a 64-bit mantissa (the extended
// format), the result to double. The same bits with every compiler.
double PointDistance(double x1, double y1, double x2, double y2);

// Number of UTF-16 units.
int32_t TextLen(TextView s);
// The unit at `index` as a one-unit text; the caller keeps `index` inside the text (an index
// outside gives the empty text).
Text CharAt(TextView s, int32_t index);
// Position of the first occurrence of `sought` in `s`, or -1 (also when either is empty).
int32_t TextPos(TextView sought, TextView s);
// Units from `start` to the end; start <= 0 gives the whole text.
Text TextFrom(TextView s, int32_t start);
// At most `count` units from `start` (a negative start counts as 0).
Text TextMid(TextView s, int32_t start, int32_t count);
// Longest run from `start` whose display width (half-width 1, others 2) is at most
// `limit`; `stop` receives the first position not taken. `start` must not be negative.
// It counts UTF-16 units: each unit of a surrogate pair is 2 columns (a pair 4), and the
// run may end between the two. The tool's cut of a 255-unit text drops such a dangling
// lead surrogate afterwards (SurrogateKind), so that a pair is kept whole or not at all.
Text LeftByWidth(TextView s, int32_t start, int32_t limit, int32_t &stop);
// `s` without U+0020, U+3000 and control codes U+0000..U+001F.
Text RemoveBlanks(TextView s);
// True for U+0020..U+007E and U+FF61..U+FF9F.
bool IsHalfWidth(char16_t c);
bool IsHalfWidth(TextView oneUnit);
// 1 for a lead surrogate, 2 for a trail surrogate, 0 otherwise (first unit of `s`).
int SurrogateKind(TextView s);
int SurrogateKind(char16_t c);

// False for an empty name; true when a file (not a folder) exists there.
bool FileExistsSafe(TextView fileName);
// False for an empty name or any failure; true when the file was deleted.
bool DeleteFileSafe(TextView fileName);
// True while the physical Esc key is down (always false where there is no keyboard
// state to read); tests may simulate it through <k207/Keyboard.h>.
bool EscapePressed();

// red + 256 * green + 65536 * blue, unmasked.
int32_t MakeRGB(int32_t red, int32_t green, int32_t blue);

} // namespace k207
