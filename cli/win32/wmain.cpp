// k207-batch entry point on Windows: wide arguments, so that Japanese paths survive
// whatever the console's code page. Output bytes (UTF-8) go out unchanged.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <k207/ToolFolder.h>

#include "cli/Batch.h"

int wmain(int argc, wchar_t **argv) {
    // No CR LF translation: the JSON and the messages are written byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return k207::BatchMain(k207::ArgsText(argc, argv));
}
