// The CPU's writes to RAM below everything the DSP reads soon let the DSP run on without
// catching up first (dsp_cpu_writes.cpp). Each case puts one of the things the DSP reads lowest
// in RAM and has the CPU write into it all the time while a voice plays: the DSP must sound and
// leave RAM exactly as when it catches up before every write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apu/dsp_registers.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::brrHeader;
using testing::DspRig;

struct LowestCase {
    const char* name;
    std::uint16_t directory;  // page aligned
    std::uint16_t start;      // voice 0's sample: `blocks` blocks, the last looping to `loop`
    int blocks;
    std::uint16_t loop;     // a block of its own where it lies outside them
    bool moveEntry;         // once it plays, its entry points both addresses at 0x5000, and the CPU
                            // writes where the voice plays instead of at `written`
    std::uint8_t echoPage;  // the echo buffer, 2 KiB, written when `echoWrites`
    bool echoWrites;
    bool keyOnAgain;        // voice 1 keyed on over and over, at a block at 0x1000
    std::uint16_t written;  // the CPU writes bytes from here...
    std::uint16_t span;     // ... this many
};

void placeBlock(DspRig& rig, std::uint16_t at, std::uint8_t flags, std::uint32_t seed) {
    rig.ram[at] = brrHeader(8, static_cast<int>(seed % 4), flags);
    for (int i = 1; i < 9; ++i) {
        seed = seed * 1103515245u + 12345u;
        rig.ram[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(seed >> 16);
    }
}

void placeEntry(DspRig& rig, int source, std::uint16_t start, std::uint16_t loop) {
    const std::size_t entry = rig.regs[reg::kDir] * 0x100u + 4u * static_cast<std::size_t>(source);
    rig.ram[entry] = static_cast<std::uint8_t>(start);
    rig.ram[entry + 1] = static_cast<std::uint8_t>(start >> 8);
    rig.ram[entry + 2] = static_cast<std::uint8_t>(loop);
    rig.ram[entry + 3] = static_cast<std::uint8_t>(loop >> 8);
}

struct Outcome {
    std::vector<std::int16_t> frames;
    ApuRam ram;
};

Outcome playWithWrites(const LowestCase& c, bool putsOff) {
    DspRig rig;
    rig.regs[reg::kDir] = static_cast<std::uint8_t>(c.directory >> 8);
    for (int block = 0; block < c.blocks; ++block) {
        placeBlock(rig, static_cast<std::uint16_t>(c.start + 9 * block),
                   block + 1 == c.blocks ? 0x03 : 0x00, static_cast<std::uint32_t>(block + 1));
    }
    const bool loopApart = c.loop < c.start || c.loop >= c.start + 9 * c.blocks;
    if (loopApart) placeBlock(rig, c.loop, 0x03, 7);
    placeBlock(rig, 0x5000, 0x03, 11);
    placeEntry(rig, 0, c.start, c.loop);
    rig.setUpVoice(0, 0, c.blocks > 4 ? 0x0400 : 0x1C00);
    if (c.keyOnAgain) {
        // A block of its own at 0x1000, looping to voice 0's blocks.
        placeBlock(rig, 0x1000, 0x03, 9);
        placeEntry(rig, 1, 0x1000, c.start);
        rig.setUpVoice(1, 1, 0x0C00);
    }
    rig.regs[reg::kEsa] = c.echoPage;
    rig.regs[reg::kEdl] = 1;
    rig.regs[reg::kEon] = 0x01;
    rig.regs[reg::kEfb] = 0x40;
    rig.regs[reg::kEvolL] = 0x40;
    rig.regs[reg::kEvolR] = 0x40;
    rig.regs[reg::kFir] = 0x7F;
    if (c.echoWrites) rig.regs[reg::kFlg] = 0x00;
    rig.load();
    rig.dsp.setPutsOffUnseenWork(putsOff);

    std::uint32_t dice = 1;
    if (c.moveEntry) {
        rig.run(20);
        for (const int at : {0, 1, 2, 3}) {
            const auto entry = static_cast<std::uint16_t>(c.directory + at);
            rig.dsp.catchUpForWrite(rig.cycle(), entry);
            rig.ram[entry] = (at & 1) != 0 ? 0x50 : 0x00;
        }
    }
    Outcome outcome;
    outcome.frames.resize(2 * 3000);
    rig.dsp.setOutput(outcome.frames.data(), 3000);
    for (int i = 0; i < 6000; ++i) {
        // The CPU's own variables now and then, then a byte where the DSP reads.
        rig.wait(5);
        rig.dsp.catchUpForWrite(rig.cycle(), 0x0040);
        rig.ram[0x0040] = static_cast<std::uint8_t>(i);
        rig.wait(8);
        dice = dice * 1103515245u + 12345u;
        auto address = static_cast<std::uint16_t>(c.written + (dice >> 16) % c.span);
        if (c.moveEntry) {
            // The data bytes where voice 0 plays now and of the block after (it takes 64
            // samples a block), leaving its headers as they are.
            const std::uint64_t block =
                std::min<std::uint64_t>(rig.cycle() / 32 / 64, 62) + (dice >> 16) % 2;
            address = static_cast<std::uint16_t>(c.start + 9 * block + 1 + (dice >> 8) % 8);
        }
        rig.dsp.catchUpForWrite(rig.cycle(), address);
        rig.ram[address] = static_cast<std::uint8_t>(dice >> 8);
        if (c.keyOnAgain && i % 300 == 299) rig.write(reg::kKon, 0x02);
    }
    rig.dsp.runUntil(rig.cycle());
    outcome.ram = rig.ram;
    return outcome;
}

TEST(DspCpuWrites, WritesWhereTheDspReadsNextSoundAsWhenItCaughtUpFirst) {
    const LowestCase cases[] = {
        {"the blocks it plays", 0x6000, 0x1000, 64, 0x1000, true, 0x80, false, false, 0x1000, 576},
        {"the block it loops back to", 0x6000, 0x4000, 4, 0x1000, false, 0x80, false, false, 0x1000,
         9},
        {"its directory entry", 0x1000, 0x4000, 4, 0x4009, false, 0x80, false, false, 0x1002, 2},
        {"the block a voice is keyed on at", 0x6000, 0x4000, 4, 0x4000, false, 0x80, false, true,
         0x1001, 8},
        {"the echo buffer", 0x6000, 0x4000, 4, 0x4000, false, 0x10, true, false, 0x1000, 0x800},
        {"the echo buffer, unwritten", 0x6000, 0x4000, 4, 0x4000, false, 0x10, false, false, 0x1000,
         0x800},
    };
    for (const LowestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome quick = playWithWrites(c, true);
        const Outcome thorough = playWithWrites(c, false);
        EXPECT_EQ(quick.frames, thorough.frames);
        EXPECT_TRUE(quick.ram == thorough.ram);
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
