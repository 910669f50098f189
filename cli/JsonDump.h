// The drawing model as JSON, for inspecting what the reader made of an exchange file.
#pragma once

#include <string>

#include <k207/JwwGaibu.h>

namespace k207 {

// Appends `jg` to `out` as one JSON object (UTF-8): the model's public header, table and
// entity-count fields under their own names, `IPoints` as the given points only, and
// "entities" in drawing order, each {"yn", "no", "record"} with the record's fields by
// name ("record" is null for an entry that names no stored record). Doubles are written
// in the shortest form that reads back to the same value; NaN and infinities as null. With
// `ascii`, every character beyond ASCII is written as its \u escape (a pair as two), so that
// the text is the same in every code page a shell may decode it in.
void DumpJson(const TJGdata &jg, std::string &out, bool ascii = false);

// The building blocks, exposed for tests.
// A JSON string: UTF-16 to UTF-8, escapes for '"', '\\' and control codes, a lone
// surrogate as its \u escape; with `ascii`, every unit beyond ASCII as its \u escape.
void AppendJsonString(TextView s, std::string &out, bool ascii = false);
// A JSON number (shortest round-trip form), or null for NaN and infinities.
void AppendJsonNumber(double v, std::string &out);

} // namespace k207
