// k207_gen: writes a large, realistic exchange file for the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ExchangeGen.h"

namespace {

// Turns the command line into generator options, builds the whole exchange file in memory as one
// string and writes it with a single call. Options are applied from left to right, so a repeated
// one overrides the earlier. The output is opened only after the arguments have passed and the
// bytes exist, so a bad option leaves an existing file alone. The exit status is 0 when done, 1 on
// a file error and 2 on bad arguments.
constexpr char kUsage[] =
    "usage: k207_gen [--entities N] [--seed S] [--sjis] [--polylines-only] -o FILE\n"
    "Writes an exchange file of N entities (default 1000000) in UTF-8 with a byte-order\n"
    "mark, or in Shift-JIS (code page 932) with --sjis. The same seed gives the same bytes.\n";

bool ParseCount(const char *s, std::uint64_t &v) {
    char *end = nullptr;
    v = std::strtoull(s, &end, 10);
    return end != s && *end == '\0';
}

} // namespace

int main(int argc, char **argv) {
    k207::bench::GenOptions o;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last matches no branch below, so it ends in the
        // usage text and status 2.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--entities") == 0 && hasValue) {
            if (!ParseCount(argv[++i], o.entities)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            if (!ParseCount(argv[++i], o.seed)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sjis") == 0) {
            o.encoding = k207::bench::GenEncoding::ShiftJis;
        } else if (std::strcmp(argv[i], "--polylines-only") == 0) {
            o.polylinesOnly = true;
        } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
            path = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string bytes = k207::bench::GenerateExchange(o);
    std::FILE *f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::perror(path);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !ok) {
        std::perror(path);
        return 1;
    }
    return 0;
}
