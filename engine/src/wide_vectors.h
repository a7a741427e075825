#pragma once
// Four doubles at a time where the processor has AVX2 (x86-64 with GCC or Clang): the
// loops over the solutes that take two at a time with SSE2 take four at a time first.
// Every lane does what the two-lane code does, operation by operation, so that the values
// are the same; the code compiled for AVX2 runs only where the processor reports it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DREV_WIDE_VECTORS 1
#include <immintrin.h>

namespace drev::engine::wide {

// Whether the processor runs AVX2, asked once.
inline bool available() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

}  // namespace drev::engine::wide
#else
#define DREV_WIDE_VECTORS 0
#endif
