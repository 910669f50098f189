// An example transformation: draw a rectangular frame around the selection.
#pragma once

#include <k207/JwwGaibu.h>

namespace frame {

// Appends four lines around the extent of every entity in `jg`, `marginRatio` of the larger
// side outside it (at least 1 drawing unit), on the host's current layer group, layer,
// colour and line type. Returns false (and appends nothing) for an empty selection.
bool AddFrame(k207::TJGdata &jg, double marginRatio);

// The whole transformation on the exchange file `path`: read it, add the frame, and write
// the host commands back ("hd", the selection as it was, the frame). Returns false when the
// file could not be read or written, or holds nothing to frame; the file is then unchanged
// (or, after a failed write, removed, so that the host changes nothing).
bool FrameExchangeFile(std::u16string_view path, double marginRatio);

} // namespace frame
