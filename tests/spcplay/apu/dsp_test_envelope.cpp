// ADSR and GAIN envelopes, read through ENVX (the level's top 7 bits) once per sample: how
// often each mode steps, by how much, and where the phases change. The number of samples
// between steps is the documented rate table:
//   rate  1..15: 2048 1536 1280 1024 768 640 512 384 320 256 192 160 128 96 80
//   rate 16..31: 64 48 40 32 24 20 16 12 10 8 6 5 4 3 2 1

#include <gtest/gtest.h>

#include <vector>

#include "apu/dsp_registers.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using namespace testing;

constexpr int kVoice = 1;
constexpr std::uint8_t kEnvx = kVoice * 0x10 + reg::kEnvx;
constexpr std::uint8_t kAdsr1 = kVoice * 0x10 + reg::kAdsr1;
constexpr std::uint8_t kAdsr2 = kVoice * 0x10 + reg::kAdsr2;
constexpr std::uint8_t kGain = kVoice * 0x10 + reg::kGain;

struct Step {
    int sample;
    int from;
    int to;
};

// Every change of a series read once per sample.
std::vector<Step> changes(const std::vector<int>& values) {
    std::vector<Step> steps;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] != values[i - 1])
            steps.push_back({static_cast<int>(i), values[i - 1], values[i]});
    }
    return steps;
}

// Voice 1 keyed on from the loaded registers, on a silent looping sample; its envelope runs
// from sample 7.
DspRig keyedRig(std::uint8_t adsr1, std::uint8_t adsr2, std::uint8_t gain) {
    DspRig rig;
    rig.placeSample(0, 0x1000, {{brrHeader(0, 0, 3), {}}});
    rig.setUpVoice(kVoice, 0, 0x1000, gain);
    rig.regs[kAdsr1] = adsr1;
    rig.regs[kAdsr2] = adsr2;
    rig.load();
    return rig;
}

struct AttackCase {
    int attack;  // ADSR1 bits 0-3: rate attack*2+1
    int period;
};

TEST(DspEnvelope, AttackStepsBy0x20AtItsRate) {
    const AttackCase cases[] = {{14, 3}, {12, 8}, {10, 20}, {8, 48}, {4, 320}};
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.attack);
        // Sustain level 7 and rate 0: the level stays where the attack leaves it.
        DspRig rig = keyedRig(static_cast<std::uint8_t>(0x80 | c.attack), 0xE0, 0);
        const auto steps = changes(rig.readEachSample(kEnvx, 8 + 65 * c.period + 8));
        // 63 steps of +0x20 up to 0x7E0. The next level computed would pass 0x7FF: that moves
        // the voice to decay in the very next sample, before the rate lets the level through,
        // and the decay's first level is already within sustain level 7.
        ASSERT_EQ(steps.size(), 63u);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].to - steps[i].from, 2) << i;
            if (i > 0) {
                EXPECT_EQ(steps[i].sample - steps[i - 1].sample, c.period) << i;
            }
        }
        EXPECT_EQ(steps.back().to, 0x7E);
    }
}

TEST(DspEnvelope, FastAttackStepsBy0x400EverySample) {
    DspRig rig = keyedRig(0x8F, 0xE0, 0);
    const auto envx = rig.readEachSample(kEnvx, 12);
    // Level 0 in the delay, 0x400 after the first sample of envelope, then clipped to 0x7FF.
    EXPECT_EQ(envx[8], 0x00);
    EXPECT_EQ(envx[9], 0x40);
    EXPECT_EQ(envx[10], 0x7F);
    EXPECT_EQ(envx[11], 0x7F);
}

TEST(DspEnvelope, DecayThenSustainAtTheirRates) {
    // Fast attack; decay 3 (rate 22: every 16 samples) down to sustain level 3 (0x300-0x3FF),
    // then sustain rate 0x1C (every 4 samples). Exponential steps take 1/256 of the level.
    DspRig rig = keyedRig(0x8F | 3 << 4, 3 << 5 | 0x1C, 0);
    const auto envx = rig.readEachSample(kEnvx, 4000);
    const auto steps = changes(envx);
    int decaySteps = 0;
    int sustainSteps = 0;
    int sustainOffBeat = 0;  // intervals that the decay's rate could not give
    for (std::size_t i = 2; i + 1 < steps.size(); ++i) {
        const int interval = steps[i + 1].sample - steps[i].sample;
        if (steps[i + 1].to >= 0x40) {
            EXPECT_EQ(interval % 16, 0) << i;
            ++decaySteps;
        } else if (steps[i].to < 0x3F && steps[i].to > 0x08) {
            EXPECT_EQ(interval % 4, 0) << i;
            sustainOffBeat += interval % 16 != 0;
            ++sustainSteps;
        }
        EXPECT_LT(steps[i].to, steps[i].from) << i;
    }
    EXPECT_GT(decaySteps, 20);
    EXPECT_GT(sustainSteps, 20);
    EXPECT_GT(sustainOffBeat, 5);
}

TEST(DspEnvelope, SustainRateZeroHoldsAtTheBoundary) {
    // The switch to sustain is judged on the level computed each sample, whether or not the
    // rate lets it through: the held level is the last one above the boundary.
    DspRig rig = keyedRig(0x8F | 7 << 4, 4 << 5, 0);
    const auto envx = rig.readEachSample(kEnvx, 400);
    EXPECT_EQ(envx[399], envx[300]);
    EXPECT_EQ(envx[399] >> 4, 5);
}

