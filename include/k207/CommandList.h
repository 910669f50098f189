// The queued host command lines. They are kept as one contiguous buffer of generalized
// UTF-8 (a lone surrogate is stored as its own three-byte form, so every UTF-16 line
// comes back exactly), each line followed by CR LF, so that millions of lines cost no
// allocation each and the output file is written from the buffer as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/Text.h>

namespace k207 {

class CommandList {
  public:
    // The array length as the model sees it: 0, then 1000, 2000, ... (grown by Store). Not
    // the number of lines: loop over t_MemN (or Count()), never over size().
    int32_t size() const { return length_; }
    // Line `i` as UTF-16; empty for an index that holds no line.
    Text operator[](int32_t i) const;
    // Number of lines stored.
    int32_t Count() const { return count_; }

    // Stores `line` at index `index` as the new last line: lines at and after `index` are
    // dropped first, and missing lines before it are stored empty. Grows the length by
    // the 1000-block rule for a count of index + 1. CR and LF inside the line are dropped,
    // so that one stored line is always one line of the file.
    void Store(int32_t index, std::u16string_view line);
    // The same for a line given as generalized UTF-8 (plain ASCII in the common case, never
    // holding CR or LF); `loneSurrogates` tells that it holds the three-byte form of a lone
    // surrogate.
    void StoreBytes(int32_t index, std::string_view bytes, bool loneSurrogates = false);
    // The same for one line made of an ASCII `head` followed by the UTF-16 `tail`, without
    // building the joined line first.
    void StoreJoined(int32_t index, std::string_view head, std::u16string_view tail);

    // Makes room for `bytes` more bytes in `lines` more lines, so that a long run of stores
    // does not copy the buffer as it grows. Changes nothing that can be seen.
    void Reserve(std::size_t bytes, std::size_t lines);

    // Takes over the memory of `storage` (not its content) for the lines to come, when no
    // line is stored and it is larger than what the list holds: a buffer whose pages are
    // already in use costs no fresh memory. Changes nothing that can be seen.
    void Adopt(std::string &&storage);

    // Drops the lines from index `count` on; the length stays.
    void Truncate(int32_t count);
    // Drops every line and releases the storage; the length becomes 0.
    void Release();

    // The first `count` lines (at most Count()) as stored, each followed by CR LF.
    std::string_view Bytes(int32_t count) const;
    // True when some stored line holds a lone surrogate (its UTF-8 form needs mending).
    bool HasLoneSurrogates() const { return loneSurrogates_; }

  private:
    // The start of every 64th line is kept; any other line is found from the mark before it,
    // so the list holds no index of its own per line.
    static constexpr int32_t kMarkShift = 6;
    // Byte offset of the start of line `i`, 0 <= i <= Count().
    std::size_t LineStart(int32_t i) const;
    // Makes `index` (below 0: 0) the index of the next line: drops the lines from it on, or
    // adds empty lines up to it.
    void MoveEndTo(int32_t index);
    // Room for `n` more bytes after the lines, where the next line is written.
    char *Room(std::size_t n) {
        if (bytes_.size() - used_ < n) {
            Grow(n);
        }
        return bytes_.data() + used_;
    }
    void Grow(std::size_t n);
    // The line written at Room ends at `end`: CR LF, and the count, mark and length.
    void Finish(char *end);

    std::string bytes_;              // the lines, then room: its size is all that may be written
    std::size_t used_ = 0;           // the bytes of the lines
    std::vector<std::size_t> marks_; // marks_[j]: start of line (j + 1) x 64
    int32_t count_ = 0;
    int32_t length_ = 0;
    bool loneSurrogates_ = false;
};

} // namespace k207
