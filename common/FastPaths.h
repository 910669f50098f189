// The fast paths that depend on the compiler or the processor. Each is selected by a feature
// test and has a plain C++ path beside it that gives the same bits, so the library builds
// with any conforming compiler and no result depends on which path ran. Defining
// K207_PORTABLE (the CMake option of that name) turns every one of them off, so that the
// plain paths are built and tested on this machine too.
#pragma once

#include <bit>
#include <cfloat>

#if !defined(K207_PORTABLE)

// The 128-bit product of two 64-bit integers: the compiler's own 128-bit type (GCC and Clang
// on 64-bit targets), or the intrinsic for its high half (Microsoft's compiler on x64).
#if defined(__SIZEOF_INT128__)
#define K207_HAVE_INT128 1
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_AMD64)) && !defined(_M_ARM64EC)
#define K207_HAVE_UMULH 1
#endif

// SSE2 on x86-64, where every processor has it: GCC and Clang say so with __SSE2__,
// Microsoft's compiler only by the target (_M_X64).
#if (defined(__SSE2__) && defined(__x86_64__)) ||                                                  \
    ((defined(_M_X64) || defined(_M_AMD64)) && !defined(_M_ARM64EC))
#define K207_HAVE_SSE2 1
#endif

// Double arithmetic evaluated in double precision (SSE2, and not the x87 unit's extended
// registers): one operation on exact operands is then correctly rounded, which the number
// reader's short paths rely on.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
#define K207_HAVE_DOUBLE_EVALUATION 1
#endif

// Inlining hints for the per-number and per-token code.
#if defined(__GNUC__) || defined(__clang__)
#define K207_ALWAYS_INLINE [[gnu::always_inline]] inline
#define K207_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define K207_ALWAYS_INLINE __forceinline
#define K207_NOINLINE __declspec(noinline)
#endif

#endif // !K207_PORTABLE

#if !defined(K207_ALWAYS_INLINE)
#define K207_ALWAYS_INLINE inline
#define K207_NOINLINE
#endif

namespace k207::detail {

// Eight bytes moved or scanned as one 64-bit word whose lowest byte is the first in memory.
#if !defined(K207_PORTABLE)
inline constexpr bool kLittleEndianWords = std::endian::native == std::endian::little;
#else
inline constexpr bool kLittleEndianWords = false;
#endif

} // namespace k207::detail
