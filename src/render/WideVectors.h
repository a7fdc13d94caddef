#pragma once

// The drawing loops that move 256 bits at a time are built where the compiler can aim single functions at
// AVX2; whether they may run is the processor's answer, asked once.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZQ_WIDE_VECTORS 1
#endif

[[nodiscard]] bool HasWideVectors();
