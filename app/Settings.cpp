// The settings file beside the executable: the window's position on its first two lines, then
// one line per option, in UTF-8 with a byte-order mark.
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

constexpr int kLeftLine = 1;
constexpr int kTopLine = 2;
constexpr int kFirstOptionLine = 3;
constexpr int kLastLine = kFirstOptionLine + static_cast<int>(kPassOptions.size()) - 1;

// The option kept on `line`, one of kFirstOptionLine to kLastLine.
constexpr const PassOption &OptionOnLine(int line) {
    for (const PassOption &option : kPassOptions) {
        if (option.settingsLine == line) {
            return option;
        }
    }
    return kPassOptions[0]; // never: every such line holds one (below)
}

// The file is read by position: the options' lines follow the position's without a gap, so
// that every line up to the last one written holds something.
constexpr bool OptionLinesFollowThePosition() {
    for (int line = kFirstOptionLine; line <= kLastLine; ++line) {
        if (OptionOnLine(line).settingsLine != line) {
            return false;
        }
    }
    return true;
}
static_assert(OptionLinesFollowThePosition(),
              "the options' settings lines are 3, 4, ... one each, without a gap");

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
    for (int lineNo = 1; lineNo <= kLastLine && lines.NextBytes(slice); ++lineNo) {
        // An over-long line reads as an empty one: 0, or the option unticked.
        Text line;
        if (slice.size() <= kMaxLineBytes) {
            platform::DecodeAppend(slice, encoding, line);
        }
        if (lineNo == kLeftLine) {
            settings.left = TextToInt(line);
        } else if (lineNo == kTopLine) {
            settings.top = TextToInt(line);
        } else {
            settings.options.*OptionOnLine(lineNo).member = TextToBool(line);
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
    for (int line = kFirstOptionLine; line <= kLastLine; ++line) {
        bytes += settings.options.*OptionOnLine(line).member ? "1" : "0";
        bytes += "\r\n";
    }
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
