// The chip around the voices: echo, key-on and key-off timing, FLG, loading a register file,
// and playing with envelopes off.

#include <gtest/gtest.h>

#include <vector>

#include "apu/dsp_registers.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using namespace testing;

constexpr std::uint16_t kSampleStart = 0x1000;
constexpr std::uint16_t kEchoStart = 0x8000;
const std::array<int, 16> kWave = {3, 5, 7, 7, 5, 3, 0, -3, -5, -7, -7, -5, -3, 0, 2, 4};

void placeLoopingWave(DspRig& rig) {
    rig.placeSample(0, kSampleStart, {{brrHeader(11, 0, 3), kWave}});
}

int ram16(const DspRig& rig, std::size_t address) {
    return static_cast<std::int16_t>(rig.ram[address] | rig.ram[address + 1] << 8);
}

void setRam16(DspRig& rig, std::size_t address, int value) {
    rig.ram[address] = static_cast<std::uint8_t>(value);
    rig.ram[address + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<int> lefts(const std::vector<Frame>& frames) {
    std::vector<int> values;
    for (const Frame& f : frames) values.push_back(f.left);
    return values;
}

// Echo from RAM at 0x8000, one 2 KiB step (512 samples, 16 ms) long, heard at echo volume
// -128 so that the FIR's sum appears negated in the frames.
DspRig echoRig(std::uint8_t flg, const std::array<int, 8>& fir, int feedback) {
    DspRig rig;
    rig.regs[reg::kFlg] = flg;
    rig.regs[reg::kEsa] = kEchoStart >> 8;
    rig.regs[reg::kEdl] = 1;
    rig.regs[reg::kEvolL] = 0x80;
    rig.regs[reg::kEvolR] = 0x80;
    rig.regs[reg::kEfb] = static_cast<std::uint8_t>(feedback);
    for (std::size_t tap = 0; tap < 8; ++tap) {
        rig.regs[tap * 0x10 + reg::kFir] = static_cast<std::uint8_t>(fir[tap]);
    }
    rig.load();
    std::fill(rig.ram.begin() + kEchoStart, rig.ram.begin() + kEchoStart + 0x800, 0);
    return rig;
}

TEST(DspEcho, ImpulseComesBackThroughTheFirEveryDelay) {
    const std::array<int, 8> fir = {3, -5, 7, 11, -13, 17, 19, 23};
    DspRig rig = echoRig(DspRig::kFlgQuiet, fir, 0);  // echo writes off: the buffer stays
    setRam16(rig, kEchoStart, 0x1000);                // left: 0x800 in 15 bits
    setRam16(rig, kEchoStart + 2, 0x2000);            // right: 0x1000
    const auto frames = rig.run(1100);
    for (std::size_t delay : {0u, 512u}) {
        for (std::size_t k = 0; k < 8; ++k) {
            // The entry read in sample `delay` is the newest (tap 7) then moves one tap older
            // each sample: 0x800*FIR>>6 = 32*FIR.
            EXPECT_EQ(frames[delay + k].left, -32 * fir[7 - k]) << delay + k;
            EXPECT_EQ(frames[delay + k].right, -64 * fir[7 - k]) << delay + k;
        }
        for (std::size_t k = 8; k < 512 && delay + k < frames.size(); ++k) {
            ASSERT_EQ(frames[delay + k].left, 0) << delay + k;
        }
    }
}

TEST(DspEcho, FeedbackWritesTheFilteredEntryBackScaled) {
    const std::array<int, 8> fir = {0, 0, 0, 0, 0, 0, 0, 0x40};
    DspRig rig = echoRig(0x00, fir, 0x40);
    setRam16(rig, kEchoStart, 0x1000);
    const auto frames = rig.run(1100);
    // Through FIR7 0x40: 0x800*0x40>>6 = 0x800 heard, 0x800*0x40>>7 = 0x400 written back;
    // 16 ms later 0x200 heard and 0x100 written; then 0x80.
    EXPECT_EQ(frames[0].left, -0x800);
    EXPECT_EQ(frames[512].left, -0x200);
    EXPECT_EQ(frames[1024].left, -0x80);
    EXPECT_EQ(frames[1].left, 0);
    EXPECT_EQ(frames[513].left, 0);
    EXPECT_EQ(ram16(rig, kEchoStart), 0x40);  // written at sample 1024
}

TEST(DspEcho, EchoVoicesGoIntoTheBufferUnlessWritesAreOff) {
    for (const std::uint8_t flg : {std::uint8_t{0x00}, DspRig::kFlgQuiet}) {
        SCOPED_TRACE(flg);
        DspRig rig;
        placeLoopingWave(rig);
        rig.setUpVoice(1, 0, 0x0C00);
        rig.regs[reg::kEon] = 0x02;
        rig.regs[reg::kFlg] = flg;
        rig.regs[reg::kEsa] = kEchoStart >> 8;
        rig.regs[reg::kEdl] = 1;
        rig.load();
        std::fill(rig.ram.begin() + kEchoStart, rig.ram.begin() + kEchoStart + 0x800, 0);
        const auto frames = rig.run(100);
        for (std::size_t k = 8; k < 100; ++k) {
            // The voice's contribution (volume -128) is the negated frame (main volume -128).
            const int expected = flg == 0 ? -frames[k].left : 0;
            EXPECT_EQ(ram16(rig, kEchoStart + 4 * k), expected) << k;
            EXPECT_EQ(ram16(rig, kEchoStart + 4 * k + 2), expected) << k;
        }
        EXPECT_NE(frames[20].left, 0);
    }
}

// Voice 1 on a looping wave, not keyed on by the loaded registers.
DspRig idleVoiceRig() {
    DspRig rig;
    placeLoopingWave(rig);
    rig.setUpVoice(1, 0, 0x1000);
    rig.setUpVoice(0, 0, 0x1000);
    rig.regs[reg::kKon] = 0;
    rig.load();
    return rig;
}

// Frames from sample 0, with `between` run on the rig before the DSP has gone past them.
template <typename Action>
std::vector<Frame> framesFromStart(DspRig& rig, int samples, Action between) {
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(samples) * 2);
    rig.dsp.setOutput(buffer.data(), static_cast<std::size_t>(samples));
    between();
    rig.dsp.runUntil(static_cast<std::uint64_t>(samples) * kSmpCyclesPerSample);
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < rig.dsp.framesWritten(); ++i) {
        frames.push_back({buffer[i * 2], buffer[i * 2 + 1]});
    }
    return frames;
}

