/*
 * Runs vzeroupper only where a run-time check, made once, finds AVX; other architectures get an
 * empty function.
 */
#include "numeric/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// The attribute permits AVX in this function alone.
__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

bool HasAvx()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

} // namespace

void ClearUpperVectorState()
{
    if (HasAvx())
        ZeroUpper();
}
#else
void ClearUpperVectorState() {}
#endif
