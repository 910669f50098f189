// k207-batch entry point on Windows: wide arguments, so that Japanese paths survive
// whatever the console's code page. Output bytes (UTF-8) go out unchanged.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Batch.h"

int wmain(int argc, wchar_t **argv) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide strings");
    std::vector<k207::Text> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
    }
    // No CR LF translation: the JSON and the messages are written byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::string out;
    std::string err;
    // The model is never freed: a large drawing is millions of pieces of memory, which the
    // process gives back at once when it ends (it stays reachable from here until then).
    static k207::TJGdata *const model = new k207::TJGdata;
    const int status = k207::RunBatch(args, out, err, model);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    if (std::fflush(stdout) != 0 && status == k207::kBatchOk) {
        return k207::kBatchFileError; // the JSON did not reach its reader
    }
    return status;
}
