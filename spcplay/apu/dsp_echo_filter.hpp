#pragma once

// The echo unit's 8-tap filter as its run through several samples works it out, twice: in plain
// C++ for every processor, and with SSE2 where the processor has it. The player takes the SSE2
// one there; the tests hold the two to the same results, so a build that has only the plain one
// plays the same.

#include <algorithm>
#include <array>
#include <cstdint>

#include "apu/dsp_echo_arithmetic.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvalen::spcplay::apu::echo_filter {

// Each tap's share (echo_arithmetic::tapShare()), summed for the first six taps; the seventh
// and the last apart, since the chip's sum wraps and saturates around them.
struct TapSums {
    std::array<int, 2> firstSix;  // left, right
    std::array<int, 2> seventh;
    std::array<int, 2> last;
    friend bool operator==(const TapSums&, const TapSums&) = default;
};

using Entry = std::array<std::int16_t, 2>;  // left, right

// The filter's eight entries, oldest first, while a run of samples goes through them: each
// sample pushes the entry it reads and drops the oldest.
class ScalarWindow {
  public:
    explicit ScalarWindow(const Entry* oldestFirst) {
        std::copy_n(oldestFirst, 8, entries_.begin());
    }
    void push(int left, int right) {
        std::copy(entries_.begin() + 1, entries_.end(), entries_.begin());
        entries_[7] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)};
    }
    void storeTo(Entry* oldestFirst) const {
        std::copy(entries_.begin(), entries_.end(), oldestFirst);
    }
    const std::array<Entry, 8>& entries() const { return entries_; }

  private:
    std::array<Entry, 8> entries_;
};

// The coefficients (FIR, as signed values), and the shares of a window's entries.
class ScalarTaps {
  public:
    explicit ScalarTaps(const std::array<int, 8>& fir) : fir_(fir) {}
    TapSums sums(const ScalarWindow& window) const {
        using echo_arithmetic::tapShare;
        const auto& history = window.entries();
        TapSums sums{};
        for (std::size_t tap = 0; tap < 6; ++tap) {
            sums.firstSix[0] += tapShare(history[tap][0], fir_[tap]);
            sums.firstSix[1] += tapShare(history[tap][1], fir_[tap]);
        }
        for (std::size_t c = 0; c < 2; ++c) {
            sums.seventh[c] = tapShare(history[6][c], fir_[6]);
            sums.last[c] = tapShare(history[7][c], fir_[7]);
        }
        return sums;
    }

  private:
    std::array<int, 8> fir_;
};

#if defined(__SSE2__)
inline constexpr bool kFiltersWithSse2 = true;

// The same eight entries in two registers, so that a sample's filter never waits for the entry
// just stored to come back from memory.
class Sse2Window {
  public:
    explicit Sse2Window(const Entry* oldestFirst)
        : low_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(oldestFirst))),
          high_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(oldestFirst + 4))) {}
    void push(int left, int right) {
        const auto bits = static_cast<int>(static_cast<std::uint16_t>(left) |
                                           static_cast<std::uint32_t>(right) << 16);
        low_ = _mm_or_si128(_mm_srli_si128(low_, 4), _mm_slli_si128(high_, 12));
        high_ = _mm_or_si128(_mm_srli_si128(high_, 4), _mm_slli_si128(_mm_cvtsi32_si128(bits), 12));
    }
    void storeTo(Entry* oldestFirst) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(oldestFirst), low_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(oldestFirst + 4), high_);
    }
    __m128i low() const { return low_; }    // entries 0-3
    __m128i high() const { return high_; }  // entries 4-7

  private:
    __m128i low_;
    __m128i high_;
};

class Sse2Taps {
  public:
    explicit Sse2Taps(const std::array<int, 8>& fir) {
        const auto c = [&fir](std::size_t tap) { return static_cast<short>(fir[tap]); };
        low_ = _mm_setr_epi16(c(0), c(0), c(1), c(1), c(2), c(2), c(3), c(3));
        high_ = _mm_setr_epi16(c(4), c(4), c(5), c(5), c(6), c(6), c(7), c(7));
    }
    TapSums sums(const Sse2Window& window) const {
        // Four taps of both channels at a time, the products in 32 bits.
        const auto products = [](__m128i values, __m128i coefficients, __m128i& first,
                                 __m128i& second) {
            const __m128i low = _mm_mullo_epi16(values, coefficients);
            const __m128i high = _mm_mulhi_epi16(values, coefficients);
            first = _mm_srai_epi32(_mm_unpacklo_epi16(low, high), 6);
            second = _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 6);
        };
        __m128i taps01;
        __m128i taps23;
        __m128i taps45;
        __m128i taps67;
        products(window.low(), low_, taps01, taps23);
        products(window.high(), high_, taps45, taps67);
        __m128i six = _mm_add_epi32(_mm_add_epi32(taps01, taps23), taps45);
        six = _mm_add_epi32(six, _mm_unpackhi_epi64(six, six));
        alignas(16) std::array<int, 4> firstSix{};
        alignas(16) std::array<int, 4> lastTwo{};
        _mm_store_si128(reinterpret_cast<__m128i*>(firstSix.data()), six);
        _mm_store_si128(reinterpret_cast<__m128i*>(lastTwo.data()), taps67);
        return {{firstSix[0], firstSix[1]}, {lastTwo[0], lastTwo[1]}, {lastTwo[2], lastTwo[3]}};
    }

  private:
    __m128i low_;
    __m128i high_;
};

// The ones the player takes.
using Window = Sse2Window;
using Taps = Sse2Taps;
#else
inline constexpr bool kFiltersWithSse2 = false;
using Window = ScalarWindow;
using Taps = ScalarTaps;
#endif

}  // namespace corvalen::spcplay::apu::echo_filter
