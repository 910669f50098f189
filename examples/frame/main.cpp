// k207-frame: an example external transformation. The host writes the selection into
// JWC_TEMP.TXT beside the executable and starts it; this draws a frame around the
// selection. A path argument names another exchange file (for trying it out).
#include <cstdio>
#include <filesystem>

#include "frame/Frame.h"

int main(int argc, char **argv) {
    std::filesystem::path file;
    if (argc > 1) {
        file = argv[1];
    } else {
        file = std::filesystem::absolute(argv[0]).parent_path() / "JWC_TEMP.TXT";
    }
    if (!frame::FrameExchangeFile(file.u16string(), 0.05)) {
        std::fprintf(stderr, "k207-frame: nothing framed in %s\n", file.string().c_str());
        return 1;
    }
    return 0;
}
