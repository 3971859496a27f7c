#include "apu/apu.hpp"

#include <algorithm>

namespace corvalen::spcplay::apu {

Apu::Apu() : dsp_(ram_), smp_(ram_, dsp_) {}

void Apu::load(const ApuState& state) {
    std::copy(state.ram.begin(), state.ram.end(), ram_.begin());
    smp_.loadState(state.cpu);
    std::uint8_t registers[128];
    std::copy(state.dspRegisters.begin(), state.dspRegisters.end(), registers);
    // The DSP's clock starts where the CPU's stands, so the two count the same cycles.
    dsp_.loadRegisters(registers, smp_.cycle());
    pendingFrames_ = 0;
    pendingTaken_ = 0;
}

void Apu::produce() {
    dsp_.setOutput(pending_.data(), kPieceFrames + kSpareFrames);
    smp_.run(dsp_.cycle() + kPieceFrames * kSmpCyclesPerSample);
    // Up to the start of the sample the CPU stands in, not into it: the DSP catches up with
    // the CPU whenever the CPU could tell, and a sample run whole costs less than a sample
    // split.
    dsp_.runUntil(dsp_.sampleStartBefore(smp_.cycle()));
    pendingFrames_ = dsp_.framesWritten();
    pendingTaken_ = 0;
}

void Apu::render(std::span<std::int16_t> stereo) {
    std::size_t frames = stereo.size() / 2;
    std::int16_t* out = stereo.data();
    while (frames > 0) {
        if (pendingTaken_ == pendingFrames_) produce();
        const std::size_t piece = std::min(frames, pendingFrames_ - pendingTaken_);
        std::copy_n(pending_.data() + pendingTaken_ * 2, piece * 2, out);
        pendingTaken_ += piece;
        out += piece * 2;
        frames -= piece;
    }
}

void Apu::runCpuTo(std::uint64_t cycle) {
    smp_.setSkipsWaitLoops(false);
    smp_.run(cycle);
    smp_.setSkipsWaitLoops(putsOff_);
    pendingFrames_ = dsp_.framesWritten();
}

ApuCheckedState Apu::checkedState() {
    ApuCheckedState state{.ram = {},
                          .cpu = smp_.registers(),
                          .cpuCycle = smp_.cycle(),
                          .outputPorts = {},
                          .dsp = dsp_.checkedState(smp_.cycle())};
    // A frame the DSP finished on the way joins those waiting.
    pendingFrames_ = dsp_.framesWritten();
    state.ram.assign(ram_.begin(), ram_.end());
    for (int i = 0; i < 4; ++i) state.outputPorts[static_cast<std::size_t>(i)] = smp_.outputPort(i);
    return state;
}

}  // namespace corvalen::spcplay::apu