int firstHeard(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].left != 0) return static_cast<int>(i);
    }
    return -1;
}

struct KeyOnCase {
    std::uint64_t cycle;
    int firstFrame;
};

TEST(DspKeyOn, TakenOnEveryOtherSample) {
    // Polls fall at step 31 of samples 1, 3, 5...; a loaded chip stands at step 1, so those
    // steps run at cycles 32n + 30. The voice is heard six samples after the sample that takes
    // the key-on (samples 2-6 are the delay, 7 sets the first level).
    const KeyOnCase cases[] = {
        {0, 8},             // written before the first poll, as a loaded KON
        {32 * 2, 10},       // between polls
        {32 * 3 + 30, 10},  // at the poll's own cycle: the write comes first
        {32 * 3 + 31, 12},  // just after it
        {32 * 5 + 30, 12},
        {32 * 5 + 31, 14},
    };
    for (const KeyOnCase& c : cases) {
        SCOPED_TRACE(c.cycle);
        DspRig rig = idleVoiceRig();
        const auto frames = framesFromStart(rig, 30, [&] {
            rig.wait(c.cycle);
            rig.write(reg::kKon, 0x02);
        });
        EXPECT_EQ(firstHeard(frames), c.firstFrame);
    }
}

TEST(DspKeyOn, OnlyTheLastWriteBeforeAPollCounts) {
    DspRig rig = idleVoiceRig();
    rig.wait(40);
    rig.write(reg::kKon, 0x01);
    rig.wait(4);
    rig.write(reg::kKon, 0x02);
    rig.run(40);
    EXPECT_EQ(rig.read(0 * 0x10 + reg::kEnvx), 0);
    EXPECT_EQ(rig.read(1 * 0x10 + reg::kEnvx), 0x7F);
    EXPECT_EQ(rig.read(reg::kKon), 0x02);  // still reads back
}

