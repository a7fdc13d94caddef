#pragma once

// GCC or clang on x86-64: loops with SSE2 (always there) are built, and so are the drawing loops that move
// 256 bits at a time, each function aimed at AVX2; whether those may run is the processor's answer, asked
// once.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZQ_WIDE_VECTORS 1
#endif

[[nodiscard]] bool HasWideVectors();
