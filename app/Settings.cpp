// The settings file beside the executable: the window's position and the option, three
// short lines in UTF-8 with a byte-order mark.
#include <string>
#include <string_view>

#include "app/Session.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207 {
namespace {

// No line this program writes comes anywhere near this; a longer line cannot hold a value
// we would accept, so it is taken as unparsable without decoding it (a hostile file may
// hold a single line of many megabytes).
constexpr std::size_t kMaxLineBytes = 1024;

// The bytes of the lines of `bytes` (after the byte-order mark), split as TextLines splits
// them: at CR LF, a lone CR or a lone LF, with no further line after a final break.
class LineSlices {
  public:
    LineSlices(std::string_view bytes, platform::TextEncoding encoding)
        : bytes_(bytes), unit_(IsWide(encoding) ? 2 : 1),
          le_(encoding == platform::TextEncoding::Utf16LE) {}

    bool Next(std::string_view& line) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        std::size_t end = pos_;
        while (end + unit_ <= bytes_.size() && !IsBreak(UnitAt(end))) {
            end += unit_;
        }
        if (end + unit_ > bytes_.size()) {
            end = bytes_.size(); // a trailing odd byte belongs to the last line
        }
        line = bytes_.substr(pos_, end - pos_);
        if (end >= bytes_.size()) {
            pos_ = bytes_.size();
            return true;
        }
        pos_ = end + unit_;
        if (UnitAt(end) == u'\r' && pos_ + unit_ <= bytes_.size() && UnitAt(pos_) == u'\n') {
            pos_ += unit_;
        }
        return true;
    }

  private:
    static bool IsWide(platform::TextEncoding e) {
        return e == platform::TextEncoding::Utf16LE || e == platform::TextEncoding::Utf16BE;
    }
    static bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

    char16_t UnitAt(std::size_t i) const {
        const auto a = static_cast<unsigned char>(bytes_[i]);
        if (unit_ == 1) {
            return a;
        }
        const auto b = static_cast<unsigned char>(bytes_[i + 1]);
        return static_cast<char16_t>(le_ ? (a | (b << 8)) : ((a << 8) | b));
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t unit_;
    bool le_;
};

Text DecodeLine(std::string_view bytes, platform::TextEncoding encoding) {
    Text line;
    platform::TextLines lines(bytes, encoding);
    lines.Next(line); // the slice holds no break, so it is one line (or none when empty)
    return line;
}

void AppendInt(int32_t v, std::string& out) {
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
    LineSlices lines(std::string_view(bytes).substr(bomLength), encoding);
    std::string_view slice;
    for (int lineNo = 1; lineNo <= 3 && lines.Next(slice); ++lineNo) {
        // An over-long line reads as an empty one: 0, or the option unticked.
        const Text line = slice.size() > kMaxLineBytes ? Text() : DecodeLine(slice, encoding);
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

bool SaveDatFile(TextView datFile, const WindowSettings& settings) {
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
