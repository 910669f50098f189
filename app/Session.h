// One run of the tool, from the showing of its window to its closing, without the window:
// the settings file, the start-up read of the exchange file, the spacing-zeroing pass and
// the write-back. The Win32 window, the batch command and the tests all drive this code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <k207/MyFunc.h>
#include <k207/JwwGaibu.h>

namespace k207 {

// What the settings file keeps: the window's outer top-left corner and the option.
struct WindowSettings {
    int32_t left = 50;
    int32_t top = 50;
    bool negativeOnly = false; // "文字間隔の値がマイナス値のものだけをゼロ化する"
};

// Reads the settings file: defaults first, then line 1 left, line 2 top, line 3 the
// option; a missing line keeps its default, an unparsable one gives 0 / unticked (a line
// of more than 1 KiB counts as unparsable and is not decoded). Later lines are never
// decoded. Returns the settings; never fails.
WindowSettings OpenDatFile(TextView datFile);
// Writes the three lines in UTF-8 with BOM and CR LF, atomically; when that fails, a file
// at `datFile` is deleted. True only when the new file is in place.
bool SaveDatFile(TextView datFile, const WindowSettings& settings);

// The status texts of the pass.
inline constexpr char16_t kStatusZeroing[] = u"文字間隔ゼロ化を行います";
inline constexpr char16_t kStatusWriting[] = u"ファイル生成中です";

// What the pass changes. A text counts once in `changed`, however many of its values change.
struct PassCounts {
    int32_t texts = 0;    // text records visited
    int32_t freeSize = 0; // of them free-size texts (character kind 0)
    int32_t changed = 0;  // texts whose spacing, size or string changes
    int32_t spacing = 0;  // free-size texts whose spacing becomes 0
    int32_t size = 0;     // free-size texts whose width or height is replaced
    int32_t cut = 0;      // texts of 255 units cut to 255 display columns
};

// Corrects every text record of the model in place: free-size texts (cn = 0) get a usable
// width and height from character kind 1 and a zero spacing (with `negativeOnly`, only
// where the spacing is not positive); any text of exactly 255 units is cut to at most 255
// display columns without splitting a surrogate pair. Returns what it changed.
PassCounts ZeroTextSpacing(TJGdata& jg, bool negativeOnly);
// What ZeroTextSpacing would change, without changing anything (the same decisions).
PassCounts CountTextCorrections(const TJGdata& jg, bool negativeOnly);

// What QueueWriteBack did.
struct WriteBackResult {
    PassCounts texts;      // what the pass changed
    bool complete = false; // false when a held Esc stopped the re-emission and emptied the list
};

// Repaints the status line at once; may be empty.
using StatusSink = std::function<void(TextView)>;

// The OK branch of the close sequence up to the file, in this order: kStatusZeroing to
// `status`, the pass (ZeroTextSpacing with `negativeOnly`), "hd", every stored entity
// again (S_EntAll, or S_EntAllp with `groupPolylines`), kStatusWriting to `status`, then
// the host's layer group and layer. `jg` must have been read and reset with S_Init; the
// caller then writes the list with SaveTempFile. `status` may be empty.
WriteBackResult QueueWriteBack(TJGdata& jg, bool negativeOnly, bool groupPolylines,
                               const StatusSink& status);

// Start-up warnings of Show(): the exchange file was missing or unreadable (OK then
// writes nothing), or the selection holds block references, which are not written back.
inline constexpr char16_t kStatusExchangeUnreadable[] = u"JWC_TEMP.TXT を読み込めません";
Text BlockReferenceWarning(int32_t count);

// What OK will do, for the status line: "補正する文字: N 個（任意サイズ文字 M 個中）" with N
// the texts the pass would change (`changed`) and M the free-size texts (`freeSize`), or
// kStatusNothingToCorrect when it would change none.
inline constexpr char16_t kStatusNothingToCorrect[] = u"補正する文字はありません";
Text CorrectionStatus(const PassCounts& counts);

// The tool's session: what the window holds between its show and close handlers.
class ToolSession {
  public:
    // `exePath`: the full path of the running executable.
    explicit ToolSession(TextView exePath);

    // The show sequence: settings loaded, a fresh model read from ToolDir + JWC_TEMP.TXT,
    // the writer reset. Returns the status line to show at start-up: empty, or a neutral
    // warning (unreadable exchange file; block references that are not written back).
    Text Show();

    // The status line while the window is open, for the option as it stands now: the
    // start-up warning of Show() when there is one (it matters more), else what OK will
    // correct (CorrectionStatus of the pass's dry run). Empty without a model.
    Text StatusLine(bool negativeOnly) const;

    // The settings loaded by Show(); the window places itself and ticks the option.
    const WindowSettings& Settings() const { return settings_; }
    // True when Show() found and read the exchange file.
    bool ExchangeFileLoaded() const { return loaded_; }
    // The model while the window is open (null before Show and after Close).
    TJGdata* Model() { return JG.get(); }

    // The close sequence. `ok`: the window was closed with OK. `current`: the window's
    // position and option at this moment. On OK with a loaded exchange file the pass runs
    // and the command file is written over the exchange file; on OK the settings are
    // saved in every case. The model is freed in every case and `status` is emptied.
    void Close(bool ok, const WindowSettings& current, const StatusSink& status);

    Text ToolDir; // folder of the executable, trailing separator included
    Text DatFile; // the executable's path with ".dat" in place of its extension
    Text TempFile; // ToolDir + "JWC_TEMP.TXT"

  private:
    std::unique_ptr<TJGdata> JG;
    WindowSettings settings_;
    bool loaded_ = false;
    Text warning_; // the start-up warning of Show(), if any
};

} // namespace k207
