// The CPU's register accesses, and when they take effect. A register the CPU writes is seen by
// the steps after the write and not by those before it. But most registers are read at one
// step of the sample only: a voice's volume when it mixes, its pitch when it reads its
// directory entry, KOFF at the key poll. For such a register a write anywhere before that
// step acts as if made at the start of the sample, and one anywhere after it as if made at the
// start of the next. So the DSP need not stop in the middle of the sample for it, nor catch up
// at all: it keeps the write for that sample start, and takes it when it gets there. A run of
// samples voice by voice (dsp_sample_run.cpp) even takes the writes to a voice's own registers
// inside it, each voice at its sample. Only a register read at more than one step (FLG, ESA,
// EDL, the ones the DSP writes itself) still splits its sample, and ENDX only where its flags
// cannot be foretold (dsp_end_flags.cpp).
//
// The DSP changes no register but ENDX, OUTX and ENVX, so a read of any other tells the last
// value the CPU wrote without the DSP catching up.

#include <algorithm>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"

namespace corvalen::spcplay::apu {

namespace {

constexpr std::uint32_t at(int step) { return std::uint32_t{1} << step; }
constexpr std::uint32_t kEveryStep = 0xFFFFFFFF;

// The steps of a sample at which the DSP reads each register, a bit each; every step for the
// registers whose writes must land exactly where they fall.
constexpr std::array<std::uint32_t, 128> makeReadSteps() {
    std::array<std::uint32_t, 128> steps{};
    for (int voice = 0; voice < 8; ++voice) {
        const auto stage = [voice](Stage s) { return at(stageStep(voice, s)); };
        const auto base = static_cast<std::size_t>(voice * 0x10);
        steps[base + reg::kVolL] = stage(Stage::Left);
        steps[base + reg::kVolR] = stage(Stage::Right);
        steps[base + reg::kPitchL] = stage(Stage::Entry);
        steps[base + reg::kPitchH] = stage(Stage::Pitch);
        steps[base + reg::kSrcn] = stage(Stage::Source);
        steps[base + reg::kAdsr1] = stage(Stage::Entry);
        steps[base + reg::kAdsr2] = stage(Stage::Envelope);
        steps[base + reg::kGain] = stage(Stage::Envelope);
        // Also written by the DSP, through latches the CPU's write goes into too.
        steps[base + reg::kEnvx] = kEveryStep;
        steps[base + reg::kOutx] = kEveryStep;
    }
    const auto work = [](SharedWork w) { return at(sharedWorkStep(w)); };
    for (int tap = 0; tap < 8; ++tap) {
        steps[static_cast<std::size_t>(tap) * 0x10 + reg::kFir] = at(tapStep(tap));
    }
    steps[reg::kMvolL] = steps[reg::kEvolL] = steps[reg::kEfb] = work(SharedWork::EchoLeftOutput);
    steps[reg::kMvolR] = steps[reg::kEvolR] = work(SharedWork::EchoRightOutput);
    steps[reg::kPmon] = work(SharedWork::PmonLatch);
    steps[reg::kNon] = steps[reg::kEon] = steps[reg::kDir] = work(SharedWork::SourceLatches);
    // KON is cleared at the poll phase's step of a poll sample and taken at the poll.
    steps[reg::kKon] = work(SharedWork::PollPhase) | work(SharedWork::KeyPoll);
    steps[reg::kKoff] = work(SharedWork::KeyPoll);
    // FLG is read by every voice and the echo unit; ESA and EDL also move the echo unit's
    // writes, which the CPU's reads are checked against; ENDX is the DSP's.
    steps[reg::kFlg] = steps[reg::kEsa] = steps[reg::kEdl] = steps[reg::kEndx] = kEveryStep;
    return steps;
}

constexpr std::array<std::uint32_t, 128> kReadSteps = makeReadSteps();

bool writtenByDsp(std::uint8_t address) {
    return address == reg::kEndx || (address & 0x0F) == reg::kEnvx ||
           (address & 0x0F) == reg::kOutx;
}

bool movesEntries(std::uint8_t address) {
    return address == reg::kKon || address == reg::kDir || (address & 0x0F) == reg::kSrcn;
}

// The voice whose pitch a write of `value` to `address` makes other than 0, as a bit.
std::uint8_t givesPitch(std::uint8_t address, std::uint8_t value) {
    const bool pitch = (address & 0x0F) == reg::kPitchL ||
                       ((address & 0x0F) == reg::kPitchH && (value & 0x3F) != 0);
    return pitch && value != 0 ? static_cast<std::uint8_t>(1 << (address >> 4)) : 0;
}

}  // namespace

std::uint8_t Dsp::readRegister(std::uint8_t address, std::uint64_t cycle) {
    const auto a = static_cast<std::uint8_t>(address & 0x7F);
    if (a == reg::kEndx) {
        if (EndFlagsAhead ahead{}; foretellFromSampleStart(cycle, ahead, false)) {
            return static_cast<std::uint8_t>(regs_[reg::kEndx] | ahead.risen);
        }
    }
    if (!putsOffUnseenWork_ || writtenByDsp(a)) {
        runUntil(cycle);
        // A resting voice's OUTX and ENVX read 0 as they are; its end flags are worked out
        // where it rests.
        if (a == reg::kEndx && resting_ != 0) restThroughEndx(false);
        return regs_[a];
    }
    if (pendingFor_[a] != 0) {
        for (std::size_t i = pendingCount_; i-- > 0;) {
            if (pending_[i].address == a) return pending_[i].value;
        }
    }
    return regs_[a];
}

void Dsp::writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) {
    if (address >= 0x80) return;
    // With no room for another kept write, the DSP first catches up to the start of this
    // sample (not into it, so that it runs whole), which takes all but those for the next.
    if (pendingCount_ == kMostPending) runUntil(sampleStartBefore(cycle));
    if (address == reg::kEndx) {
        // Where no step before the write latches a new flag, the flags cleared now are those
        // it clears (see dsp_end_flags.cpp). The resting voices' flags raised before are cleared
        // as well: they are brought up first.
        if (EndFlagsAhead ahead{};
            foretellFromSampleStart(cycle, ahead, true) && ahead.firstLatch >= cycle) {
            applyWrite(address, value);
            return;
        }
    }
    if (putsOffUnseenWork_ && cycle >= cycle_ && pendingCount_ < kMostPending) {
        // The first step that sees the write. The DSP has run none of its sample when it is
        // that many clocks or more behind (a loaded chip's first sample has no step 0).
        const std::uint64_t behind = cycle - cycle_;
        const auto step = static_cast<int>((std::uint64_t(phase_) + behind) % 32);
        const std::uint32_t reads = kReadSteps[address];
        if ((reads & (at(step) - 1)) == 0 && behind >= std::uint64_t(step)) {
            // Nothing in the sample has read it yet.
            keepWrite(cycle - std::uint64_t(step), address, value);
            return;
        }
        if ((reads >> step) == 0) {
            // Nothing in the sample reads it any more.
            keepWrite(cycle + std::uint64_t(32 - step), address, value);
            return;
        }
    }
    runUntil(cycle);
    applyWrite(address, value);
}

