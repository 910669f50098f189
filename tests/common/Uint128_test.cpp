// The 128-bit integers in two halves: the portable product against the fast path this build
// selected (the compiler's own 128-bit type where it has one), and the operations the
// number writer's tables are built with.
#include "common/Uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace k207::detail {
namespace {

constexpr uint64_t kOnes = ~uint64_t{0};

// Compile-time checks of the table operations, on values whose results are known.
static_assert(MultiplyPortable(kOnes, kOnes) == Uint128{kOnes - 1, 1}); // (2^64-1)^2
static_assert((Uint128{1} << 127 >> 127) == Uint128{1});
static_assert((Uint128{1, 0} - Uint128{1}) == Uint128{0, kOnes}); // the borrow
static_assert((Uint128{0, kOnes} + Uint128{1}) == Uint128{1, 0}); // the carry
static_assert(Uint128{1, 0} > Uint128{0, kOnes});
static_assert((Uint128{1} << 95) / Uint128{1000000000000} == Uint128{39614081257132168});
static_assert(Uint128{kOnes, kOnes} / Uint128{kOnes, kOnes} == Uint128{1});
static_assert(BitWidth(Uint128{0}) == 0 && BitWidth(Uint128{1, 0}) == 65);

TEST(Uint128, PortableProductEqualsTheFastOne) {
    struct Case {
        uint64_t a, b;
    };
    const Case edges[] = {
        {0, 0},
        {kOnes, kOnes},
        {kOnes, 1},
        {uint64_t{1} << 63, 2},
        {0xFFFFFFFF, 0xFFFFFFFF}, // the largest 32-bit partial product
        {0x8000000080000000, 0xFFFFFFFF00000001},
    };
    for (const Case &c : edges) {
        SCOPED_TRACE(::testing::Message() << c.a << " x " << c.b);
        EXPECT_EQ(MultiplyPortable(c.a, c.b), Multiply(c.a, c.b));
        EXPECT_EQ(MultiplyHigh(c.a, c.b), Multiply(c.a, c.b).high);
        EXPECT_EQ(Multiply(c.a, c.b).low, c.a * c.b);
    }
    std::mt19937_64 rng(1);
    int differences = 0;
    for (int k = 0; k < 1000000; ++k) {
        // Some operands short, so that partial products of every size occur.
        const uint64_t a = rng() >> (rng() % 64);
        const uint64_t b = rng() >> (rng() % 64);
        if (MultiplyPortable(a, b) != Multiply(a, b) || MultiplyHigh(a, b) != Multiply(a, b).high) {
            ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
}

} // namespace
} // namespace k207::detail
