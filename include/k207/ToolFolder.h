// Where a transformation finds the exchange file, and its command-line arguments as Text. The
// host writes JWC_TEMP.TXT into the folder of the executable it starts, whatever working
// folder it gives it, so the file is found from the executable's own path.
#pragma once

#include <vector>

#include <k207/Text.h>

namespace k207 {

// The exchange file's name, in the tool's folder.
inline constexpr char16_t kExchangeFileName[] = u"JWC_TEMP.TXT";

// The folder of the running executable with its trailing separator ("C:\CAD\変形\"), so that
// ToolDir() + kExchangeFileName is the exchange file the host wrote. Empty when the system
// cannot tell the executable's path (a bare file name then means the working folder).
Text ToolDir();

// The folder part of `path` up to its last '\', '/' or drive ':' included; empty when it has
// none. ToolDir() is ToolDirOf(the executable's path).
Text ToolDirOf(TextView path);

// The arguments after the program name, as main receives them: bytes in the system's
// encoding of arguments (UTF-8 on POSIX systems; the ANSI code page on Windows, where a
// character outside it is lost before main starts, so use wmain there). Bytes that are not
// valid text become U+FFFD. Nothing for argc below 2; a null entry ends the list.
std::vector<Text> ArgsText(int argc, const char *const *argv);
// The same for wmain's wide arguments: UTF-16 units taken as they are where wchar_t is 16 bits
// wide (Windows); elsewhere each code point is written in UTF-16 and one outside Unicode
// becomes U+FFFD.
std::vector<Text> ArgsText(int argc, const wchar_t *const *argv);

} // namespace k207
