// Generalized UTF-8: UTF-8 in which a lone surrogate keeps its own three-byte form, so that
// any UTF-16 text, well-formed or not, comes back exactly. The command list stores its lines
// this way.
#pragma once

#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207 {

// Appends `text` to `out` in generalized UTF-8; returns true when it held a lone surrogate.
bool AppendWtf8(std::u16string_view text, std::string &out);
// Appends generalized UTF-8 `bytes` to `out` as UTF-16.
void AppendFromWtf8(std::string_view bytes, Text &out);

} // namespace k207
