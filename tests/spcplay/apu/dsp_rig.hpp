#pragma once

// A DSP on its own RAM, set up in code by the DSP tests: a register file to load, BRR samples
// placed in RAM with their directory entries, and runs that collect whole frames.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "apu/apu_memory.hpp"
#include "apu/dsp.hpp"

namespace corvalen::spcplay::apu::testing {

struct Frame {
    int left = 0;
    int right = 0;
};

// One 9-byte BRR block: the header and sixteen signed nibbles (-8..7), first to last.
struct BrrBlock {
    std::uint8_t header = 0;
    std::array<int, 16> nibbles{};
};

// Header byte from shift, filter and end/loop flags.
constexpr std::uint8_t brrHeader(int shift, int filter, int flags) {
    return static_cast<std::uint8_t>(shift << 4 | filter << 2 | flags);
}

class DspRig {
  public:
    static constexpr std::uint16_t kDirectory = 0x0200;
    static constexpr std::uint8_t kFlgQuiet = 0x20;  // no reset, no mute, echo writes off

    ApuRam ram{};
    Dsp dsp{ram};
    // The register file loadRegisters() starts from: voice volumes and main volumes at -128,
    // so that a voice's 15-bit output appears doubled in the frames; echo writes off; the
    // sample directory at 0x0200.
    std::uint8_t regs[128] = {};

    DspRig();

    // Writes sample `source`'s directory entry and its blocks at `start`; `loop` defaults to
    // the start.
    void placeSample(int source, std::uint16_t start, const std::vector<BrrBlock>& blocks,
                     int loop = -1);
    // A voice at `pitch` on `source` with GAIN direct at `gain` (0..0x7F), flagged in KON.
    void setUpVoice(int voice, int source, int pitch, std::uint8_t gain = 0x7F);

    void load();

    std::uint64_t cycle() const { return cycle_; }
    // Moves the CPU's time on by `cycles` without touching the DSP: the next access catches up.
    void wait(std::uint64_t cycles) { cycle_ += cycles; }
    void write(std::uint8_t address, std::uint8_t value) {
        dsp.writeRegister(address, value, cycle_);
    }
    std::uint8_t read(std::uint8_t address) { return dsp.readRegister(address, cycle_); }

    // Runs up to the start of the next sample boundary after `samples` whole samples and
    // returns the frames completed meanwhile.
    std::vector<Frame> run(int samples);
    // Runs sample by sample, reading `address` at each sample's start.
    std::vector<int> readEachSample(std::uint8_t address, int samples);

  private:
    std::uint64_t cycle_ = 0;
};

}  // namespace corvalen::spcplay::apu::testing
