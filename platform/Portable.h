// What the OS files of the platform layer (posix/, win32/) take from its one portable source,
// platform/Portable.cpp: the test seams' state, so that each hook is kept in one place.
#pragma once

#include "platform/FileSystem.h"

namespace k207::platform::detail {

// True when a fault hook is installed and asks that `step` fail; the OS file then fails the
// step with the error the OS would give.
bool FaultRequested(FsStep step);

// The Esc key as the OS reports it, without the test hook (false where no keyboard state
// can be read). Defined by each OS file.
bool EscapeKeyDownNow();

} // namespace k207::platform::detail