struct KeyOffClearCase {
    std::uint64_t clearAfter;  // cycles after the key-on write
    bool heard;
};

TEST(DspKeyOn, KeyOffMustBeClearedBeforeTheNextPoll) {
    // KON written at the poll of sample 3, before it, with KOFF set; the next poll is 64
    // cycles later.
    const KeyOffClearCase cases[] = {{10, true}, {60, true}, {70, false}, {1000, false}};
    for (const KeyOffClearCase& c : cases) {
        SCOPED_TRACE(c.clearAfter);
        DspRig rig = idleVoiceRig();
        rig.write(reg::kKoff, 0x02);
        rig.wait(32 * 3 + 30);
        rig.write(reg::kKon, 0x02);
        rig.wait(c.clearAfter);
        rig.write(reg::kKoff, 0);
        const auto frames = rig.run(40);
        EXPECT_EQ(firstHeard(frames) >= 0, c.heard);
    }
}

struct LatchCase {
    std::uint8_t written;  // voice 5's ENVX or OUTX
    std::uint8_t seen;     // voice 2's register of the same kind
    std::uint64_t clock;
    std::uint8_t expected;
};

TEST(DspRegisters, EnvxAndOutxReachTheirRegistersThroughALatchTheCpuWritesToo) {
    // Voice 2 latches OUTX at step 8 and ENVX at step 9, and writes them at steps 10 and 11;
    // in sample 1 step n runs at clock 31 + n. Every voice is idle, so its own values are 0.
    const LatchCase cases[] = {
        {0x59, 0x29, 39, 0x00},  // before voice 2's latch: overwritten by its own 0
        {0x59, 0x29, 40, 0x55},  // between latch and write: voice 2 writes what the CPU wrote
        {0x59, 0x29, 41, 0x55}, {0x59, 0x29, 42, 0x00},  // after voice 2's write
        {0x58, 0x28, 40, 0x00}, {0x58, 0x28, 41, 0x55},
        {0x58, 0x28, 42, 0x55}, {0x58, 0x28, 43, 0x00},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.clock);
        DspRig rig = idleVoiceRig();
        rig.wait(c.clock);
        rig.write(c.written, 0x55);
        rig.wait(12);
        EXPECT_EQ(rig.read(c.seen), c.expected);
        EXPECT_EQ(rig.read(c.written), 0x00);  // voice 5's own turn has come meanwhile
    }
}

TEST(DspKeyOn, KeyOnClearsTheEndFlag) {
    DspRig rig;
    rig.placeSample(0, kSampleStart, {{brrHeader(11, 0, 3), kWave}});
    rig.setUpVoice(1, 0, 0x3000);
    rig.load();
    rig.run(40);
    ASSERT_EQ(rig.read(reg::kEndx), 0x02);
    rig.write(reg::kPitchL + 0x10, 0);  // stop the voice so that it does not loop again
    rig.write(reg::kPitchH + 0x10, 0);
    rig.write(reg::kKon, 0x02);
    rig.run(3);
    EXPECT_EQ(rig.read(reg::kEndx), 0);
}

