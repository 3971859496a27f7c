// Where the mix saturates at 16 bits and where it wraps: the voices' sum, the main and echo
// volumes, the FIR filter's sum and the entry written back into the echo buffer.
//
// Every voice plays stopped noise (-0x4000) at GAIN direct 0x7F (level 0x7F0), an output of
// (-0x4000*0x7F0)>>11 = -16256, so its contribution is (-16256*volume)>>6: 32512 at volume
// -128, -32258 at volume 127. Every entry of the echo buffer holds the same value, so the FIR
// filter's input is the same every sample. Voices are mixed in order, voice 0 first.

#include <gtest/gtest.h>

#include <vector>

#include "apu/dsp_registers.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using namespace testing;

constexpr std::uint16_t kSampleStart = 0x1000;
constexpr std::size_t kEchoStart = 0x8000;
constexpr std::size_t kEchoBytes = 0x800;  // EDL 1: 512 entries, each read at its own sample

struct MixCase {
    const char* name;
    std::vector<int> volumes;  // voices 0, 1, ... keyed on with these left and right volumes
    int mainVolume;
    int entry;               // every echo buffer entry (both channels)
    std::array<int, 8> fir;  // FIR0 (oldest) .. FIR7 (newest)
    int echoVolume;
    int feedback;
    int heard;    // each frame once the voices play
    int written;  // each echo buffer entry written meanwhile
};

constexpr std::array<int, 8> kNewestOnly = {0, 0, 0, 0, 0, 0, 0, 0x7F};
constexpr std::array<int, 8> kNoFir = {};

const MixCase kMixCases[] = {
    // 32512 + 32512 saturates to 32767 before voice 2 brings it to 509; 509*127>>7 = 505. The
    // echo voices' sum saturates the same way and loses its low bit: 508.
    {"voiceSumSaturatesAtEachVoice", {-128, -128, 127}, 127, 0, kNoFir, 0, 0, 505, 508},
    // The same three in another order never leave 16 bits: 32766, 32766*127>>7 = 32510.
    {"noSaturationInThisOrder", {127, -128, -128}, 127, 0, kNoFir, 0, 0, 32510, 32766},
    // -64516 saturates to -32768, then -256; -256*127>>7 = -254.
    {"negativeSaturation", {127, 127, -128}, 127, 0, kNoFir, 0, 0, -254, -256},
    // -32768 at main volume -128 is +32768, which wraps to -32768.
    {"mainVolumeMinus128Wraps", {127, 127}, -128, 0, kNoFir, 0, 0, -32768, -32768},
    // 32767*127>>7 = 32511. Entry 0x7FFE is 16383 in 15 bits, 16383*127>>6 = 32510 through
    // FIR7; 32510*127>>7 = 32255; 32511 + 32255 saturates.
    {"mainPlusEchoSaturates", {-128, -128}, 127, 0x7FFE, kNewestOnly, 127, 0, 32767, 32766},
    // Entry -0x8000: -16384*127>>6 = -32512 through FIR7, -32512*127>>7 = -32258 heard, so
    // the saturated voices' 32511 comes down to 253.
    {"echoPullsSaturatedVoicesDown", {-128, -128}, 127, -0x8000, kNewestOnly, 127, 0, 253, 32766},
    // Entry 6 is 3 in 15 bits, 3*0x40>>6 = 3, whose low bit is dropped: 2, heard at -128 as -2.
    {"firSumLosesItsLowBit", {}, 0, 6, {0, 0, 0, 0, 0, 0, 0, 0x40}, -128, 0, -2, 0},
    // -3 loses its low bit towards minus: -4, heard as 4.
    {"firSumLosesItsLowBitNegative", {}, 0, -6, {0, 0, 0, 0, 0, 0, 0, 0x40}, -128, 0, 4, 0},
    // FIR0 and FIR1 give 32510 each: the first seven taps' sum wraps to -516; -516*127>>7 = -512.
    {"firFirstSevenTapsWrap", {}, 0, 0x7FFE, {0x7F, 0x7F, 0, 0, 0, 0, 0, 0}, 127, 0, -512, 0},
    // FIR6 and FIR7: the last addition saturates, 32767, and loses its low bit: 32766;
    // 32766*127>>7 = 32510.
    {"firLastTapSaturates", {}, 0, 0x7FFE, {0, 0, 0, 0, 0, 0, 0x7F, 0x7F}, 127, 0, 32510, 0},
    // Feedback -32512*127>>7 = -32258 onto the echo voices' 509: -31749, written as -31750.
    {"feedbackAddsToEchoVoices", {-128, -128, 127}, 0, -0x8000, kNewestOnly, 0, 127, 0, -31750},
    // 32767 + 32510*127>>7 (32255) saturates, written as 32766.
    {"feedbackSumSaturates", {-128, -128}, 0, 0x7FFE, kNewestOnly, 0, 127, 0, 32766},
    // Feedback -128 on -32512 is +32512: 32512 + 32512 saturates, written as 32766.
    {"feedbackMinus128", {-128}, 0, -0x8000, kNewestOnly, 0, -128, 0, 32766},
};

