// One voice at a time: BRR decoding, end and loop, interpolation, noise and pitch modulation.
// Expected values are worked out by hand from the documented formulas; frames carry a voice's
// 15-bit output doubled (voice and main volumes at -128) after GAIN direct 0x7F (level 0x7F0).
//
// With KON in the loaded registers, voice 1 takes its key-on in sample 2, spends the five
// delay samples 2-6 loading its first three groups of four samples, and is heard from frame 8:
// at pitch 0x1000, frame 8+n interpolates at weight index 0 around samples n..n+2.

#include <gtest/gtest.h>

#include <vector>

#include "apu/dsp_registers.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using namespace testing;

constexpr std::uint16_t kSampleStart = 0x1000;

BrrBlock block(std::uint8_t header, std::array<int, 16> nibbles = {}) { return {header, nibbles}; }

std::vector<int> lefts(const std::vector<Frame>& frames, std::size_t from, std::size_t count) {
    std::vector<int> values;
    for (std::size_t i = from; i < from + count; ++i) values.push_back(frames.at(i).left);
    return values;
}

struct FilterCase {
    const char* name;
    std::uint8_t primeHeader;  // filter 0; its last two samples become old and older
    int primeOlder, primeOld;  // last two nibbles of the first block
    std::uint8_t header;       // the block under test
    int first, second;         // its first two nibbles, the rest 0
    int frame22, frame23;      // frames around samples 14-17
};

// Decoded samples, with older=s14 and old=s15 from the first block:
//  f0: 64, -32.   f1: 64+2560-160 = 2464, -32+2464-154 = 2278.
//  f2: 64+5120-240-1536+96 = 3504, -32+7008-329-2560+160 = 4247.
//  f3: 64+5120-520-1536+288 = 3416, -32+6832-694-2560+480 = 4026.
//  wrap: 0x3800+0x3800-0x380 = 0x6C80 leaves 15 bits: -4992, then -4992+312 = -4680.
//  clamp: 0x3800+0x7000-0x540+0x4000-0x400 saturates to 0x7FFF, whose 15 bits are -1.
//  shift 13: works as shift 12 on the nibble's sign: 7 gives 0, -2 gives -0x800.
const FilterCase kFilterCases[] = {
    {"filter0", brrHeader(10, 0, 0), 3, 5, brrHeader(6, 0, 0), 2, -1, 3810, 986},
    {"filter1", brrHeader(10, 0, 0), 3, 5, brrHeader(6, 1, 0), 2, -1, 4678, 4856},
    {"filter2", brrHeader(10, 0, 0), 3, 5, brrHeader(6, 2, 0), 2, -1, 5056, 6884},
    {"filter3", brrHeader(10, 0, 0), 3, 5, brrHeader(6, 3, 0), 2, -1, 5024, 6694},
    {"wrapTo15Bits", brrHeader(12, 0, 0), 7, 7, brrHeader(12, 1, 0), 7, 0, 21456, -2870},
    {"clampThenWrap", brrHeader(12, 0, 0), -8, 7, brrHeader(12, 2, 0), 7, 0, 12250, 264},
    {"shift13", brrHeader(12, 0, 0), 0, 0, brrHeader(13, 0, 0), 7, -2, 0, -744},
};

TEST(DspBrr, FiltersDecodeAsDocumented) {
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(c.name);
        DspRig rig;
        std::array<int, 16> prime{};
        prime[14] = c.primeOlder;
        prime[15] = c.primeOld;
        std::array<int, 16> tested{};
        tested[0] = c.first;
        tested[1] = c.second;
        rig.placeSample(0, kSampleStart, {block(c.primeHeader, prime), block(c.header, tested)});
        rig.setUpVoice(1, 0, 0x1000);
        rig.load();
        const auto frames = rig.run(24);
        EXPECT_EQ(frames[22].left, c.frame22);
        EXPECT_EQ(frames[23].left, c.frame23);
        EXPECT_EQ(frames[23].right, c.frame23);
    }
}

