// The way back from JSON: a drawing model read from the JSON that DumpJson writes, so that a
// transformation written in any language can hand its drawing to the command writer.
#pragma once

#include <string>
#include <string_view>

#include <k207/JwwGaibu.h>

namespace k207 {

// Reads `json` (UTF-8, one object in the schema of DumpJson, docs/json.md) into `jg`, which
// must be fresh. Fields left out keep the model's defaults; an unknown field, a field given
// twice, a value of the wrong kind or outside its range, a list of the wrong length, or a
// string holding a control character (U+0000 to U+001F) is an error; a lone surrogate is kept,
// as a UTF-16 exchange file gives it. The entities are stored in the order given, which is the
// drawing order; what follows from that list (each entity's "no", the counts EntN, EntLineN
// ...) is derived from it, and a value given for it is only checked to be an integer, so that a
// dump whose entities were added, removed or moved reads back. The running state is not part of
// the JSON: it stays as a new model has it (the caller resets the writer with S_Init). On an
// error returns false with `error` set to "$.path: what (line L, column C)"; `jg` is then
// partly filled and only fit to free.
bool ReadJsonModel(std::string_view json, TJGdata &jg, std::string &error);

} // namespace k207
