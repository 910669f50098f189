// k207-batch entry point on Windows: wide arguments, so that Japanese paths survive
// whatever the console's code page. Output bytes (UTF-8) go out unchanged.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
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
    return k207::BatchMain(args);
}
