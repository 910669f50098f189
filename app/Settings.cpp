// The settings file beside the executable: the window's position and the option, three
// short lines in UTF-8 with a byte-order mark.
#include <string>
#include <string_view>

#include "app/Settings.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207 {
namespace {

// No line this program writes comes anywhere near this; a longer line cannot hold a value
// we would accept, so it is taken as unparsable without decoding it (a hostile file may
// hold a single line of many megabytes).
constexpr std::size_t kMaxLineBytes = 1024;

void AppendInt(int32_t v, std::string &out) {
    char buf[kIntCharsMax];
    out.append(buf, IntToChars(v, buf));
}

} // namespace

WindowSettings OpenDatFile(TextView datFile) {
    WindowSettings settings;
    if (!FileExistsSafe(datFile)) {
        return settings;
    }
    std::string bytes;
    if (!platform::ReadFileBytes(datFile, bytes)) {
        return settings;
    }
    std::size_t bomLength = 0;
    const platform::TextEncoding encoding = platform::DetectEncoding(bytes, bomLength);
    platform::TextLines lines(std::string_view(bytes).substr(bomLength), encoding);
    std::string_view slice;
    for (int lineNo = 1; lineNo <= 3 && lines.NextBytes(slice); ++lineNo) {
        // An over-long line reads as an empty one: 0, or the option unticked.
        Text line;
        if (slice.size() <= kMaxLineBytes) {
            platform::DecodeAppend(slice, encoding, line);
        }
        switch (lineNo) {
        case 1:
            settings.left = TextToInt(line);
            break;
        case 2:
            settings.top = TextToInt(line);
            break;
        default:
            settings.negativeOnly = TextToBool(line);
            break;
        }
    }
    return settings;
}

bool SaveDatFile(TextView datFile, const WindowSettings &settings) {
    std::string bytes = "\xEF\xBB\xBF";
    AppendInt(settings.left, bytes);
    bytes += "\r\n";
    AppendInt(settings.top, bytes);
    bytes += "\r\n";
    bytes += settings.negativeOnly ? "1" : "0";
    bytes += "\r\n";
    if (platform::WriteFileAtomic(datFile, {bytes})) {
        return true;
    }
    // A stale file would bring back the old position next time; without it the defaults
    // apply, which is always a usable place for the window.
    if (FileExistsSafe(datFile)) {
        DeleteFileSafe(datFile);
    }
    return false;
}

} // namespace k207
