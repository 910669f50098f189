// The settings file beside the executable: the window's position and the options, short
// lines in UTF-8 with a byte-order mark.
#pragma once

#include <cstdint>

#include "app/Options.h"
#include <k207/MyFunc.h>

namespace k207 {

// What the settings file keeps: the window's outer top-left corner and the options.
struct WindowSettings {
    int32_t left = 50;
    int32_t top = 50;
    PassOptions options; // the window's check boxes
};

// Reads the settings file: defaults first, then line 1 left, line 2 top, and each option
// from its own line (its PassOption::settingsLine, from line 3 on); a missing line keeps its
// default, an unparsable one gives 0 / unticked (a line of more than 1 KiB counts as
// unparsable and is not decoded). Later lines are never decoded. Returns the settings; never
// fails.
WindowSettings OpenDatFile(TextView datFile);
// Writes the lines in UTF-8 with BOM and CR LF, atomically; when that fails, a file at
// `datFile` is deleted. True only when the new file is in place.
bool SaveDatFile(TextView datFile, const WindowSettings &settings);

} // namespace k207
