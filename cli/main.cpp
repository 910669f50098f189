// k207-batch entry point where arguments arrive as UTF-8 bytes (POSIX systems).
#include <cstdio>
#include <string>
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
