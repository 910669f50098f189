// File-system services on UTF-16 names: whole-file reading, existence, deletion and
// atomic replacement. Wide Win32 APIs on Windows, UTF-8 paths on POSIX.
// A fault-injection seam lets tests make any step of a write or delete fail.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace k207::platform {

// An empty name, or one that holds a NUL, names no file.

// The separator that ends a folder path here ('\\' on Windows, '/' elsewhere).
char16_t PathSeparator();

// Reads the whole file into `bytes`; false (and `bytes` empty) when it is missing, a folder,
// or cannot be read or held in memory. A file that grows while it is read is read to its end.
bool ReadFileBytes(std::u16string_view path, std::string &bytes);

// Reads standard input to its end into `bytes`, unchanged (no line-end translation); false
// (and `bytes` empty) when it cannot be read or held in memory.
bool ReadStandardInput(std::string &bytes);

// True when `path` names an existing file (not a folder); links are followed, and a file
// that another program holds open still counts.
bool FileExists(std::u16string_view path);

// Deletes the file; false on any failure (missing, in use, access denied, bad path). A file
// the user may not write is not deleted either: the read-only file of Windows, and elsewhere
// one that WriteFileAtomic refuses (see there).
bool RemoveFile(std::u16string_view path);

// Replaces `path` atomically with the concatenation of `parts`: the bytes go to a new
// file in the same folder, are flushed to disk, and the new file is renamed over `path`.
// On any failure the temporary file is removed and `path` is left as it was; true only
// when the new file is in place. A target the user may not write makes the write fail at
// once, before a temporary file exists: a folder, a read-only file (the attribute on
// Windows; on POSIX systems a file without any write permission bit, refused to root too, as
// Windows refuses a read-only file to everyone) and a file the system would not let this
// user write (faccessat, with the effective user), though its folder would let a rename
// replace it. On Windows, a target held open without delete sharing (a virus scanner's brief
// look) is waited for about a second before the write fails. The temporary file is created
// exclusively, so it never overwrites another file.
bool WriteFileAtomic(std::u16string_view path, std::initializer_list<std::string_view> parts);

// The same with the content given piece by piece: `next` sets `piece` to the next piece
// (valid until the following call) and returns false when there is none left. Lets a large
// file be produced (encoded) and written a piece at a time instead of whole in memory.
using FilePieces = std::function<bool(std::string_view &piece)>;
bool WriteFileAtomicPieces(std::u16string_view path, const FilePieces &next);

// The system's reason for the last failure of ReadFileBytes, ReadStandardInput,
// WriteFileAtomic or WriteFileAtomicPieces on this thread, as UTF-8 text ("No space left on
// device"; on Windows the system's message); empty when none of them has failed yet.
std::string LastFileError();

// The steps that a test can make fail.
enum class FsStep { Create, Write, Flush, Rename, Delete };
// Called before each step; returning true makes that step fail as the OS would.
using FsFaultHook = bool (*)(FsStep step, void *context);
// Installs the hook (nullptr removes it). For tests only; not thread-safe.
void SetFsFaultHook(FsFaultHook hook, void *context);

} // namespace k207::platform
