// The tool's whole pass on arbitrary bytes: read the exchange file, zero the text spacing,
// queue the write-back, write the command file, then read that file back and pass it
// again, twice. The entity lines must come back unchanged but for two inherent changes
// (fuzz/PassChanges.h), and from the second output on every line: what the command file
// says is exactly what the reader takes from it. The last input byte picks the option and
// the polyline grouping.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Pass.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PassChanges.h"
#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace {

using namespace k207;

// The command lines of an output after "hd", without the closing "lg"/"ly" lines that
// restore the host's current layer (a re-read model knows only the first layer that the
// command file names, so these may differ).
std::string_view Body(std::string_view out) {
    if (out.substr(0, 3) == "\xEF\xBB\xBF") {
        out.remove_prefix(3);
    }
    if (out.substr(0, 4) == "hd\r\n") {
        out.remove_prefix(4);
    }
    while (!out.empty()) {
        const std::size_t prev = out.size() >= 3 ? out.rfind("\r\n", out.size() - 3) : out.npos;
        const std::size_t lastStart = prev == out.npos ? 0 : prev + 2;
        const std::string_view last = out.substr(lastStart);
        if (last.substr(0, 2) != "lg" && last.substr(0, 2) != "ly") {
            break;
        }
        out.remove_suffix(last.size());
    }
    return out;
}

// True for the attribute commands (layers, colour, line type, width, character kind and
// font, "cc" code, point colour, attribute bits).
bool IsAttributeLine(std::string_view line) {
    static const std::string_view kKeys[] = {"lg", "ly", "lc", "lt", "lw", "cn", "cc", "pn"};
    for (std::string_view k : kKeys) {
        if (line.substr(0, 2) == k) {
            return true;
        }
    }
    return line.substr(0, 1) == "z";
}

// The entity lines of an output's body. An entity that the writer refuses (degenerate
// geometry) may leave the attribute lines queued for it, or an empty polyline block;
// reading those back changes the state that later entities start from, so the attribute
// lines are compared only from the second pass on, where the output has reached its
// fixed point.
std::string EntityLines(std::string_view out) {
    std::string kept;
    out = Body(out);
    while (!out.empty()) {
        const std::size_t eol = out.find("\r\n");
        const std::string_view line = out.substr(0, eol == out.npos ? out.size() : eol + 2);
        if (!IsAttributeLine(line)) {
            kept.append(line);
        }
        out.remove_prefix(line.size());
    }
    // A polyline whose every line is degenerate is written as an empty "pl" ... "#" block,
    // which reads back as nothing.
    for (std::size_t at;
         (at = kept.find("pl\r\n#\r\n")) != kept.npos && (at == 0 || kept[at - 1] == '\n');) {
        kept.erase(at, 7);
    }
    return kept;
}

// The command lines of `body` without its font lines ("cn$" and cn"$).
std::string WithoutFontLines(std::string_view body) {
    std::string kept;
    while (!body.empty()) {
        const std::size_t eol = body.find("\r\n");
        const std::string_view line = body.substr(0, eol == body.npos ? body.size() : eol + 2);
        if (line.substr(0, 3) != "cn$" && line.substr(0, 4) != "cn\"$") {
            kept.append(line);
        }
        body.remove_prefix(line.size());
    }
    return kept;
}

// The end (one past its "#") of the polyline block that opens at was[i], or i when was[i]
// opens none.
std::size_t BlockEnd(const std::vector<std::string_view> &was, std::size_t i) {
    if (was[i] != "pl\r\n") {
        return i;
    }
    for (std::size_t k = i + 1; k < was.size(); ++k) {
        if (was[k] == "#\r\n") {
            return k + 1;
        }
    }
    return i;
}

// True when the line `now` is what the entity `before` becomes by the prediction `next`:
// the same key with the numbers predicted.
bool WrittenAs(std::string_view now, std::string_view before, const fuzz::NextWriting &next) {
    const fuzz::WrittenLine a = fuzz::ParseWritten(now), b = fuzz::ParseWritten(before);
    return next.kind == fuzz::NextWriting::kChanged && !a.hasText && !b.hasText && a.key == b.key &&
           a.n == next.n;
}

