// Telling the encoding of a JSON model from its first bytes. A JSON text begins with an ASCII
// character (a blank or the opening brace), so a zero among its first four bytes says which
// UTF-16 or UTF-32 form it has even without a byte-order mark, as RFC 4627 showed; UTF-8
// never has one there.
#include "cli/JsonEncoding.h"

#include <cstddef>
#include <string_view>

#include <k207/MyFunc.h>
#include <k207/Utf8.h>

namespace k207 {
namespace {

enum class Seen { Utf8, Utf8Bom, Utf16LEBom, Utf16BEBom, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

Seen Detect(std::string_view b, bool &bom) {
    const auto at = [&](std::size_t i) {
        return i < b.size() ? static_cast<unsigned char>(b[i]) : -1;
    };
    bom = true;
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        return Seen::Utf8Bom;
    }
    // FF FE 00 00 is the UTF-32 LE mark; as UTF-16 it would be a NUL after the mark, which no
    // JSON text has.
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        return Seen::Utf32LE;
    }
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        return Seen::Utf32BE;
    }
    if (at(0) == 0xFF && at(1) == 0xFE) {
        return Seen::Utf16LEBom;
    }
    if (at(0) == 0xFE && at(1) == 0xFF) {
        return Seen::Utf16BEBom;
    }
    bom = false;
    if (b.size() >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) != 0) {
        return Seen::Utf32BE;
    }
    if (b.size() >= 4 && at(0) != 0 && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        return Seen::Utf32LE;
    }
    if (b.size() >= 2 && at(0) == 0 && at(1) != 0) {
        return Seen::Utf16BE;
    }
    if (b.size() >= 2 && at(0) != 0 && at(1) == 0) {
        return Seen::Utf16LE;
    }
    return Seen::Utf8;
}

// UTF-16 after its mark as UTF-8, unit by unit in the mark's byte order, then the one encoder;
// false with `why` at an odd byte or a lone surrogate, which JSON text cannot hold raw.
bool Utf16ToUtf8(std::string_view b, bool le, std::string &out, std::string &why) {
    const std::string name = le ? "UTF-16 LE" : "UTF-16 BE";
    if (b.size() % 2 != 0) {
        why = "the model is " + name + " with an odd number of bytes";
        return false;
    }
    Text units(b.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto lo = static_cast<unsigned char>(b[2 * k + (le ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(b[2 * k + (le ? 1 : 0)]);
        units[k] = static_cast<char16_t>(lo | hi << 8);
    }
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const int kind = SurrogateKind(units[k]);
        if (kind == 1 && k + 1 < units.size() && SurrogateKind(units[k + 1]) == 2) {
            ++k; // a pair: one character
        } else if (kind != 0) {
            why = "the model is " + name + " with a lone surrogate (line " + std::to_string(line) +
                  ", column " + std::to_string(column) + ")";
            return false;
        } else if (units[k] == u'\n') {
            ++line;
            column = 0;
        }
        ++column;
    }
    out.clear();
    AppendUtf8(units, out);
    return true;
}

} // namespace

bool JsonTextToUtf8(std::string &bytes, std::string &why) {
    bool bom = false;
    const Seen seen = Detect(bytes, bom);
    switch (seen) {
    case Seen::Utf8:
        return true;
    case Seen::Utf8Bom:
        bytes.erase(0, 3);
        return true;
    case Seen::Utf16LEBom:
    case Seen::Utf16BEBom: {
        std::string utf8;
        if (!Utf16ToUtf8(std::string_view(bytes).substr(2), seen == Seen::Utf16LEBom, utf8, why)) {
            return false;
        }
        bytes = std::move(utf8);
        return true;
    }
    case Seen::Utf16LE:
    case Seen::Utf16BE:
        why = std::string("the model looks like ") +
              (seen == Seen::Utf16LE ? "UTF-16 LE" : "UTF-16 BE") + " without a byte-order mark";
        break;
    case Seen::Utf32LE:
    case Seen::Utf32BE:
        why = std::string(bom ? "the model is " : "the model looks like ") +
              (seen == Seen::Utf32LE ? "UTF-32 LE" : "UTF-32 BE") +
              (bom ? " (by its byte-order mark)" : "");
        break;
    }
    why += "; JSON is read in UTF-8 (with or without a byte-order mark) or in UTF-16 with one";
    return false;
}

} // namespace k207
