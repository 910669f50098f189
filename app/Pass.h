// The spacing-zeroing pass over the stored texts, and the write-back that queues the corrected
// copy of the host's selection.
#pragma once

#include <cstdint>
#include <functional>

#include "app/Options.h"
#include <k207/JwwGaibu.h>
#include <k207/MyFunc.h>

namespace k207 {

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
// width and height from character kind 1 and a zero spacing (with `options.negativeOnly`, only
// where the spacing is not positive); any text of exactly 255 units is cut to at most 255
// display columns without splitting a surrogate pair. Returns what it changed.
PassCounts ZeroTextSpacing(TJGdata &jg, const PassOptions &options);
// What ZeroTextSpacing would change, without changing anything (the same decisions).
PassCounts CountTextCorrections(const TJGdata &jg, const PassOptions &options);

// The entities OK does not draw again because the host cannot draw them: the ones the
// entity commands refuse (a line of length 0, a circle of radius 0, a solid whose corners
// coincide, a text of blanks only ...), by group of kinds. Block references are not among
// them: they are never written back at all (EntBlkN).
struct UndrawnCounts {
    int32_t lines = 0;      // lines, polyline lines included
    int32_t circles = 0;    // circles
    int32_t arcs = 0;       // arcs
    int32_t texts = 0;      // texts
    int32_t dimensions = 0; // dimensions, their line and their text together
    int32_t solids = 0;     // solids of every form
    int32_t Total() const { return lines + circles + arcs + texts + dimensions + solids; }
    bool operator==(const UndrawnCounts &) const = default;
};

// Counts what the re-emission of `jg` would refuse, entry by entry of the drawing order, by
// the entity commands' own rules (detail::NotWrittenBack), each text as the pass leaves it
// (a text it cuts is judged cut). The same before and after ZeroTextSpacing.
UndrawnCounts CountUndrawn(const TJGdata &jg);

// How the write-back runs: what the pass corrects, and in what order the entities are
// drawn again.
struct WriteBackOptions {
    PassOptions pass; // the window's options
    // The lines of each polyline as one block after the rest (S_EntAllp) instead of every
    // entity in drawing order (S_EntAll): k207-batch's --group-polylines. It changes what the
    // host receives, not what is corrected, and the window never offers it, so it is none of
    // kPassOptions and the settings file does not keep it.
    bool groupPolylines = false;
};

// What QueueWriteBack did.
struct WriteBackResult {
    PassCounts texts;      // what the pass changed
    UndrawnCounts undrawn; // what the host will not get back, as CountUndrawn counts it
    bool complete = false; // false when a held Esc stopped the re-emission and emptied the list
};

// Repaints the status line at once; may be empty.
using StatusSink = std::function<void(TextView)>;

// The OK branch of the close sequence up to the file, in this order: kStatusZeroing to
// `status`, the pass (ZeroTextSpacing with `options.pass`), the count of what will not be
// drawn again (CountUndrawn), "hd", every stored entity
// again (S_EntAll, or S_EntAllp with `options.groupPolylines`), kStatusWriting to `status`,
// then the host's layer group and layer. `jg` must have been read and reset with S_Init;
// the caller then writes the list with SaveTempFile. `status` may be empty.
WriteBackResult QueueWriteBack(TJGdata &jg, const WriteBackOptions &options,
                               const StatusSink &status);

} // namespace k207
