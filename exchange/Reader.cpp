// Reading the exchange file (placeholder until the reader lands).
#include "exchange/JwwGaibu.h"

namespace k207 {

bool TJGdata::OpenTempFile(TextView fn) {
    MojiCode = false;
    (void)fn;
    return false;
}

void TJGdata::ReadTempLine(TextView line) { (void)line; }

} // namespace k207
