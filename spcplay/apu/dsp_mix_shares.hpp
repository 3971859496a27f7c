#pragma once

// The voices' shares added into the mixing sums of a run of samples, twice: in plain C++ for
// every processor, and with SSE2 where the processor has it. The player takes the SSE2 one
// there; the tests hold the two to the same results.

#include <cstddef>
#include <cstdint>

#include "apu/dsp_arithmetic.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvalen::spcplay::apu::mix_shares {

// The shares (heard[i] * volume[i]) >> 6 added to main[i] and, with `echo`, to echoed[i],
// saturating at 16 bits, for i from `from` to below `count`.
inline void addScalar(std::int16_t* main, std::int16_t* echoed, bool echo,
                      const std::int16_t* heard, const std::int16_t* volume, std::size_t count,
                      std::size_t from = 0) {
    using dsp_arithmetic::clamp16;
    for (std::size_t i = from; i < count; ++i) {
        const int share = (heard[i] * volume[i]) >> 6;
        main[i] = static_cast<std::int16_t>(clamp16(main[i] + share));
        if (echo) echoed[i] = static_cast<std::int16_t>(clamp16(echoed[i] + share));
    }
}

#if defined(__SSE2__)
inline constexpr bool kMixesWithSse2 = true;

inline void addSse2(std::int16_t* main, std::int16_t* echoed, bool echo, const std::int16_t* heard,
                    const std::int16_t* volume, std::size_t count) {
    std::size_t i = 0;
    // Eight samples at once: the products in 32 bits, cut, and packed back (they fit).
    for (; i + 8 <= count; i += 8) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heard + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(volume + i));
        const __m128i low = _mm_mullo_epi16(h, v);
        const __m128i high = _mm_mulhi_epi16(h, v);
        const __m128i share = _mm_packs_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 6),
                                              _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 6));
        auto* sum = reinterpret_cast<__m128i*>(main + i);
        _mm_storeu_si128(sum, _mm_adds_epi16(_mm_loadu_si128(sum), share));
        if (echo) {
            auto* echoSum = reinterpret_cast<__m128i*>(echoed + i);
            _mm_storeu_si128(echoSum, _mm_adds_epi16(_mm_loadu_si128(echoSum), share));
        }
    }
    addScalar(main, echoed, echo, heard, volume, count, i);
}
#else
inline constexpr bool kMixesWithSse2 = false;
#endif

// The one the player takes.
inline void add(std::int16_t* main, std::int16_t* echoed, bool echo, const std::int16_t* heard,
                const std::int16_t* volume, std::size_t count) {
#if defined(__SSE2__)
    addSse2(main, echoed, echo, heard, volume, count);
#else
    addScalar(main, echoed, echo, heard, volume, count);
#endif
}

}  // namespace corvalen::spcplay::apu::mix_shares
