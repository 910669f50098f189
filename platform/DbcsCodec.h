// A table-driven codec for single- and double-byte code pages (code page 932 and the like).
// The OS part fills the tables once from its own converter; decoding and encoding then run
// without calling the OS, so bad bytes are handled the same way on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/Text.h>

namespace k207::platform::detail {

// Marks a BMP code point that the code page cannot represent.
inline constexpr std::uint16_t kNoCode = 0xFFFF;

struct DbcsTables {
    std::array<bool, 256> lead{};       // byte starts a two-byte code
    std::array<bool, 256> trail{};      // byte can follow a lead byte (derived from `pair`)
    std::array<char16_t, 256> single{}; // decoding of a byte that is not a lead; U+FFFD if invalid
    std::vector<char16_t> pair;         // decoding of lead << 8 | trail; U+FFFD if unmapped
    std::vector<std::uint16_t> encode;  // BMP code point -> code (< 0x100 one byte), or kNoCode
    bool asciiIdentity = false;         // bytes 00-7F are ASCII both ways (derived)

    DbcsTables();
};

// Derives `trail` and `asciiIdentity` once `lead`, `single`, `pair` and `encode` are filled.
void FinishDbcsTables(DbcsTables &tables);

// Code page 932 as Windows itself has it maps the single bytes A0, FD, FE and FF to the
// private-use characters U+F8F0 to U+F8F3 and back. glibc and Wine leave the four bytes out;
// this puts them in, so that such bytes survive a pass on every platform.
void AddCp932PrivateUseBytes(DbcsTables &tables);

// Decodes `bytes`, appending to `out`. A lead byte followed by a byte that cannot be a trail
// byte (or by nothing) gives U+FFFD for the lead alone, and the next byte is decoded on its
// own; a well-formed but unmapped pair gives one U+FFFD for both bytes. Returns true when
// any byte was replaced so (no code page maps a code of its own to U+FFFD).
bool DbcsDecodeAppend(const DbcsTables &tables, std::string_view bytes, Text &out);

// Encodes `text`, appending to `out`. A character the tables cannot represent becomes one
// "?": a lone surrogate, and a whole surrogate pair as one character.
void DbcsEncodeAppend(const DbcsTables &tables, std::u16string_view text, std::string &out);
// Whether DbcsEncodeAppend writes every character of `text` as itself, putting no "?" in the
// place of one the tables cannot represent. It decides by the same lookup (UnitCode).
bool DbcsEncodesAll(const DbcsTables &tables, std::u16string_view text);

} // namespace k207::platform::detail