TEST(DspKeyOff, ReleasesAtThePoll) {
    DspRig rig = idleVoiceRig();
    rig.write(reg::kKon, 0x02);
    rig.run(20);
    rig.wait(30);  // sample 20 is not a poll; sample 21 is
    rig.write(reg::kKoff, 0x02);
    const auto envx = rig.readEachSample(1 * 0x10 + reg::kEnvx, 6);
    // Taken in sample 22 (level 0x7F0 - 8), shown one sample later.
    EXPECT_EQ(envx, (std::vector<int>{0x7F, 0x7F, 0x7F, 0x7F, 0x7E, 0x7E}));
}

TEST(DspFlg, MuteSilencesTheOutputOnly) {
    DspRig rig = idleVoiceRig();
    rig.write(reg::kKon, 0x02);
    const auto before = rig.run(20);
    rig.write(reg::kFlg, DspRig::kFlgQuiet | 0x40);
    const auto muted = rig.run(20);
    for (const Frame& f : muted) EXPECT_EQ(f.left, 0);
    EXPECT_EQ(rig.read(1 * 0x10 + reg::kEnvx), 0x7F);
    EXPECT_NE(rig.read(1 * 0x10 + reg::kOutx), 0);
    rig.write(reg::kFlg, DspRig::kFlgQuiet);
    EXPECT_NE(firstHeard(rig.run(5)), -1);
    EXPECT_NE(firstHeard(before), -1);
}

TEST(DspFlg, SoftResetReleasesEveryVoiceAtLevelZero) {
    DspRig rig = idleVoiceRig();
    rig.write(reg::kKon, 0x03);
    rig.run(20);
    rig.write(reg::kFlg, DspRig::kFlgQuiet | 0x80);
    // Voice 0 takes it at the end of sample 20 and shows it in ENVX during sample 22.
    rig.run(3);
    EXPECT_EQ(rig.read(0 * 0x10 + reg::kEnvx), 0);
    EXPECT_EQ(rig.read(1 * 0x10 + reg::kEnvx), 0);
    rig.write(reg::kFlg, DspRig::kFlgQuiet);
    const auto after = rig.run(30);
    EXPECT_EQ(firstHeard(after), -1);  // stays off until keyed on again
}

struct EchoFillCase {
    std::uint8_t flg;
    std::uint8_t esa;
    std::uint8_t edl;
    std::size_t filledFrom;
    std::size_t filledTo;  // exclusive; equal to filledFrom for none
};

TEST(DspLoad, FillsTheEchoRegionWhenEchoWritesAreOn) {
    const EchoFillCase cases[] = {
        {0x00, 0x40, 2, 0x4000, 0x5000},    {0x20, 0x40, 2, 0x4000, 0x4000},  // writes off
        {0x00, 0x40, 0, 0x4000, 0x4000},                                      // no delay
        {0x00, 0xF8, 15, 0xF800, 0x10000},   // cut at the end of RAM
        {0x00, 0x40, 0x12, 0x4000, 0x5000},  // EDL bits 4-7 unused
    };
    for (const EchoFillCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.esa} << " " << int{c.edl});
        DspRig rig;
        rig.regs[reg::kFlg] = c.flg;
        rig.regs[reg::kEsa] = c.esa;
        rig.regs[reg::kEdl] = c.edl;
        rig.ram.fill(0x11);
        rig.load();
        for (std::size_t a = 0; a < rig.ram.size(); ++a) {
            const bool filled = a >= c.filledFrom && a < c.filledTo;
            ASSERT_EQ(rig.ram[a], filled ? 0xFF : 0x11) << a;
        }
    }
}

TEST(DspLoad, RegistersReadBackAsLoaded) {
    DspRig rig;
    for (int i = 0; i < 128; ++i) rig.regs[i] = static_cast<std::uint8_t>(i * 7 + 1);
    rig.regs[reg::kFlg] = 0xE0;
    rig.load();
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(rig.read(static_cast<std::uint8_t>(i)), rig.regs[i]) << i;
        EXPECT_EQ(rig.read(static_cast<std::uint8_t>(i + 0x80)), rig.regs[i]) << i;
    }
    rig.write(0x8A, 0);  // the upper half is read-only
    EXPECT_EQ(rig.read(0x0A), rig.regs[0x0A]);
}