TEST(DspEnvelope, ReleaseFallsBy8EverySample) {
    DspRig rig = keyedRig(0x00, 0x00, 0x7F);  // GAIN direct 0x7F: level 0x7F0
    rig.run(10);
    rig.write(reg::kKoff, 1 << kVoice);
    // The next poll is in sample 11; voice 1 takes it early in sample 12.
    const auto envx = rig.readEachSample(kEnvx, 300);
    for (int i = 0; i < 300; ++i) {
        const int released = i <= 3 ? 0 : std::min(i - 3, 254);
        EXPECT_EQ(envx[static_cast<std::size_t>(i)], (0x7F0 - 8 * released) >> 4) << i;
    }
}

struct GainCase {
    const char* name;
    std::uint8_t gain;
    std::uint8_t startLevel;  // GAIN direct value (level/16) before the mode
    int samples;
    int period;
    int delta;  // ENVX change per step
    int finalEnvx;
};

TEST(DspEnvelope, GainModesStepAtTheirRates) {
    const GainCase cases[] = {
        {"linearDecrease", 0x80 | 0x1A, 0x40, 400, 6, -2, 0x00},
        {"linearIncrease", 0xC0 | 0x18, 0x20, 700, 10, 2, 0x7F},
        {"linearIncreaseEverySample", 0xC0 | 0x1F, 0x00, 80, 1, 2, 0x7F},
        {"rateZeroStops", 0xC0, 0x20, 3000, 0, 0, 0x20},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        DspRig rig = keyedRig(0x00, 0x00, c.startLevel);
        rig.run(10);
        rig.write(kGain, c.gain);
        const auto steps = changes(rig.readEachSample(kEnvx, c.samples));
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i].to - steps[i].from, c.delta) << i;
            EXPECT_EQ(steps[i + 1].sample - steps[i].sample, c.period) << i;
        }
        EXPECT_EQ(rig.read(kEnvx), c.finalEnvx);
    }
}

TEST(DspEnvelope, BentIncreaseSlowsAbove0x600) {
    DspRig rig = keyedRig(0x00, 0x00, 0x00);
    rig.run(10);
    rig.write(kGain, 0xE0 | 0x1E);  // every 2 samples
    const auto steps = changes(rig.readEachSample(kEnvx, 600));
    // The bend is judged on the level computed in the previous sample, which between two
    // steps is already one step ahead: at 0x5E0 it reads 0x600, so the slow steps start there.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const int interval = steps[i + 1].sample - steps[i].sample;
        const int delta = steps[i + 1].to - steps[i + 1].from;
        if (steps[i + 1].to <= 0x5E) {
            EXPECT_EQ(delta, 2) << i;  // +0x20
            EXPECT_EQ(interval, 2) << i;
        } else {
            EXPECT_EQ(delta, 1) << i;  // +8 twice
            EXPECT_EQ(interval, 4) << i;
        }
    }
    EXPECT_EQ(steps.back().to, 0x7F);
}

TEST(DspEnvelope, ExponentialDecreaseTakesALevelFraction) {
    DspRig rig = keyedRig(0x00, 0x00, 0x7F);
    rig.run(10);
    rig.write(kGain, 0xA0 | 0x1D);  // every 3 samples
    const auto envx = rig.readEachSample(kEnvx, 3000);
    const auto steps = changes(envx);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_EQ((steps[i + 1].sample - steps[i].sample) % 3, 0) << i;
    }
    // From 0x7F0 a step takes 8, at 0x0FF only 1: ENVX changes every 2 steps at the top and
    // every 16 at the bottom.
    EXPECT_EQ(steps[1].sample - steps[0].sample, 6);
    EXPECT_EQ(envx.back(), 0);
}

TEST(DspEnvelope, DirectGainSetsTheLevelInTheNextEnvelopeStep) {
    DspRig rig = keyedRig(0x00, 0x00, 0x10);
    rig.run(10);
    EXPECT_EQ(rig.read(kEnvx), 0x10);
    rig.write(kGain, 0x55);
    // Sample 10 sets the level after computing its output; ENVX shows the level that output
    // was made with, so the new level is read after sample 11.
    rig.run(1);
    EXPECT_EQ(rig.read(kEnvx), 0x10);
    rig.run(1);
    EXPECT_EQ(rig.read(kEnvx), 0x55);
}

TEST(DspEnvelope, OneCounterPacesEveryVoice) {
    // Voices keyed on at different times step on the same samples at the same rate.
    DspRig rig;
    rig.placeSample(0, 0x1000, {{brrHeader(0, 0, 3), {}}});
    rig.setUpVoice(1, 0, 0x1000, 0xC0 | 0x10);  // linear increase every 64 samples
    rig.load();
    rig.run(100);
    rig.write(3 * 0x10 + reg::kSrcn, 0);
    rig.write(3 * 0x10 + reg::kGain, 0xC0 | 0x10);
    rig.write(reg::kKon, 1 << 3);
    std::vector<int> first;
    std::vector<int> third;
    for (int i = 0; i < 400; ++i) {
        first.push_back(rig.read(1 * 0x10 + reg::kEnvx));
        third.push_back(rig.read(3 * 0x10 + reg::kEnvx));
        rig.run(1);
    }
    const auto a = changes(first);
    const auto b = changes(third);
    ASSERT_GE(b.size(), 5u);
    for (const Step& s : b) EXPECT_EQ((s.sample - a.front().sample) % 64, 0);
}

}  // namespace
}  // namespace corvalen::spcplay::apu
