// Which vector paths the rasterizers have. SSE2 belongs to every x86-64 processor; the AVX2 paths
// are compiled inside target regions (GCC on x86-64) and chosen at run time, so the program still
// runs on processors without AVX2.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(VORN_NO_SIMD)
#define VORN_RASTER_SSE2 1
#else
#define VORN_RASTER_SSE2 0
#endif

#if VORN_RASTER_SSE2 && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_RASTER_AVX2 1
// Functions defined between these two are compiled for AVX2; they may only run when
// RasterUseAvx2 is set. Inline helpers defined elsewhere are still inlined into them.
#define VORN_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VORN_AVX2_END _Pragma("GCC pop_options")
#else
#define VORN_RASTER_AVX2 0
#endif

// True when the processor and the system support AVX2 and this build has the AVX2 paths.
bool RasterAvx2Available();

// Whether the rasterizers take their AVX2 paths: set at start from RasterAvx2Available; tests
// switch it off to run the SSE2 paths against the same expectations.
extern bool RasterUseAvx2;

// A vector constant of eight equal 32-bit lanes, kept in writable memory on purpose: the compiler
// then takes it as a memory operand, where it builds a constant vector of equal lanes from an
// integer register (three instructions) wherever one is needed again.
struct alignas(32) RasterLaneConstant {
    int32_t lanes[8];
};
template <int32_t V>
inline RasterLaneConstant kRasterSplat{{V, V, V, V, V, V, V, V}};

#if VORN_RASTER_AVX2
#include <immintrin.h>

VORN_AVX2_BEGIN
namespace avx2 {
template <int32_t V>
inline __m256i Splat() {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(kRasterSplat<V>.lanes));
}
}  // namespace avx2
VORN_AVX2_END
#endif
