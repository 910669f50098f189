// Built by the package test, which expects it to fail: a consumer of k207 sees <k207/...>
// only, not the library's internal headers beside its sources.
#include "platform/Process.h"

int main() {
    return 0;
}
