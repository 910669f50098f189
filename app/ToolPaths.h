// Where the tool keeps its files: the exchange file and the settings file live beside the
// executable, whatever the working folder the host starts it in. The folder and the exchange
// file's name are the library's (<k207/ToolFolder.h>: ToolDirOf, kExchangeFileName).
#pragma once

#include <k207/MyFunc.h>
#include <k207/ToolFolder.h>

namespace k207 {

// `exePath` with its extension replaced by ".dat" (or ".dat" appended when it has none).
Text DatFileOf(TextView exePath);

} // namespace k207
