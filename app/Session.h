// One run of the tool, from the showing of its window to its closing, without the window: the
// start-up read of the exchange file, the status line, and the close sequence that runs the
// pass (app/Pass.h) and saves the settings (app/Settings.h). The Win32 window, the batch
// command and the tests all drive this code.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Pass.h"
#include "app/Settings.h"
#include <k207/JwwGaibu.h>
#include <k207/MyFunc.h>

namespace k207 {

// Start-up warnings of Show(): the exchange file was missing or unreadable (OK then
// writes nothing), or the selection holds block references, which are not written back.
inline constexpr char16_t kStatusExchangeUnreadable[] = u"JWC_TEMP.TXT を読み込めません";
Text BlockReferenceWarning(int32_t count);

// What OK will do, for the status line: "補正する文字: N 個（任意サイズ文字 M 個中）" with N
// the texts the pass would change (`changed`) and M the free-size texts (`freeSize`), or
// kStatusNothingToCorrect when it would change none.
inline constexpr char16_t kStatusNothingToCorrect[] = u"補正する文字はありません";
Text CorrectionStatus(const PassCounts &counts);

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
    const WindowSettings &Settings() const { return settings_; }
    // True when Show() found and read the exchange file.
    bool ExchangeFileLoaded() const { return loaded_; }
    // The model while the window is open (null before Show and after Close).
    TJGdata *Model() { return JG.get(); }

    // The close sequence. `ok`: the window was closed with OK. `current`: the window's
    // position and option at this moment. On OK with a loaded exchange file the pass runs
    // and the command file is written over the exchange file; on OK the settings are
    // saved in every case. The model is freed in every case and `status` is emptied.
    void Close(bool ok, const WindowSettings &current, const StatusSink &status);

    Text ToolDir;  // folder of the executable, trailing separator included
    Text DatFile;  // the executable's path with ".dat" in place of its extension
    Text TempFile; // ToolDir + "JWC_TEMP.TXT"

  private:
    std::unique_ptr<TJGdata> JG;
    WindowSettings settings_;
    bool loaded_ = false;
    Text warning_; // the start-up warning of Show(), if any
};

} // namespace k207
