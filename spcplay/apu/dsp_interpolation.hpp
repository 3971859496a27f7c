#pragma once

// The voices' four-point Gaussian interpolation, twice: in plain C++ for every processor, and
// with SSE2 where the processor has it. The player takes the SSE2 one there; the tests hold the
// two to the same results, so a build that has only the plain one plays the same.

#include <cstddef>
#include <cstdint>

#include "apu/dsp_arithmetic.hpp"
#include "apu/gaussian_table.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(_MSC_VER)
#define DSP_INTERPOLATION_INLINE __forceinline
#else
#define DSP_INTERPOLATION_INLINE [[gnu::always_inline]] inline
#endif

namespace corvalen::spcplay::apu::voice_work {

// The four samples from `oldest` on, oldest to newest, weighed with row `row` of the Gaussian
// weights: the first three terms wrap at 16 bits, the last one saturates.
DSP_INTERPOLATION_INLINE int interpolateAtScalar(const std::int16_t* oldest, int row) {
    using dsp_arithmetic::wrap16;
    const auto& w = kGaussWeights[static_cast<std::size_t>(row)];
    int out = (w[0] * oldest[0]) >> 10;
    out += (w[1] * oldest[1]) >> 10;
    out += (w[2] * oldest[2]) >> 10;
    out = wrap16(out);
    out += (w[3] * oldest[3]) >> 10;
    return dsp_arithmetic::clamp16(out) >> 1;
}

#if defined(__SSE2__)
inline constexpr bool kInterpolatesWithSse2 = true;

DSP_INTERPOLATION_INLINE int interpolateAtSse2(const std::int16_t* oldest, int row) {
    using dsp_arithmetic::wrap16;
    const auto& w = kGaussWeights[static_cast<std::size_t>(row)];
    // The four products at once, each in 32 bits (a sample and a zero times a weight and a
    // zero), each then cut to whole units as the chip cuts it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(oldest));
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.data()));
    const __m128i terms = _mm_srai_epi32(
        _mm_madd_epi16(_mm_unpacklo_epi16(samples, zero), _mm_unpacklo_epi16(weights, zero)), 10);
    const __m128i pairs = _mm_add_epi32(terms, _mm_srli_si128(terms, 4));
    const int firstThree = _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_srli_si128(terms, 8)));
    const int out = wrap16(firstThree) + _mm_cvtsi128_si32(_mm_srli_si128(terms, 12));
    return dsp_arithmetic::clamp16(out) >> 1;
}
#else
inline constexpr bool kInterpolatesWithSse2 = false;
#endif

// The one the player takes.
DSP_INTERPOLATION_INLINE int interpolateAt(const std::int16_t* oldest, int row) {
#if defined(__SSE2__)
    return interpolateAtSse2(oldest, row);
#else
    return interpolateAtScalar(oldest, row);
#endif
}

}  // namespace corvalen::spcplay::apu::voice_work