// Voice 1 on the looping wave; `adsr1`/`adsr2` 0 means GAIN at `gain`.
DspRig envelopeRig(std::uint8_t adsr1, std::uint8_t adsr2, std::uint8_t gain, bool heard) {
    DspRig rig;
    placeLoopingWave(rig);
    rig.setUpVoice(1, 0, 0x0E00, gain);
    rig.regs[0x15] = adsr1;
    rig.regs[0x16] = adsr2;
    rig.dsp.setEnvelopesHeard(heard);
    rig.load();
    return rig;
}

struct HeldCase {
    const char* name;
    std::uint8_t adsr1;
    std::uint8_t adsr2;
    std::uint8_t gain;
};

TEST(DspEnvelopesOff, EveryPlayingVoiceIsHeardAtTheHeldLevel) {
    // The held level 0x600 is what GAIN direct 0x60 gives with envelopes on.
    const HeldCase cases[] = {
        {"gainHeldAtZero", 0x00, 0x00, 0x00},
        {"fourSecondAttack", 0x80, 0xE0, 0x00},
        {"decayingNote", 0x8F | 0x70, 0x1F, 0x00},
        {"gainDecreasing", 0x00, 0x00, 0x80 | 0x1F},
    };
    DspRig reference = envelopeRig(0x00, 0x00, Dsp::kHeldEnvelope >> 4, true);
    const auto expected = lefts(reference.run(300));
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        DspRig rig = envelopeRig(c.adsr1, c.adsr2, c.gain, false);
        EXPECT_EQ(lefts(rig.run(300)), expected);
    }
}

TEST(DspEnvelopesOff, WhatTheSongReadsIsUnchanged) {
    DspRig on = envelopeRig(0x8F | 0x30, 0x40 | 0x1A, 0x00, true);
    DspRig off = envelopeRig(0x8F | 0x30, 0x40 | 0x1A, 0x00, false);
    for (int i = 0; i < 400; ++i) {
        if (i == 200) {
            on.write(reg::kKoff, 0x02);
            off.write(reg::kKoff, 0x02);
        }
        for (const std::uint8_t address : {std::uint8_t{0x18}, std::uint8_t{0x19}, reg::kEndx}) {
            ASSERT_EQ(on.read(address), off.read(address)) << i << " " << int{address};
        }
        on.run(1);
        off.run(1);
    }
}

TEST(DspEnvelopesOff, HeardUntilTheReleaseReachesZero) {
    DspRig rig = envelopeRig(0x00, 0x00, 0x7F, false);
    rig.run(20);
    rig.write(reg::kKoff, 0x02);
    const auto frames = rig.run(300);
    // Released from 0x7F0 by 8 a sample: 254 samples after the poll in sample 21.
    int lastHeard = -1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].left != 0) lastHeard = static_cast<int>(i);
    }
    EXPECT_GE(lastHeard, 250);
    EXPECT_LE(lastHeard, 260);
}

TEST(DspEnvelopesOff, SilentAfterASampleWithoutLoop) {
    DspRig rig;
    rig.placeSample(0, kSampleStart, {{brrHeader(11, 0, 0), kWave}, {brrHeader(11, 0, 1), kWave}});
    rig.setUpVoice(1, 0, 0x1000, 0);
    rig.dsp.setEnvelopesHeard(false);
    rig.load();
    const auto frames = rig.run(40);
    EXPECT_NE(frames[10].left, 0);
    for (std::size_t i = 14; i < 40; ++i) EXPECT_EQ(frames[i].left, 0) << i;
}

}  // namespace
}  // namespace corvalen::spcplay::apu
