/*
 * Keeps the processor's AVX2 answer; without wide loops built, it is false.
 */
#include "render/WideVectors.h"

bool HasWideVectors()
{
#if defined(ZQ_WIDE_VECTORS)
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
#else
    return false;
#endif
}
