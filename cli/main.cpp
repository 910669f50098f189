// k207-batch (placeholder until the batch command lands).
#include <cstdio>

int main() {
    std::fputs("k207-batch: not built yet\n", stderr);
    return 2;
}
