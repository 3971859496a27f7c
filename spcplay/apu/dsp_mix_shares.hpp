#pragma once

// The voices' shares added into the mixing sums of a run of samples, twice: in plain C++ for
// every processor, and with SSE2 where the processor has it. The player takes the SSE2 one
// there; the tests hold the two to the same results.
//
// All the voices go into the sums at once, sample after sample, so that the sums stay in
// registers while each voice's share is added in turn, saturating as the chip adds them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "apu/dsp_arithmetic.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvalen::spcplay::apu::mix_shares {

// A voice that ran: what it is heard at in each sample, its left and right volumes then, and
// whether it goes into the echo sums too. Its share of a sum is (heard[i] * volume[i]) >> 6.
struct Voice {
    const std::int16_t* heard;
    std::array<const std::int16_t*, 2> volumes;
    bool echo;
};

// Main left, main right, echo left, echo right.
using Sums = std::array<std::int16_t*, 4>;

// The shares of voices[0] to voices[voiceCount - 1], in that order, added into the sums for
// samples `from` to below `count`, each addition saturating at 16 bits.
inline void addScalar(const Sums& sums, const Voice* voices, std::size_t voiceCount,
                      std::size_t count, std::size_t from = 0) {
    using dsp_arithmetic::clamp16;
    for (std::size_t i = from; i < count; ++i) {
        std::array<int, 4> sum = {sums[0][i], sums[1][i], sums[2][i], sums[3][i]};
        for (std::size_t k = 0; k < voiceCount; ++k) {
            const Voice& voice = voices[k];
            for (std::size_t c = 0; c < 2; ++c) {
                const int share = (voice.heard[i] * voice.volumes[c][i]) >> 6;
                sum[c] = clamp16(sum[c] + share);
                if (voice.echo) sum[c + 2] = clamp16(sum[c + 2] + share);
            }
        }
        for (std::size_t c = 0; c < 4; ++c) sums[c][i] = static_cast<std::int16_t>(sum[c]);
    }
}

#if defined(__SSE2__)
inline constexpr bool kMixesWithSse2 = true;

inline void addSse2(const Sums& sums, const Voice* voices, std::size_t voiceCount,
                    std::size_t count) {
    const auto load = [](const std::int16_t* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    std::size_t i = 0;
    // Eight samples at once: the products in 32 bits, cut, and packed back (they fit).
    for (; i + 8 <= count; i += 8) {
        __m128i sum[4];
        for (std::size_t c = 0; c < 4; ++c) sum[c] = load(sums[c] + i);
        for (std::size_t k = 0; k < voiceCount; ++k) {
            const Voice& voice = voices[k];
            const __m128i h = load(voice.heard + i);
            for (std::size_t c = 0; c < 2; ++c) {
                const __m128i v = load(voice.volumes[c] + i);
                const __m128i low = _mm_mullo_epi16(h, v);
                const __m128i high = _mm_mulhi_epi16(h, v);
                const __m128i share =
                    _mm_packs_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 6),
                                    _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 6));
                sum[c] = _mm_adds_epi16(sum[c], share);
                if (voice.echo) sum[c + 2] = _mm_adds_epi16(sum[c + 2], share);
            }
        }
        for (std::size_t c = 0; c < 4; ++c) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums[c] + i), sum[c]);
        }
    }
    addScalar(sums, voices, voiceCount, count, i);
}
#else
inline constexpr bool kMixesWithSse2 = false;
#endif

// The one the player takes.
inline void add(const Sums& sums, const Voice* voices, std::size_t voiceCount, std::size_t count) {
#if defined(__SSE2__)
    addSse2(sums, voices, voiceCount, count);
#else
    addScalar(sums, voices, voiceCount, count);
#endif
}

}  // namespace corvalen::spcplay::apu::mix_shares
