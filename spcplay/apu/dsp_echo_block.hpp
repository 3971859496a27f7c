#pragma once

// The echo unit through a block of samples whose entries were all read before any of them is
// worked out: with echo writes off, or with a buffer longer than the block, no sample reads an
// entry that another sample of the block writes. Then the filter, the outputs and the entries
// written back do not wait on each other from sample to sample, and are worked out eight
// samples at a time where the processor has SSE2. Twice, as the other fast paths: in plain C++
// for every processor, and with SSE2; the tests hold the two to the same results.

#include <array>
#include <cstddef>
#include <cstdint>

#include "apu/dsp_echo_arithmetic.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvalen::spcplay::apu::echo_block {

// One channel's filter output for `count` samples: sample i weighs entries[i] (the oldest of
// its eight) to entries[i + 7] (the one it read) with `fir`.
inline void filterScalar(const std::int16_t* entries, const std::array<int, 8>& fir,
                         std::int16_t* results, std::size_t count, std::size_t from = 0) {
    using namespace echo_arithmetic;
    for (std::size_t i = from; i < count; ++i) {
        int firstSix = 0;
        for (std::size_t tap = 0; tap < 6; ++tap) firstSix += tapShare(entries[i + tap], fir[tap]);
        results[i] = static_cast<std::int16_t>(
            filtered(firstSix, tapShare(entries[i + 6], fir[6]), tapShare(entries[i + 7], fir[7])));
    }
}

// One channel's output (what is heard, before the mute) and the entry it writes back, for
// `count` samples, from the voices' main and echoed sums and the filter's output.
inline void outputScalar(const std::int16_t* main, const std::int16_t* echoed,
                         const std::int16_t* filtered, int master, int echoVolume, int feedback,
                         std::int16_t* heard, std::int16_t* written, std::size_t count,
                         std::size_t from = 0) {
    using namespace echo_arithmetic;
    for (std::size_t i = from; i < count; ++i) {
        heard[i] =
            static_cast<std::int16_t>(channelOutput(main[i], master, filtered[i], echoVolume));
        written[i] = static_cast<std::int16_t>(feedbackEntry(echoed[i], filtered[i], feedback));
    }
}

#if defined(__SSE2__)
inline constexpr bool kRunsBlocksWithSse2 = true;

namespace sse2 {

// (a * b) >> Shift in each lane, wrapped to 16 bits: bits Shift to Shift + 15 of the 32-bit
// products, from their low and high halves. Every cut the echo unit makes wraps there or
// saturates just after, so the 16 bits are all it needs.
template <int Shift>
inline __m128i cutProducts(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(a, b), Shift),
                        _mm_slli_epi16(_mm_mulhi_epi16(a, b), 16 - Shift));
}

inline __m128i load(const std::int16_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

inline void store(std::int16_t* to, __m128i values) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), values);
}

}  // namespace sse2

inline void filterSse2(const std::int16_t* entries, const std::array<int, 8>& fir,
                       std::int16_t* results, std::size_t count) {
    using namespace sse2;
    __m128i taps[8];
    for (std::size_t tap = 0; tap < 8; ++tap) {
        taps[tap] = _mm_set1_epi16(static_cast<short>(fir[tap]));
    }
    // The sum of the first seven shares wraps at 16 bits, so it is added in 16-bit lanes; only
    // the last addition saturates.
    const __m128i even = _mm_set1_epi16(static_cast<short>(~1));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i firstSeven = cutProducts<6>(load(entries + i), taps[0]);
        for (std::size_t tap = 1; tap < 7; ++tap) {
            firstSeven =
                _mm_add_epi16(firstSeven, cutProducts<6>(load(entries + i + tap), taps[tap]));
        }
        const __m128i last = cutProducts<6>(load(entries + i + 7), taps[7]);
        store(results + i, _mm_and_si128(_mm_adds_epi16(firstSeven, last), even));
    }
    filterScalar(entries, fir, results, count, i);
}

inline void outputSse2(const std::int16_t* main, const std::int16_t* echoed,
                       const std::int16_t* filtered, int master, int echoVolume, int feedback,
                       std::int16_t* heard, std::int16_t* written, std::size_t count) {
    using namespace sse2;
    const __m128i masterLanes = _mm_set1_epi16(static_cast<short>(master));
    const __m128i echoLanes = _mm_set1_epi16(static_cast<short>(echoVolume));
    const __m128i feedbackLanes = _mm_set1_epi16(static_cast<short>(feedback));
    const __m128i even = _mm_set1_epi16(static_cast<short>(~1));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i in = load(filtered + i);
        store(heard + i, _mm_adds_epi16(cutProducts<7>(load(main + i), masterLanes),
                                        cutProducts<7>(in, echoLanes)));
        store(written + i,
              _mm_and_si128(_mm_adds_epi16(load(echoed + i), cutProducts<7>(in, feedbackLanes)),
                            even));
    }
    outputScalar(main, echoed, filtered, master, echoVolume, feedback, heard, written, count, i);
}
#else
inline constexpr bool kRunsBlocksWithSse2 = false;
#endif

// The ones the player takes.
inline void filter(const std::int16_t* entries, const std::array<int, 8>& fir,
                   std::int16_t* results, std::size_t count) {
#if defined(__SSE2__)
    filterSse2(entries, fir, results, count);
#else
    filterScalar(entries, fir, results, count);
#endif
}

inline void output(const std::int16_t* main, const std::int16_t* echoed,
                   const std::int16_t* filtered, int master, int echoVolume, int feedback,
                   std::int16_t* heard, std::int16_t* written, std::size_t count) {
#if defined(__SSE2__)
    outputSse2(main, echoed, filtered, master, echoVolume, feedback, heard, written, count);
#else
    outputScalar(main, echoed, filtered, master, echoVolume, feedback, heard, written, count);
#endif
}

}  // namespace corvalen::spcplay::apu::echo_block
