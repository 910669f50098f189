// The encodings a JSON model may come in: UTF-8, with or without its byte-order mark, and
// UTF-16 of either byte order with its mark (what Windows PowerShell's ">" and Out-File
// write). Anything else is refused, with the encoding it looks like, before it is parsed.
#pragma once

#include <string>

namespace k207 {

// Makes `bytes` the UTF-8 text of a JSON model, without a byte-order mark: UTF-8 stays as it
// is (its mark dropped), UTF-16 LE or BE with its mark is converted. False, with `why` naming
// what was seen and `bytes` unchanged, for UTF-32 (with or without its mark), UTF-16 without
// its mark, and UTF-16 that is not well-formed (an odd number of bytes, a lone surrogate).
// Input of no other encoding is told apart here: UTF-8 itself is checked as it is parsed.
bool JsonTextToUtf8(std::string &bytes, std::string &why);

} // namespace k207
