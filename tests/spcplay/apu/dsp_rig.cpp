/*
 * Builds a small DSP set-up in RAM and a register array, then plays it and hands back the frames.
 * Samples, voices and register changes go into `ram` and `regs` first, and load() then passes the
 * registers to the DSP. After that, run() and the register accesses share `cycle_` as the current
 * time.
 */
#include "dsp_rig.hpp"

#include "apu/dsp_registers.hpp"

namespace corvalen::spcplay::apu::testing {

DspRig::DspRig() {
    regs[reg::kFlg] = kFlgQuiet;
    regs[reg::kMvolL] = 0x80;
    regs[reg::kMvolR] = 0x80;
    regs[reg::kDir] = kDirectory >> 8;
}

void DspRig::placeSample(int source, std::uint16_t start, const std::vector<BrrBlock>& blocks,
                         int loop) {
    // Any negative `loop` means none was given, as 0 is a valid address.
    const std::uint16_t loopAddress = loop < 0 ? start : static_cast<std::uint16_t>(loop);
    const std::size_t entry = kDirectory + static_cast<std::size_t>(source) * 4;
    ram[entry] = static_cast<std::uint8_t>(start);
    ram[entry + 1] = static_cast<std::uint8_t>(start >> 8);
    ram[entry + 2] = static_cast<std::uint8_t>(loopAddress);
    ram[entry + 3] = static_cast<std::uint8_t>(loopAddress >> 8);
    std::size_t at = start;
    for (const BrrBlock& block : blocks) {
        ram[at++] = block.header;
        for (std::size_t n = 0; n < 16; n += 2) {
            // The mask drops the sign bits that would spill into the other nibble: 7 and -2 give
            // 0x7E.
            ram[at++] = static_cast<std::uint8_t>((block.nibbles[n] & 0x0F) << 4 |
                                                  (block.nibbles[n + 1] & 0x0F));
        }
    }
}

void DspRig::setUpVoice(int voice, int source, int pitch, std::uint8_t gain) {
    const int base = voice * 0x10;
    regs[base + reg::kVolL] = 0x80;
    regs[base + reg::kVolR] = 0x80;
    regs[base + reg::kPitchL] = static_cast<std::uint8_t>(pitch);
    regs[base + reg::kPitchH] = static_cast<std::uint8_t>(pitch >> 8);
    regs[base + reg::kSrcn] = static_cast<std::uint8_t>(source);
    regs[base + reg::kAdsr1] = 0x00;
    regs[base + reg::kGain] = gain;
    // ORed in, so voices set up earlier stay flagged.
    regs[reg::kKon] = static_cast<std::uint8_t>(regs[reg::kKon] | 1 << voice);
}

void DspRig::load() {
    cycle_ = 0;
    dsp.loadRegisters(regs, 0);
}

std::vector<Frame> DspRig::run(int samples) {
    // Frames complete at step 28: from a sample boundary, `samples` samples give as many.
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(samples) * 2 + 2);
    dsp.setOutput(buffer.data(), static_cast<std::size_t>(samples) + 1);
    // A sample already begun counts as one of `samples`: from cycle 40, run(2) stops at 96, not
    // 104.
    cycle_ =
        (cycle_ / kSmpCyclesPerSample + static_cast<std::uint64_t>(samples)) * kSmpCyclesPerSample;
    dsp.runUntil(cycle_);
    std::vector<Frame> frames(dsp.framesWritten());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i] = {buffer[i * 2], buffer[i * 2 + 1]};
    }
    // The DSP must let go of `buffer`, which dies on return.
    dsp.setOutput(nullptr, 0);
    return frames;
}

std::vector<int> DspRig::readEachSample(std::uint8_t address, int samples) {
    std::vector<int> values;
    for (int i = 0; i < samples; ++i) {
        values.push_back(read(address));
        run(1);
    }
    return values;
}

}  // namespace corvalen::spcplay::apu::testing
