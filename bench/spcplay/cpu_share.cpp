#include "cpu_share.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "apu/apu.hpp"
#include "apu/chip_rate.hpp"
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

// Where the CPU may read and write without the DSP catching up, as the DSP left them after one
// of its calls: the CPU's loop skips look at both, so the CPU alone must see them change as
// they did, or it would take other rounds at once and go another way.
struct Limits {
    DspWriteWindow window;
    DspWriteBound bound;
    friend bool operator==(const Limits& a, const Limits& b) {
        return a.window.start == b.window.start && a.window.size == b.window.size &&
               a.bound.below == b.bound.below && a.bound.until == b.bound.until &&
               a.bound.gapStart == b.bound.gapStart && a.bound.gapEnd == b.bound.gapEnd;
    }
};

// The limits as they changed: after the `call`-th call to the DSP (counting the CPU's calls and
// the engine's own runs at each piece's end), they were `limits`.
struct LimitsChange {
    std::size_t call;
    Limits limits;
};

struct Recording {
    std::unique_ptr<ApuRam> startRam;       // as the CPU first sees it
    std::vector<std::uint64_t> runEnds;     // each piece's Smp::run() target
    std::vector<std::uint8_t> reads;        // the CPU's DSP register reads
    std::vector<std::uint64_t> clearUntil;  // the DSP's answers to endFlagsClearUntil()
    std::vector<LimitsChange> limits;       // from call 0 on: before any call
    apu::SmpRegisters endRegisters;
    std::uint64_t endCycle = 0;
};

// Passes everything on to the real DSP and notes the register reads and how the limits move.
class RecordingBus final : public DspBus {
  public:
    RecordingBus(apu::Dsp& dsp, Recording& recording) : dsp_(dsp), recording_(recording) {
        called();
    }
    std::uint8_t readRegister(std::uint8_t address, std::uint64_t cycle) override {
        const std::uint8_t value = dsp_.readRegister(address, cycle);
        recording_.reads.push_back(value);
        called();
        return value;
    }
    void writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) override {
        dsp_.writeRegister(address, value, cycle);
        called();
    }
    void catchUp(std::uint64_t cycle) override {
        dsp_.catchUp(cycle);
        called();
    }
    void catchUpForWrite(std::uint64_t cycle, std::uint16_t address) override {
        dsp_.catchUpForWrite(cycle, address);
        called();
    }
    const DspWriteWindow& writeWindow() const override { return dsp_.writeWindow(); }
    const DspWriteBound& writeBound() const override { return dsp_.writeBound(); }
    std::uint64_t endFlagsClearUntil(std::uint64_t cycle, std::uint64_t until) override {
        const std::uint64_t clear = dsp_.endFlagsClearUntil(cycle, until);
        recording_.clearUntil.push_back(clear);
        called();
        return clear;
    }
    // After each of the CPU's calls, and after the engine ran the DSP on by itself: notes the
    // limits when they moved.
    void called() {
        const Limits now{dsp_.writeWindow(), dsp_.writeBound()};
        if (recording_.limits.empty() || !(recording_.limits.back().limits == now)) {
            recording_.limits.push_back({calls_, now});
        }
        ++calls_;
    }

  private:
    apu::Dsp& dsp_;
    Recording& recording_;
    std::size_t calls_ = 0;
};

// Answers each register read with the next value noted in the recorded run, moves the limits
// as they moved there, and does nothing else: the DSP writes no RAM.
class ReplayBus final : public DspBus {
  public:
    explicit ReplayBus(const Recording& recording) : recording_(recording) { called(); }
    std::uint8_t readRegister(std::uint8_t, std::uint64_t) override {
        const std::uint8_t value =
            next_ < recording_.reads.size() ? recording_.reads[next_] : std::uint8_t{0};
        ++next_;
        called();
        return value;
    }
    void writeRegister(std::uint8_t, std::uint8_t, std::uint64_t) override { called(); }
    void catchUp(std::uint64_t) override { called(); }
    void catchUpForWrite(std::uint64_t, std::uint16_t) override { called(); }
    std::uint64_t endFlagsClearUntil(std::uint64_t cycle, std::uint64_t) override {
        const std::uint64_t clear =
            nextClear_ < recording_.clearUntil.size() ? recording_.clearUntil[nextClear_] : cycle;
        ++nextClear_;
        called();
        return clear;
    }
    const DspWriteWindow& writeWindow() const override { return limits_.window; }
    const DspWriteBound& writeBound() const override { return limits_.bound; }
    std::size_t taken() const { return next_; }
    // At the same points as RecordingBus::called(): the limits as they were there.
    void called() {
        if (change_ < recording_.limits.size() && recording_.limits[change_].call == calls_) {
            limits_ = recording_.limits[change_++].limits;
        }
        ++calls_;
    }

  private:
    const Recording& recording_;
    std::size_t next_ = 0;
    std::size_t nextClear_ = 0;
    std::size_t calls_ = 0;
    std::size_t change_ = 0;
    Limits limits_;
};

// Runs the CPU and the DSP piece by piece as the engine does, noting all the CPU alone needs.
Recording record(const apu::ApuState& state, std::size_t frames) {
    Recording recording;
    auto ram = std::make_unique<ApuRam>();
    std::copy(state.ram.begin(), state.ram.end(), ram->begin());
    auto dsp = std::make_unique<apu::Dsp>(*ram);
    std::uint8_t registers[128];
    std::copy(state.dspRegisters.begin(), state.dspRegisters.end(), registers);
    RecordingBus bus(*dsp, recording);
    auto smp = std::make_unique<apu::Smp>(*ram, bus);
    smp->loadState(state.cpu);
    dsp->loadRegisters(registers, smp->cycle());
    bus.called();
    recording.startRam = std::make_unique<ApuRam>(*ram);
    std::vector<std::int16_t> out((kPieceFrames + 8) * 2);
    for (std::size_t made = 0; made < frames;) {
        dsp->setOutput(out.data(), kPieceFrames + 8);
        const std::uint64_t end = dsp->cycle() + kPieceFrames * apu::kSmpCyclesPerSample;
        recording.runEnds.push_back(end);
        smp->run(end);
        dsp->runUntil(dsp->sampleStartBefore(smp->cycle()));
        bus.called();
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
    ReplayBus bus(recording);
    auto smp = std::make_unique<apu::Smp>(*ram, bus);
    smp->loadState(state.cpu);
    bus.called();  // the registers loaded
    const auto start = Clock::now();
    for (const std::uint64_t end : recording.runEnds) {
        smp->run(end);
        bus.called();  // the engine's own run of the DSP at the piece's end
    }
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
