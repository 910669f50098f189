// k207-batch entry point where arguments arrive as UTF-8 bytes (POSIX systems).
#include <k207/ToolFolder.h>

#include "cli/Batch.h"

int main(int argc, char **argv) {
    return k207::BatchMain(k207::ArgsText(argc, argv));
}
