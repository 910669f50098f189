// Where the tool keeps its files: the exchange file and the settings file live beside the
// executable, whatever the working folder the host starts it in.
#pragma once

#include <k207/MyFunc.h>

namespace k207 {

// The folder part of `exePath`, trailing separator included ("" when it has none).
Text ToolDirOf(TextView exePath);
// `exePath` with its extension replaced by ".dat" (or ".dat" appended when it has none).
Text DatFileOf(TextView exePath);

inline constexpr char16_t kExchangeFileName[] = u"JWC_TEMP.TXT";

} // namespace k207