int ram16(const DspRig& rig, std::size_t address) {
    return static_cast<std::int16_t>(rig.ram[address] | rig.ram[address + 1] << 8);
}

TEST(DspMixer, SaturatesAndWrapsWhereTheChipDoes) {
    for (const MixCase& c : kMixCases) {
        SCOPED_TRACE(c.name);
        DspRig rig;
        rig.placeSample(0, kSampleStart, {{brrHeader(0, 0, 3), {}}});
        std::uint8_t voices = 0;
        for (std::size_t v = 0; v < c.volumes.size(); ++v) {
            rig.setUpVoice(static_cast<int>(v), 0, 0x1000);
            rig.regs[v * 0x10 + reg::kVolL] = static_cast<std::uint8_t>(c.volumes[v]);
            rig.regs[v * 0x10 + reg::kVolR] = static_cast<std::uint8_t>(c.volumes[v]);
            voices = static_cast<std::uint8_t>(voices | 1u << v);
        }
        rig.regs[reg::kNon] = voices;
        rig.regs[reg::kEon] = voices;
        rig.regs[reg::kFlg] = 0x00;  // echo writes on, noise stopped
        rig.regs[reg::kMvolL] = rig.regs[reg::kMvolR] = static_cast<std::uint8_t>(c.mainVolume);
        rig.regs[reg::kEvolL] = rig.regs[reg::kEvolR] = static_cast<std::uint8_t>(c.echoVolume);
        rig.regs[reg::kEfb] = static_cast<std::uint8_t>(c.feedback);
        rig.regs[reg::kEsa] = kEchoStart >> 8;
        rig.regs[reg::kEdl] = 1;
        for (std::size_t tap = 0; tap < 8; ++tap) {
            rig.regs[tap * 0x10 + reg::kFir] = static_cast<std::uint8_t>(c.fir[tap]);
        }
        rig.load();
        for (std::size_t at = kEchoStart; at < kEchoStart + kEchoBytes; at += 2) {
            rig.ram[at] = static_cast<std::uint8_t>(c.entry);
            rig.ram[at + 1] = static_cast<std::uint8_t>(c.entry >> 8);
        }
        // Every entry is read (for the filter) before it is written, and not read again
        // within these 100 samples.
        const auto frames = rig.run(100);
        for (std::size_t k = 16; k < 100; ++k) {
            ASSERT_EQ(frames[k].left, c.heard) << "frame " << k;
            ASSERT_EQ(frames[k].right, c.heard) << "frame " << k;
            ASSERT_EQ(ram16(rig, kEchoStart + 4 * k), c.written) << "entry " << k;
            ASSERT_EQ(ram16(rig, kEchoStart + 4 * k + 2), c.written) << "entry " << k;
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
