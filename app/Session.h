// One run of the tool, from the showing of its window to its closing, without the window: the
// start-up read of the exchange file, the status line, and the close sequence that runs the
// pass (app/Pass.h) and saves the settings (app/Settings.h). The Win32 window, the batch
// command and the tests all drive this code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Pass.h"
#include "app/Settings.h"
#include <k207/JwwGaibu.h>
#include <k207/MyFunc.h>

namespace k207 {

// Start-up warnings of Show(): the exchange file was missing or unreadable, or not one line
// of it could be read (OK then writes nothing); or OK would lose data: the selection holds
// `blocks` block references, or texts that hold characters that could not be decoded
// (`undecodable`) or that the written file cannot hold (`unrepresentable`, they become "?").
// The host deletes the whole selection before it draws our copy, and block references
// cannot be drawn again, nor can such a text be written back as the host had it, so the
// warning says what OK would do to them. Each is one line that fits the status line.
inline constexpr char16_t kStatusExchangeUnreadable[] = u"JWC_TEMP.TXT を読み込めません";
inline constexpr char16_t kStatusNothingReadable[] =
    u"JWC_TEMP.TXT を読み込めません（読める行がありません）";
Text BlockReferenceWarning(int32_t count);
Text UndecodableTextWarning(int32_t count);
Text UnrepresentableTextWarning(int32_t count);
// The one warning for all, or for whichever apply; empty when none does. The two kinds of
// texts are named together when both occur (a text counts in one of them only).
Text DataLossWarning(int32_t blocks, int32_t undecodable, int32_t unrepresentable);

// What the status line adds when OK will not draw some entities again because the host
// cannot draw them (CountUndrawn): the count and, briefly, their kinds,
// "描き直せない図形: 2 個（線 1・円 1）". Empty when there are none. Only said, never asked:
// such an entity (a line of length 0 ...) shows nothing in the drawing.
Text UndrawnNote(const UndrawnCounts &counts);

// The questions OK asks first, each in a message box whose safe answer, "No", is the
// default. The lines are broken by hand at phrase ends, so that no font and no width of
// the message box breaks a word.
// `count` block references: it names the count and says that they are deleted and not drawn
// again.
Text BlockReferenceQuestion(int32_t count);
// `count` texts with characters that could not be decoded: it names the count and says
// that they are written back with "?" in their place; with `looksLikeUtf8` also that the
// file looks like UTF-8 without a byte-order mark, which the tool does not read as such.
Text UndecodableTextQuestion(int32_t count, bool looksLikeUtf8);
// `count` texts with characters that the written file (Shift-JIS, the system's code page)
// cannot hold: it names the count, says that a file read as UTF-16 is written back in
// Shift-JIS all the same, and that those characters are written back as "?".
Text UnrepresentableTextQuestion(int32_t count);

// The message after a held Esc key stopped the write-back: nothing in the drawing changes.
inline constexpr char16_t kStoppedMessage[] = u"書き戻しを Esc キーで中止しました。\n\n"
                                              u"図面は何も変更されません。";

// What OK will do, for the status line: "補正する文字: N 個（文字 M 個中）" with N the texts
// the pass would change (`changed`) and M the texts it looks at (`texts`: any text may be
// cut, so N never exceeds M), or kStatusNothingToCorrect when it would change none.
inline constexpr char16_t kStatusNothingToCorrect[] = u"補正する文字はありません";
Text CorrectionStatus(const PassCounts &counts);

// The message for a command file that could not be written: the file, the system's
// `reason`, and that nothing in the drawing changed.
Text WriteFailureMessage(TextView file, TextView reason);

// The message for a window that could not be created: the failed `step` (the system call),
// the system's `reason` and its error `code`, and that the exchange file stays as the host
// wrote it.
Text WindowFailureMessage(TextView step, TextView reason, uint32_t code);

// How the close sequence ended.
struct CloseOutcome {
    // The command file replaced the exchange file (false after Cancel, and on OK when there
    // was nothing read to write back or the write failed).
    bool written = false;
    // Why OK could not write, as WriteFailureMessage words it; empty when nothing failed.
    Text failure;
    // A held Esc key stopped the write-back: the file was written without "hd" and without
    // any entity, so the host changes nothing (kStoppedMessage says so).
    bool stopped = false;
};

// The tool's session: what the window holds between its show and close handlers.
class ToolSession {
  public:
    // `exePath`: the full path of the running executable.
    explicit ToolSession(TextView exePath);

    // The show sequence: settings loaded, a fresh model read from ToolDir + JWC_TEMP.TXT,
    // the writer reset. Returns the status line to show at start-up: empty, or a neutral
    // warning (unreadable exchange file; block references that are not written back).
    Text Show();

    // The status line while the window is open, for the options as they stand now: the
    // start-up warning of Show() when there is one (it matters more), else what OK will
    // correct (CorrectionStatus of the pass's dry run); then, after "／", the UndrawnNote
    // when OK leaves entities out. Empty without a model.
    Text StatusLine(const PassOptions &options) const;
    // Every status line the window may show while it is open: StatusLine for each setting of
    // the options, so that the window can be made wide enough for the widest at once.
    std::vector<Text> StatusLines() const;

    // The settings loaded by Show(); the window places itself and ticks the options.
    const WindowSettings &Settings() const { return settings_; }
    // True when Show() found and read the exchange file, and some line of it was an
    // exchange-file line (a file of another format is as good as none: OK writes nothing).
    bool ExchangeFileLoaded() const { return loaded_; }
    // Block references in the selection that OK would delete for good: 0 when there are none
    // or nothing was read (OK then writes nothing).
    int32_t BlockReferencesAtRisk() const;
    // Texts and dimension texts that OK would write back with "?" where the file held bytes
    // that could not be decoded (TReadReport): 0 when there are none or nothing was read.
    int32_t UndecodableTextsAtRisk() const;
    // Texts and dimension texts that OK would write back with "?" in the place of characters
    // the written file cannot hold (TReadReport; none of UndecodableTextsAtRisk): 0 when there
    // are none or nothing was read.
    int32_t UnrepresentableTextsAtRisk() const;
    // The entities OK would not draw again because the host cannot draw them
    // (CountUndrawn, decided at Show): all zero when nothing was read.
    const UndrawnCounts &UndrawnAtRisk() const { return undrawn_; }
    // The questions OK must ask, in turn, before it may write: the texts that could not be
    // decoded first (the whole file may have been misread), then the texts that would get
    // "?", then the block references. Empty when OK loses nothing, or writes nothing.
    std::vector<Text> OkQuestions() const;
    // The model while the window is open (null before Show and after Close).
    TJGdata *Model() { return JG.get(); }

    // The close sequence. `ok`: the window was closed with OK. `current`: the window's
    // position and options at this moment. On OK with a loaded exchange file the pass runs
    // and the command file is written over the exchange file; on OK the settings are
    // saved unless that write failed (the outcome then says why). The model is freed in
    // every case and `status` is emptied.
    CloseOutcome Close(bool ok, const WindowSettings &current, const StatusSink &status);

    Text ToolDir;  // folder of the executable, trailing separator included
    Text DatFile;  // the executable's path with ".dat" in place of its extension
    Text TempFile; // ToolDir + "JWC_TEMP.TXT"

  private:
    std::unique_ptr<TJGdata> JG;
    WindowSettings settings_;
    bool loaded_ = false;
    Text warning_;          // the start-up warning of Show(), if any
    UndrawnCounts undrawn_; // what OK would not draw again, counted at Show()
};

} // namespace k207
