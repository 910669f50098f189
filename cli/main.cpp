// k207-batch entry point where arguments arrive as UTF-8 bytes (POSIX systems).
#include <vector>

#include "cli/Batch.h"
#include "platform/TextFile.h"

int main(int argc, char **argv) {
    std::vector<k207::Text> args;
    for (int i = 1; i < argc; ++i) {
        k207::Text arg;
        k207::platform::DecodeAppend(argv[i], k207::platform::TextEncoding::Utf8, arg);
        args.push_back(std::move(arg));
    }
    return k207::BatchMain(args);
}
