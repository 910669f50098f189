// Large, realistic exchange files for the benchmarks: a mix of entities like a real drawing
// (lines, many of them in polylines, circles and arcs, free-size and standard texts with
// Japanese strings, solids, dimensions, points), attribute lines between them, and the
// header the host writes. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace k207::bench {

enum class GenEncoding { Utf8Bom, ShiftJis };

struct GenOptions {
    std::uint64_t entities = 1000000; // entity records the reader will store
    std::uint64_t seed = 1;
    GenEncoding encoding = GenEncoding::Utf8Bom;
    // Only polylines (of 3 to 8 lines each): for the polyline-grouping re-emission.
    bool polylinesOnly = false;
};

// The whole file, CR LF line ends; UTF-8 files begin with EF BB BF, Shift-JIS files have
// no mark.
std::string GenerateExchange(const GenOptions &options);

} // namespace k207::bench
