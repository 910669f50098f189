// k207-frame: an example external transformation. The host writes the selection into
// JWC_TEMP.TXT beside the executable and starts it; this draws a frame around the
// selection. A path argument names another exchange file (for trying it out).
#include <cstdio>
#include <vector>

#include <k207/ToolFolder.h>

#include "frame/Frame.h"

int main(int argc, char **argv) {
    // The host starts the tool without arguments, in a working folder of its own choosing:
    // the exchange file is found beside the executable.
    const std::vector<k207::Text> args = k207::ArgsText(argc, argv);
    const k207::Text file = args.empty() ? k207::ToolDir() + k207::kExchangeFileName : args[0];
    if (!frame::FrameExchangeFile(file, 0.05)) {
        (void)std::fputs("k207-frame: nothing framed: the exchange file could not be read or "
                         "written, or its selection is empty\n",
                         stderr);
        return 1;
    }
    return 0;
}