// True when the entity lines `lines1` of an output come back as `lines2` in the output of
// the pass run again on it, but for the inherent changes (fuzz/PassChanges.h): where an
// entity differs, the next pass must write what the writer's tests give on the rounded
// values of the record of `first` (the model the output was written from) that it came
// from, or, where the output is in the code page, the text cut after the code page. A
// polyline block all of whose lines are refused so is gone as a whole.
bool EntitiesComeBack(const std::string &lines1, const std::string &lines2, const TJGdata &first) {
    const std::vector<std::string_view> was = fuzz::EntityUnits(lines1);
    const std::vector<std::string_view> now = fuzz::EntityUnits(lines2);
    std::vector<fuzz::NextWriting> predicted(was.size());
    std::vector<bool> known(was.size(), false);
    const auto next = [&](std::size_t i) -> const fuzz::NextWriting & {
        if (!known[i]) {
            predicted[i] = fuzz::NextPassWrites(was[i], first);
            known[i] = true;
        }
        return predicted[i];
    };
    const auto same = [&](std::size_t i, std::size_t j) {
        return j < now.size() && was[i] == now[j];
    };
    std::size_t i = 0, j = 0;
    while (i < was.size()) {
        if (const std::size_t end = BlockEnd(was, i); end != i) {
            bool kept = true; // the block as it was, or a line of it not refused
            for (std::size_t k = i; k < end && kept; ++k) {
                kept = same(k, j + (k - i));
            }
            for (std::size_t k = i + 1; k + 1 < end && !kept; ++k) {
                kept = next(k).kind != fuzz::NextWriting::kRefused;
            }
            if (!kept) {
                i = end;
                continue;
            }
        }
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        const fuzz::NextWriting &n = next(i);
        if (n.kind == fuzz::NextWriting::kRefused) {
            ++i;
            continue;
        }
        if (j < now.size() &&
            (WrittenAs(now[j], was[i], n) ||
             (!first.MojiCode && fuzz::CutAfterCodePage(was[i], now[j], first)))) {
            ++i;
            ++j;
            continue;
        }
        std::fprintf(stderr,
                     "the first output's entity %zu of %zu (%s) %s the second's %zu of %zu\n", i,
                     was.size(),
                     n.kind == fuzz::NextWriting::kUnexplained ? "written from no record"
                     : n.kind == fuzz::NextWriting::kSame      ? "unchanged by rounding"
                                                               : "changed by rounding",
                     j < now.size() ? "does not come back as" : "is missing after", j, now.size());
        std::fprintf(stderr, "%.*s", static_cast<int>(was[i].size()), was[i].data());
        return false;
    }
    if (j != now.size()) {
        std::fprintf(stderr, "the second output has %zu entities more\n", now.size() - j);
        return false;
    }
    return true;
}

// Reads `in`, runs the pass and writes the command file `out`; returns its bytes.
std::string Pass(std::string_view in, std::string_view out, const WriteBackOptions &options,
                 TJGdata &jg) {
    if (!jg.OpenTempFile(fuzz::ScratchPath(in))) {
        fuzz::Fail("an existing file was not read");
    }
    jg.S_Init();
    QueueWriteBack(jg, options, StatusSink());
    if (!jg.SaveTempFile(fuzz::ScratchPath(out))) {
        fuzz::Fail("the command file was not written");
    }
    return fuzz::ReadScratch(out);
}

// EntN and the count of every kind.
struct Counts {
    std::vector<int32_t> n;
    explicit Counts(const TJGdata &g) : n{g.EntN} {
        ForEachEntityKind([&](auto kind) { n.push_back(g.*kind.count); });
    }
    bool operator==(const Counts &o) const { return n == o.n; }
};

std::string OutName(int n) {
    return "out" + std::to_string(n) + ".txt";
}

// The checks from output n + 1 on, the output of reading output n into `readN`, whose
// entity lines are output n's: reading it gives the same entities, and the command file
// reads back as it was written, output n + 2 being output n + 1 (after "hd" and without
// the closing layer lines).
void SettlesFrom(int n, const TJGdata &readN, const std::string &outN1,
                 const WriteBackOptions &options) {
    TJGdata next;
    const std::string outN2 = Pass(OutName(n + 1), OutName(n + 2), options, next);
    if (!(Counts(readN) == Counts(next))) {
        fuzz::Fail("entity counts differ between two readings of the same entities");
    }
    if (Body(outN1) == Body(outN2)) {
        return;
    }
    // A text whose font is "<>" or none is written with the host's current font, the first
    // font the file names. When output n + 1 names another first font than output n did (a
    // font line left before a refused entity is gone), such a text's font changes once more,
    // and then no more; nothing but font lines may change so.
    TJGdata after;
    const std::string outN3 = Pass(OutName(n + 2), OutName(n + 3), options, after);
    if (WithoutFontLines(Body(outN1)) != WithoutFontLines(Body(outN2)) ||
        Body(outN2) != Body(outN3)) {
        fuzz::Fail("the command file does not read back as it was written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static fuzz::ScratchCleanup cleanup;
    if (size == 0) {
        return 0;
    }
    WriteBackOptions options;
    options.pass.negativeOnly = (data[size - 1] & 1) != 0;
    options.groupPolylines = (data[size - 1] & 2) != 0;
    fuzz::WriteScratch("in.txt", data, size - 1);

    TJGdata first;
    const std::string out1 = Pass("in.txt", OutName(1), options, first);
    TJGdata second;
    const std::string out2 = Pass(OutName(1), OutName(2), options, second);
    const std::string lines1 = EntityLines(out1), lines2 = EntityLines(out2);
    if (lines1 == lines2) {
        SettlesFrom(1, second, out2, options);
        return 0;
    }
    if (!EntitiesComeBack(lines1, lines2, first)) {
        fuzz::Fail("the entity lines do not read back as they were written");
    }
    // The second output holds the first one's values rounded once and its texts cut once;
    // from there on nothing may change.
    TJGdata third;
    const std::string out3 = Pass(OutName(2), OutName(3), options, third);
    if (EntityLines(out3) != lines2) {
        fuzz::Fail("the entity lines changed on a second reading");
    }
    SettlesFrom(2, third, out3, options);
    return 0;
}
