// The whole unit: CPU and DSP sharing one RAM.

#include "apu/apu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/smp.hpp"
#include "dsp_rig.hpp"

namespace corvalen::spcplay::apu {
namespace {

using namespace testing;

// A looping sample stored where the boot ROM sits, played while the CPU spins; with the ROM
// mapped or not.
std::vector<std::int16_t> playSampleBeneathTheRom(bool romMapped) {
    DspRig rig;
    const std::array<int, 16> wave = {7, 6, 4, 1, -2, -5, -7, -8, -7, -5, -2, 1, 4, 6, 7, 7};
    rig.placeSample(0, smp_io::kBootRom, {{brrHeader(10, 0, 3), wave}});
    rig.setUpVoice(0, 0, 0x1000);
    rig.ram[0x0300] = 0x2F;  // BRA to itself, after the directory
    rig.ram[0x0301] = 0xFE;
    rig.ram[smp_io::kControl] = romMapped ? smp_io::kControlRom : 0x00;
    const ApuState state{.cpu = {.pc = 0x0300, .sp = 0xEF},
                         .ram = std::span<const std::uint8_t, 0x10000>(rig.ram),
                         .dspRegisters = std::span<const std::uint8_t, 128>(rig.regs)};
    auto apu = std::make_unique<Apu>();
    apu->load(state);
    std::vector<std::int16_t> stereo(400);
    apu->render(stereo);
    return stereo;
}

TEST(Apu, TheBootRomHidesTheRamFromTheCpuOnlyTheDspReadsWhatIsBeneath) {
    const auto withRom = playSampleBeneathTheRom(true);
    EXPECT_TRUE(std::any_of(withRom.begin(), withRom.end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_EQ(withRom, playSampleBeneathTheRom(false));
}

TEST(Apu, ACpuReadOfTheEchoBufferSeesWhatTheDspHasWrittenUpToThatCycle) {
    // A 4-byte echo buffer at $4000 holding $FF, rewritten with silence (0) every sample from
    // the first on. The CPU spins without touching RAM, so nothing else makes the DSP catch
    // up, and then reads the buffer.
    ApuRam ram{};
    Dsp dsp(ram);
    Smp smp(ram, dsp);
    const std::uint8_t program[] = {0xCD, 200,         // MOV X,#200
                                    0x1D, 0xD0, 0xFD,  // DEC X; BNE: 1202 cycles in all
                                    0xE5, 0x00, 0x40,  // MOV A,!$4000
                                    0xFF};             // STOP
    std::copy(std::begin(program), std::end(program), ram.begin() + 0x0300);
    std::fill_n(ram.begin() + 0x4000, 4, std::uint8_t{0xFF});
    std::uint8_t regs[128] = {};
    regs[reg::kEsa] = 0x40;  // EDL 0, echo writes on (FLG bit 5 clear), no voice in the echo
    smp.loadState({.pc = 0x0300, .a = 0x12, .sp = 0xEF});
    dsp.loadRegisters(regs, smp.cycle());
    smp.run(smp.cycle() + 1300);
    EXPECT_EQ(smp.registers().a, 0x00);
}

}  // namespace
}  // namespace corvalen::spcplay::apu
