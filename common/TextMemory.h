// The model's side of the memory of its texts (<k207/Text.h>).
#pragma once

#include <k207/Text.h>

namespace k207::detail {

// The model's text memory once its records are gone (DataInit, DataFree): emptied at once when
// the model is its only holder; else it is left to the texts that still hold it (moved or
// swapped out of the model), which free it when the last of them goes, and `memory` gets a
// fresh one.
void RenewTextMemory(TextAllocator<char16_t> &memory);

} // namespace k207::detail
