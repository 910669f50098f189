// Whole files in and out, the way k207 itself reads the exchange file and writes its
// outputs: a file read whole, standard input read to its end, and a file replaced
// atomically, so that a failed write never leaves a half-written file behind. Names are
// UTF-16 (Windows' own wide names; UTF-8 paths elsewhere).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <k207/Text.h>

namespace k207 {

// An empty name, or one that holds a NUL, names no file.

// Reads the whole file into `bytes`, unchanged; false (and `bytes` empty) when it is missing,
// a folder, or cannot be read or held in memory.
bool ReadFileBytes(TextView path, std::string &bytes);

// Reads standard input to its end into `bytes`, unchanged (no line-end translation); false
// (and `bytes` empty) when it cannot be read or held in memory.
bool ReadStandardInput(std::string &bytes);

// Replaces `path` atomically with the concatenation of `parts`: the bytes go to a new file in
// the same folder, are flushed to disk, and the new file is renamed over `path`. On any
// failure the new file is removed and `path` is left exactly as it was; true only when the
// new file is in place. A target the user may not write fails at once, on every system alike:
// a read-only file (on Windows its attribute; elsewhere no write permission at all, refused to
// root as well, as Windows refuses it to everyone), a file the system would not let the user
// write, and a folder.
bool WriteFileAtomic(TextView path, std::initializer_list<std::string_view> parts);

// The system's reason for the last failure of the three functions above on this thread, as
// UTF-8 text ("No space left on device"; on Windows the system's message); empty when none
// of them has failed yet.
std::string LastFileError();

} // namespace k207
