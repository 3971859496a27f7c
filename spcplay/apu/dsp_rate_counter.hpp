#pragma once

// The global rate counter: which of the 32 envelope and noise rates step at each of its values.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace corvalen::spcplay::apu::rate_counter {

// The counter counts down once per sample through this many values, a common multiple of
// every envelope and noise period.
inline constexpr int kCounterRange = 2048 * 3 * 5;

// Samples between two steps at each of the 32 rates. Rate 0 never steps: its period is longer
// than the counter's cycle.
inline constexpr std::array<int, 32> kRatePeriod = {
    kCounterRange + 1,
    2048,
    1536,
    1280,
    1024,
    768,
    640,
    512,
    384,
    320,
    256,
    192,
    160,
    128,
    96,
    80,
    64,
    48,
    40,
    32,
    24,
    20,
    16,
    12,
    10,
    8,
    6,
    5,
    4,
    3,
    2,
    1,
};

// Each period is 1, 3 or 5 times a power of two, and the three kinds are counted by separate
// dividers that do not start together: these offsets place each kind's steps on the shared
// counter as measured on the hardware.
inline constexpr int kPhaseOne = 0;
inline constexpr int kPhaseThree = 1040;
inline constexpr int kPhaseFive = 536;

// The power of two in each period.
constexpr std::array<int, 32> makeRateShifts() {
    std::array<int, 32> shifts{};
    for (std::size_t rate = 1; rate < 32; ++rate) {
        for (int period = kRatePeriod[rate]; period % 2 == 0; period /= 2) ++shifts[rate];
    }
    return shifts;
}

inline constexpr std::array<int, 32> kRateShift = makeRateShifts();

// The rates that fire at a counter value. A rate's period is 1, 3 or 5 times a power of two,
// so it fires when its kind's offset count is a multiple of that factor and of that power:
// then every rate of the kind fires whose power of two divides the count.
constexpr std::array<std::array<std::uint32_t, 32>, 3> makeKindMasks() {
    std::array<std::array<std::uint32_t, 32>, 3> masks{};
    for (std::size_t rate = 1; rate < 32; ++rate) {
        const int factor = kRatePeriod[rate] >> kRateShift[rate];
        const std::size_t kind = factor == 1 ? 0 : factor == 3 ? 1 : 2;
        for (auto zeros = static_cast<std::size_t>(kRateShift[rate]); zeros < 32; ++zeros) {
            masks[kind][zeros] |= std::uint32_t{1} << rate;
        }
    }
    return masks;
}

inline constexpr auto kKindMasks = makeKindMasks();
inline constexpr std::array<int, 3> kKindFactor = {1, 3, 5};
inline constexpr std::array<int, 3> kKindOffset = {kPhaseOne, kPhaseThree, kPhaseFive};

// The rates that fire at counter value `counter`, a bit each. Worked out once a sample
// instead of once for every voice's envelope and the noise.
inline std::uint32_t firingAt(int counter) {
    std::uint32_t rates = 0;
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const auto count = static_cast<unsigned>(counter + kKindOffset[kind]);
        if (count % static_cast<unsigned>(kKindFactor[kind]) != 0) continue;
        const auto zeros = static_cast<std::size_t>(std::min(std::countr_zero(count), 31));
        rates |= kKindMasks[kind][zeros];
    }
    return rates;
}

}  // namespace corvalen::spcplay::apu::rate_counter
