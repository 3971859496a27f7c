// The voices' envelopes and the global rate counter that paces them and the noise generator.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Samples between two steps at each of the 32 rates. Rate 0 never steps: its period is longer
// than the counter's cycle.
constexpr std::array<int, 32> kRatePeriod = {
    Dsp::kCounterRange + 1,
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
constexpr int kPhaseOne = 0;
constexpr int kPhaseThree = 1040;
constexpr int kPhaseFive = 536;

// The power of two in each period.
constexpr std::array<int, 32> makeRateShifts() {
    std::array<int, 32> shifts{};
    for (std::size_t rate = 1; rate < 32; ++rate) {
        for (int period = kRatePeriod[rate]; period % 2 == 0; period /= 2) ++shifts[rate];
    }
    return shifts;
}

constexpr std::array<int, 32> kRateShift = makeRateShifts();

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

constexpr auto kKindMasks = makeKindMasks();
constexpr std::array<int, 3> kKindFactor = {1, 3, 5};
constexpr std::array<int, 3> kKindOffset = {kPhaseOne, kPhaseThree, kPhaseFive};

}  // namespace

void Dsp::updateFiringRates() {
    // Worked out once a sample instead of once for every voice's envelope and the noise.
    std::uint32_t rates = 0;
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const auto count = static_cast<unsigned>(counter_ + kKindOffset[kind]);
        if (count % static_cast<unsigned>(kKindFactor[kind]) != 0) continue;
        const auto zeros = static_cast<std::size_t>(std::min(std::countr_zero(count), 31));
        rates |= kKindMasks[kind][zeros];
    }
    firingRates_ = rates;
}

}  // namespace corvalen::spcplay::apu