TEST(DspBrr, KeyOnDelayAndFirstSamples) {
    DspRig rig;
    // Samples 0x800, 0x1000, 0x1800, ...: frame 8 is 0x172/1024 of the first, 0x519/1024 of
    // the second and 0x176/1024 of the third.
    rig.placeSample(0, kSampleStart,
                    {block(brrHeader(12, 0, 0), {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    rig.setUpVoice(1, 0, 0x1000);
    rig.load();
    const auto frames = rig.run(10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)].left, 0) << i;
    // (0x172*0x800>>10) + (0x519*0x1000>>10) + (0x176*0x1800>>10) = 740+5220+2244 = 8204,
    // halved to 4102; after the envelope (4102*0x7F0)>>11 = 4069, doubled in the frame.
    EXPECT_EQ(frames[8].left, 8138);
}

// The CPU can rewrite a directory entry between the step where voice 1 reads it (step 1) and
// the next, where its key-on takes the start address from what was read (sample 3): the
// sample it starts is the one the entry named when it was read.
TEST(DspBrr, KeyOnStartsTheSampleTheEntryNamedWhenRead) {
    DspRig rig;
    rig.placeSample(0, kSampleStart,
                    {block(brrHeader(12, 0, 0), {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    rig.setUpVoice(1, 0, 0x1000);
    rig.load();
    rig.wait(3 * 32 + 1);  // up to and with step 1 of sample 3
    rig.read(reg::kEndx);
    // The entry now names a silent sample.
    const std::uint16_t silent = 0x2000;
    rig.ram[DspRig::kDirectory] = silent & 0xFF;
    rig.ram[DspRig::kDirectory + 1] = silent >> 8;
    const auto frames = rig.run(6);
    EXPECT_EQ(frames.at(5).left, 8138);  // sample 8, as in KeyOnDelayAndFirstSamples
}

TEST(DspBrr, LoopSetsEndxAndKeepsPlaying) {
    DspRig rig;
    const std::array<int, 16> wave = {7, 7, 7, 7, -7, -7, -7, -7, 7, 7, 7, 7, -7, -7, -7, -7};
    rig.placeSample(0, kSampleStart,
                    {block(brrHeader(12, 0, 0), wave), block(brrHeader(12, 0, 3), wave)});
    rig.setUpVoice(1, 0, 0x1000);
    rig.load();
    // Three groups load during the key-on delay; from sample 12 one group is decoded every
    // four samples, so the eighth and last (the loop block's end) is decoded in sample 28.
    const auto endx = rig.readEachSample(reg::kEndx, 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(endx[static_cast<std::size_t>(i)], i >= 29 ? 0x02 : 0) << i;
    rig.write(reg::kEndx, 0x55);  // any write acknowledges all
    EXPECT_EQ(rig.read(reg::kEndx), 0);
    const auto frames = rig.run(64);
    int loud = 0;
    for (const Frame& f : frames) loud += f.left > 10000 || f.left < -10000;
    EXPECT_GT(loud, 16);                    // still playing the loop
    EXPECT_EQ(rig.read(reg::kEndx), 0x02);  // and it has looped again
}

TEST(DspBrr, EndWithoutLoopSilencesTheLastBlock) {
    DspRig rig;
    const std::array<int, 16> loud = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    rig.placeSample(0, kSampleStart,
                    {block(brrHeader(12, 0, 0), loud), block(brrHeader(12, 0, 1), loud)});
    rig.setUpVoice(1, 0, 0x1000);
    rig.load();
    const auto frames = rig.run(40);
    // The end block's header is read in sample 13, once the first block is decoded: the voice
    // is released with its envelope at 0 there, after that sample's output.
    EXPECT_NE(frames[13].left, 0);
    for (std::size_t i = 14; i < 40; ++i) EXPECT_EQ(frames[i].left, 0) << i;
    EXPECT_EQ(rig.read(1 * 0x10 + reg::kEnvx), 0);
    EXPECT_EQ(rig.read(reg::kEndx), 0x02);
}

struct GaussCase {
    int pitch;
    std::vector<int> frames;  // from frame 8
};

TEST(DspGauss, InterpolatesAtThePitchCountersFraction) {
    // Samples n*0x800 for nibbles 1..7, then -8..-1, 0. At pitch 0x800 the weight index
    // alternates between 0 and 0x80 (weights 0x038, 0x3C5, 0x3C9, 0x03A); at 0xC30 it walks.
    const GaussCase cases[] = {
        {0x0800, {8138, 10168, 12204, 14232, 16270, 18296, 20336, 22360}},
        {0x0C30, {8138, 11238, 14334, 17418, 20512, 23632, 24138, 4940}},
    };
    for (const GaussCase& c : cases) {
        SCOPED_TRACE(c.pitch);
        DspRig rig;
        const std::array<int, 16> ramp = {1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1, 0};
        rig.placeSample(0, kSampleStart,
                        {block(brrHeader(12, 0, 0), ramp), block(brrHeader(12, 0, 0), ramp)});
        rig.setUpVoice(1, 0, c.pitch);
        rig.load();
        EXPECT_EQ(lefts(rig.run(16), 8, 8), c.frames);
    }
}

TEST(DspGauss, FullScaleNegativeOverflowsToPositive) {
    // Three samples of -0x4000 weigh 0x801/0x800 of full scale: the sum wraps to +0x7FF0,
    // 0x3FF8 after halving, instead of -0x4000.
    DspRig rig;
    std::array<int, 16> low{};
    low.fill(-8);
    rig.placeSample(0, kSampleStart, {block(brrHeader(12, 0, 3), low)});
    rig.setUpVoice(1, 0, 0x1000);
    rig.load();
    EXPECT_EQ(rig.run(9)[8].left, 2 * ((0x3FF8 * 0x7F0) >> 11));
}

TEST(DspNoise, StartsAtMinusFullScaleAndShiftsTheDocumentedFeedback) {
    DspRig rig;
    rig.placeSample(0, kSampleStart, {block(brrHeader(0, 0, 3))});
    rig.setUpVoice(1, 0, 0x1000);
    rig.regs[reg::kNon] = 0x02;
    rig.regs[reg::kFlg] = DspRig::kFlgQuiet;  // noise rate 0: stopped
    rig.load();
    const auto still = rig.run(12);
    // 0x4000 read as 15 bits is -0x4000.
    EXPECT_EQ(still[10].left, 2 * ((-0x4000 * 0x7F0) >> 11));
    EXPECT_EQ(still[11].left, still[10].left);

    // Every sample from now on: 0x2000, 0x1000, ... 0x0002, then bit 0 xor bit 1 enters at
    // bit 14: 0x4001 (-0x3FFF), 0x6000 (-0x2000), 0x3000, 0x1800.
    rig.write(reg::kFlg, DspRig::kFlgQuiet | 0x1F);
    const auto frames = rig.run(20);
    std::vector<int> levels;
    for (const Frame& f : frames) levels.push_back(f.left);
    std::vector<int> expected;
    for (int level : {0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0020,
                      0x0010, 0x0008, 0x0004, 0x0002, -0x3FFF, -0x2000, 0x3000, 0x1800}) {
        expected.push_back(2 * ((level * 0x7F0) >> 11));
    }
    // The first changed level shows in frame 1 of this run: the generator steps at the end of
    // a sample and voice 1 reads it early in the next.
    EXPECT_EQ(std::vector<int>(levels.begin() + 1, levels.begin() + 18), expected);
}

// Voice 1 at pitch 0x1000 modulated by voice 0, against voice 1 alone at `plainPitch`. Voice 0
// plays stopped noise (-0x4000) at GAIN direct `modulatorGain`, unheard.
void expectModulatedLike(std::uint8_t modulatorGain, int plainPitch) {
    const std::array<int, 16> ramp = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2};
    DspRig modulated;
    DspRig plain;
    for (DspRig* rig : {&modulated, &plain}) {
        rig->placeSample(0, kSampleStart, {block(brrHeader(11, 0, 3), ramp)});
        rig->placeSample(1, 0x2000, {block(brrHeader(0, 0, 3))});
    }
    modulated.setUpVoice(1, 0, 0x1000);
    modulated.setUpVoice(0, 1, 0x1000, modulatorGain);
    modulated.regs[0x00] = 0;  // voice 0 volumes: unheard
    modulated.regs[0x01] = 0;
    modulated.regs[reg::kNon] = 0x01;
    modulated.regs[reg::kPmon] = 0x02;
    plain.setUpVoice(1, 0, plainPitch);
    modulated.load();
    plain.load();
    EXPECT_EQ(lefts(modulated.run(60), 8, 52), lefts(plain.run(60), 8, 52));
}

TEST(DspPitchModulation, ScalesByThePreviousVoicesOutput) {
    // Output -0x2000 (level 0x400): factor (-0x2000>>4)+0x400 = 0x200, half speed.
    expectModulatedLike(0x40, 0x0800);
    // Output 0: factor 0x400, unchanged.
    expectModulatedLike(0x00, 0x1000);
}

TEST(DspPitchModulation, VoiceZeroIgnoresItsBit) {
    DspRig flagged;
    DspRig plain;
    for (DspRig* rig : {&flagged, &plain}) {
        rig->placeSample(
            0, kSampleStart,
            {block(brrHeader(12, 0, 3), {1, 3, 5, 7, 5, 3, 1, -1, -3, -5, -7, -5, -3, -1, 0, 0})});
        rig->setUpVoice(0, 0, 0x0900);
        rig->setUpVoice(7, 0, 0x1000);
    }
    flagged.regs[reg::kPmon] = 0x01;
    flagged.load();
    plain.load();
    EXPECT_EQ(lefts(flagged.run(40), 0, 40), lefts(plain.run(40), 0, 40));
}

}  // namespace
}  // namespace corvalen::spcplay::apu