void Dsp::keepWrite(std::uint64_t start, std::uint8_t address, std::uint8_t value) {
    // A write for this sample's start may follow one for the next: it goes before it. One
    // register's writes never change places so, since a register read in a sample before a
    // write is read there before every later write too.
    std::size_t slot = pendingCount_;
    while (slot > 0 && pending_[slot - 1].cycle > start) --slot;
    std::copy_backward(pending_.begin() + static_cast<std::ptrdiff_t>(slot),
                       pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_),
                       pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_ + 1));
    pending_[slot] = {.cycle = start, .address = address, .value = value};
    ++pendingCount_;
    ++pendingFor_[address];
    // What RAM the voices read may change with it (see dsp_cpu_writes.cpp).
    if (movesEntries(address)) {
        pendingMovesEntries_ = true;
        closeWriteBound();
    }
    const std::uint8_t pitched = givesPitch(address, value);
    if ((pitched & ~pendingPitch_ & ~boundDecoding_) != 0) forgetReadBound();
    pendingPitch_ |= pitched;
}

void Dsp::takeKeptWrites(std::uint64_t now) {
    std::size_t taken = 0;
    for (; taken < pendingCount_ && pending_[taken].cycle <= now; ++taken) {
        applyWrite(pending_[taken].address, pending_[taken].value);
    }
    if (taken != 0) dropKeptWrites(taken);
}

void Dsp::dropKeptWrites(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) --pendingFor_[pending_[i].address];
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(count),
              pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_), pending_.begin());
    pendingCount_ -= count;
    pendingMovesEntries_ = false;
    pendingPitch_ = 0;
    for (std::size_t i = 0; i < pendingCount_; ++i) {
        if (movesEntries(pending_[i].address)) pendingMovesEntries_ = true;
        pendingPitch_ |= givesPitch(pending_[i].address, pending_[i].value);
    }
    if (pendingMovesEntries_) closeWriteBound();
}

bool Dsp::takenInRun(std::uint8_t address) const {
    switch (address & 0x0F) {
        case reg::kVolL:
        case reg::kVolR:
        case reg::kAdsr2:
        case reg::kGain:
            return true;
        case reg::kPitchL:
        case reg::kPitchH:
        case reg::kAdsr1:
            // These wake a resting voice, unless it can rest on through them.
            return (resting_ & (1 << (address >> 4))) == 0 ||
                   restsThroughWrite(address >> 4, address);
        default:
            return false;
    }
}

}  // namespace corvalen::spcplay::apu
