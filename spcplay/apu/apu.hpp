#pragma once

// The whole sound unit: its RAM, its CPU and its DSP, run together so that every access the
// CPU makes to the DSP happens at the DSP's own clock. It makes the chip's own samples at
// 32000 Hz, unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "apu/apu_memory.hpp"
#include "apu/dsp.hpp"
#include "apu/smp.hpp"

namespace corvalen::spcplay::apu {

// A saved state of the unit, as SPC files and converted save states hold it.
struct ApuState {
    SmpRegisters cpu;
    std::span<const std::uint8_t, 0x10000> ram;
    std::span<const std::uint8_t, 128> dspRegisters;
};

// The unit's whole state, for the checks (Apu::checkedState()).
struct ApuCheckedState {
    std::vector<std::uint8_t> ram;
    SmpRegisters cpu;
    std::uint64_t cpuCycle;
    std::array<std::uint8_t, 4> outputPorts;
    std::vector<DspField> dsp;
};

class Apu {
  public:
    Apu();
    Apu(const Apu&) = delete;
    Apu& operator=(const Apu&) = delete;

    // Resumes a saved state: RAM, then the CPU's I/O registers from RAM $F0-$FF, then the DSP.
    void load(const ApuState& state);

    // Fills `stereo` (left, right, ...) with the next frames; never runs out.
    void render(std::span<std::int16_t> stereo);

    // When false, voices are heard at one held level; everything the song reads is unchanged.
    void setEnvelopesHeard(bool heard) { dsp_.setEnvelopesHeard(heard); }
    // For the checks: whether the unit may take its fast paths, the DSP putting off work nothing
    // observes yet and the CPU skipping the rounds of loops that only wait (it sounds the same).
    // Off is the reference: every sample step by step, every CPU instruction run. Set it after
    // load() and before the first render(): register writes the DSP keeps for a later sample
    // start would otherwise land after the reference's own.
    void setPutsOffUnseenWork(bool putsOff) {
        dsp_.setPutsOffUnseenWork(putsOff);
        smp_.setSkipsWaitLoops(putsOff);
        putsOff_ = putsOff;
    }

    // For the checks: the CPU's cycle; the CPU run on, every round of every loop, to the
    // first instruction that ends at or after `cycle` (a fast path's CPU may stand a round
    // of a waiting loop away from the reference's); and the whole state, the DSP brought up
    // to the CPU first. None of it changes what is heard.
    std::uint64_t cpuCycle() const { return smp_.cycle(); }
    void runCpuTo(std::uint64_t cycle);
    ApuCheckedState checkedState();

  private:
    // Runs the unit for about one piece of frames into `pending_`.
    void produce();

    // Frames are made in pieces; the CPU may run a few cycles past a piece's end, so the DSP
    // catches up past it too, and those frames wait here for the next call.
    static constexpr std::size_t kPieceFrames = 512;
    static constexpr std::size_t kSpareFrames = 8;

    ApuRam ram_{};
    Dsp dsp_;
    Smp smp_;
    std::array<std::int16_t, (kPieceFrames + kSpareFrames) * 2> pending_{};
    std::size_t pendingFrames_ = 0;
    std::size_t pendingTaken_ = 0;
    bool putsOff_ = true;
};

}  // namespace corvalen::spcplay::apu
