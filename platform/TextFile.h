// Whole-file text reading and byte encoding at the file boundary: byte-order-mark
// detection, line splitting and decoding (UTF-8, UTF-16 LE/BE, the ANSI code page),
// and encoding of UTF-16 text as UTF-8 or in the ANSI code page.
// Bad bytes never stop decoding: they become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207::platform {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// EF BB BF selects UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE (bomLength 3, 2, 2); anything
// else is the ANSI code page with bomLength 0.
TextEncoding DetectEncoding(std::string_view bytes, std::size_t &bomLength);

// Splits the bytes that follow the byte-order mark into lines at CR LF, lone CR or lone LF
// and decodes one line at a time into a reused buffer. A line break at the very end does
// not open a further line; "" has no lines, "\r\n" one empty line. The one line splitter
// for text files: the reader and the settings file both use it.
class TextLines {
  public:
    TextLines(std::string_view bytes, TextEncoding encoding);
    // Decodes the next line (without its break) into `line`; false after the last line.
    bool Next(Text &line);
    // The bytes of the next line (without its break), not decoded: for a caller that looks
    // at a line's size first. False after the last line.
    bool NextBytes(std::string_view &line);

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    TextEncoding encoding_;
};

// Appends the decoding of `bytes` (no byte-order mark) to `out`. Invalid UTF-8 gives one
// U+FFFD per maximal invalid subsequence, a trailing odd UTF-16 byte one U+FFFD, and
// invalid ANSI code-page bytes U+FFFD. Returns true when the decoder replaced bytes so: a
// U+FFFD that the bytes spell (EF BF BD in UTF-8) is a character like any other and does
// not count, nor does a lone UTF-16 surrogate, which is kept as it is.
bool DecodeAppend(std::string_view bytes, TextEncoding encoding, Text &out);

// Appends `text` as UTF-8 (no byte-order mark); a lone surrogate becomes U+FFFD (the
// encoder of common/Utf8.h with LoneSurrogate::Replace).
void EncodeUtf8Append(std::u16string_view text, std::string &out);

// Appends `text` in the ANSI code page (code page 932 on POSIX systems, CP_ACP on
// Windows), no byte-order mark. A character the code page cannot represent, including a
// lone surrogate and a whole surrogate pair, becomes one "?"; no best-fit look-alikes.
void EncodeAnsiAppend(std::u16string_view text, std::string &out);
// Whether EncodeAnsiAppend writes every character of `text` as itself: false when it would
// put a "?" (or, where the ANSI code page is UTF-8, a U+FFFD) in the place of one. Decided by
// the encoder's own lookup, so that what is said before a write is what the write does.
bool AnsiEncodesAll(std::u16string_view text);

} // namespace k207::platform
