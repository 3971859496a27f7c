#include "cpu_share.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "apu/apu.hpp"
#include "apu/chip_rate.hpp"
#include "dsp_bus_tap.hpp"
#include "spc_apu_state.hpp"

namespace corvalen::spcplay::bench {
namespace {

using apu::ApuRam;
using apu::DspBus;
using apu::DspWriteBound;
using apu::DspWriteWindow;
using Clock = std::chrono::steady_clock;

// The frames a piece, as the engine makes them.
constexpr std::size_t kPieceFrames = 512;

// Answers each register read with the next value noted in the recorded run and does nothing
// else: the DSP writes no RAM, so the CPU's writes need no catching up.
class ReplayBus final : public DspBus {
  public:
    explicit ReplayBus(const std::vector<std::uint8_t>& reads) : reads_(reads) {}
    std::uint8_t readRegister(std::uint8_t, std::uint64_t) override {
        return next_ < reads_.size() ? reads_[next_++] : (++next_, std::uint8_t{0});
    }
    void writeRegister(std::uint8_t, std::uint8_t, std::uint64_t) override {}
    void catchUp(std::uint64_t) override {}
    const DspWriteWindow& writeWindow() const override { return none_; }
    const DspWriteBound& writeBound() const override { return everywhere_; }
    std::size_t taken() const { return next_; }

  private:
    const std::vector<std::uint8_t>& reads_;
    std::size_t next_ = 0;
    DspWriteWindow none_{};
    DspWriteBound everywhere_{.below = 0x10000, .until = std::numeric_limits<std::uint64_t>::max()};
};

struct Recording {
    std::unique_ptr<ApuRam> startRam;    // as the CPU first sees it
    std::vector<std::uint64_t> runEnds;  // each piece's Smp::run() target
    std::vector<std::uint8_t> reads;     // the CPU's DSP register reads
    apu::SmpRegisters endRegisters;
    std::uint64_t endCycle = 0;
};

// Runs the CPU and the DSP piece by piece as the engine does, noting all the CPU alone needs.
Recording record(const apu::ApuState& state, std::size_t frames) {
    Recording recording;
    auto ram = std::make_unique<ApuRam>();
    std::copy(state.ram.begin(), state.ram.end(), ram->begin());
    auto dsp = std::make_unique<apu::Dsp>(*ram);
    DspBusTap bus(
        *dsp, [&recording](std::uint8_t, std::uint8_t value) { recording.reads.push_back(value); },
        {});
    auto smp = std::make_unique<apu::Smp>(*ram, bus);
    smp->loadState(state.cpu);
    std::uint8_t registers[128];
    std::copy(state.dspRegisters.begin(), state.dspRegisters.end(), registers);
    dsp->loadRegisters(registers, smp->cycle());
    recording.startRam = std::make_unique<ApuRam>(*ram);
    std::vector<std::int16_t> out((kPieceFrames + 8) * 2);
    for (std::size_t made = 0; made < frames;) {
        dsp->setOutput(out.data(), kPieceFrames + 8);
        const std::uint64_t end = dsp->cycle() + kPieceFrames * apu::kSmpCyclesPerSample;
        recording.runEnds.push_back(end);
        smp->run(end);
        dsp->runUntil(dsp->sampleStartBefore(smp->cycle()));
        made += dsp->framesWritten();
    }
    recording.endRegisters = smp->registers();
    recording.endCycle = smp->cycle();
    return recording;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The engine as the player runs it, over `frames`.
double timeWhole(const apu::ApuState& state, std::size_t frames) {
    auto unit = std::make_unique<apu::Apu>();
    unit->load(state);
    std::vector<std::int16_t> stereo(2048 * 2);
    const auto start = Clock::now();
    for (std::size_t made = 0; made < frames; made += 2048) unit->render(stereo);
    return secondsSince(start);
}

// The CPU alone over the recorded pieces; false when it went another way.
bool runCpuAlone(const apu::ApuState& state, const Recording& recording, double& seconds) {
    auto ram = std::make_unique<ApuRam>(*recording.startRam);
    ReplayBus bus(recording.reads);
    auto smp = std::make_unique<apu::Smp>(*ram, bus);
    smp->loadState(state.cpu);
    const auto start = Clock::now();
    for (const std::uint64_t end : recording.runEnds) smp->run(end);
    seconds = secondsSince(start);
    return smp->registers() == recording.endRegisters && smp->cycle() == recording.endCycle &&
           bus.taken() == recording.reads.size();
}

}  // namespace

std::optional<CpuShare> measureCpuShare(std::span<const std::uint8_t> image, double seconds,
                                        int rounds) {
    const apu::ApuState state = apuStateOf(image);
    const auto frames = static_cast<std::size_t>(seconds * apu::kChipSampleRate);
    const Recording recording = record(state, frames);
    CpuShare best{.wholeSeconds = std::numeric_limits<double>::max(),
                  .cpuAloneSeconds = std::numeric_limits<double>::max()};
    for (int round = 0; round < rounds; ++round) {
        best.wholeSeconds = std::min(best.wholeSeconds, timeWhole(state, frames));
        double alone = 0;
        if (!runCpuAlone(state, recording, alone)) return std::nullopt;
        best.cpuAloneSeconds = std::min(best.cpuAloneSeconds, alone);
    }
    return best;
}

}  // namespace corvalen::spcplay::bench
