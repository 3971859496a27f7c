// Loops that only wait, taken many rounds at once. The opcode table (smp_execute.cpp) names
// the instructions that can close each kind of loop and checks its shape there; these finish
// the check against the code and the timers and move the CPU on by whole rounds.

#include <algorithm>
#include <cstdint>

#include "apu/dsp_registers.hpp"
#include "apu/smp.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Rounds of `cycles` each, starting at `from`, that begin before `end`.
std::uint64_t roundsBefore(std::uint64_t from, std::uint64_t end, std::uint64_t cycles) {
    return end > from ? (end - from + cycles - 1) / cycles : 0;
}

}  // namespace

void Smp::skipSpin(std::uint16_t at) {
    if (probe_.active) probe_.spoilt = true;  // the watched round would not repeat alike
    // Each round only fetches its own two bytes.
    if (isIo(at) || isIo(static_cast<std::uint16_t>(at + 1))) return;
    constexpr std::uint64_t kRound = 4;
    cycle_ += kRound * roundsBefore(cycle_, runEnd_, kRound);
}

void Smp::skipTimerWait(std::uint16_t loop, std::uint16_t branch) {
    if (probe_.active) probe_.spoilt = true;  // the watched round would not repeat alike
    const std::uint8_t opcode = peekCode(loop);
    const std::uint8_t low = peekCode(static_cast<std::uint16_t>(loop + 1));
    const bool directForm = opcode == 0xE4 || opcode == 0xF8 || opcode == 0xEB;
    const bool absoluteForm = opcode == 0xE5 || opcode == 0xE9 || opcode == 0xEC;
    const std::uint16_t length = directForm ? 2 : 3;
    if ((!directForm && !absoluteForm) || static_cast<std::uint16_t>(loop + length) != branch) {
        return;
    }
    // The direct form reads the page flag P selects; the absolute form names the address.
    const std::uint16_t address =
        directForm
            ? direct(low)
            : static_cast<std::uint16_t>(low | peekCode(static_cast<std::uint16_t>(loop + 2)) << 8);
    if (address < smp_io::kTimerCounter0 || address > 0xFF) return;
    for (std::uint16_t i = 0; i < length + 2; ++i) {
        if (isIo(static_cast<std::uint16_t>(loop + i))) return;
    }
    const int index = address - smp_io::kTimerCounter0;
    updateTimers(cycle_);
    if (timers_[static_cast<std::size_t>(index)].counter != 0) return;
    // A round is the load (opcode, operand bytes, then the read) and the taken BEQ (opcode,
    // offset, two internal cycles). Rounds whose read comes before the count read 0, and each
    // leaves the register 0, N clear and Z set, whatever they were before.
    const std::uint64_t round = length + 5u;
    const std::uint64_t readAt = length;
    const std::uint64_t count = nextTimerCount(index);
    const std::uint64_t quiet =
        count > cycle_ + readAt ? roundsBefore(cycle_ + readAt, count, round) : 0;
    const std::uint64_t rounds = std::min(quiet, roundsBefore(cycle_, runEnd_, round));
    if (rounds == 0) return;
    cycle_ += round * rounds;
    std::uint8_t& target = opcode == 0xE4 || opcode == 0xE5   ? a_
                           : opcode == 0xF8 || opcode == 0xE9 ? x_
                                                              : y_;
    target = 0;
    setNz(0);
}

void Smp::skipBitWait(std::uint16_t at) {
    if (probe_.active) probe_.spoilt = true;  // the watched round would not repeat alike
    constexpr std::uint64_t kRound = 7;
    constexpr std::uint64_t kReadAt = 2;
    for (std::uint16_t i = 0; i < 3; ++i) {
        if (isIo(static_cast<std::uint16_t>(at + i))) return;
    }
    const std::uint8_t opcode = peekCode(at);
    const std::uint16_t address = direct(peekCode(static_cast<std::uint16_t>(at + 1)));
    std::uint64_t rounds = roundsBefore(cycle_, runEnd_, kRound);
    if (address >= smp_io::kTimerCounter0 && address <= 0xFF) {
        // The round just run read the counter and cleared it: the next ones read 0, which
        // only BBC branches on, until the timer counts.
        const bool branchesOnClear = (opcode & 0x10) != 0;
        const int index = address - smp_io::kTimerCounter0;
        updateTimers(cycle_);
        if (!branchesOnClear || timers_[static_cast<std::size_t>(index)].counter != 0) return;
        const std::uint64_t count = nextTimerCount(index);
        const std::uint64_t quiet =
            count > cycle_ + kReadAt ? roundsBefore(cycle_ + kReadAt, count, kRound) : 0;
        rounds = std::min(rounds, quiet);
    } else if (address == smp_io::kDspData || dspWrites_.holds(address)) {
        // The DSP changes some of its registers and the RAM it writes on its own.
        return;
    }
    cycle_ += kRound * rounds;
}

void Smp::skipNops() {
    if (probe_.active) probe_.spoilt = true;  // the watched round would not repeat alike
    // Each fetch would read plain RAM: not the I/O registers, the boot ROM or bytes the DSP may
    // write meanwhile.
    constexpr std::uint64_t kRound = 2;
    const std::uint64_t rounds = roundsBefore(cycle_, runEnd_, kRound);
    std::uint64_t skipped = 0;
    std::uint16_t at = pc_;
    while (skipped < rounds && ram_[at] == 0 && !isIo(at) &&
           !(at >= smp_io::kBootRom && romMapped_) && !dspWrites_.holds(at)) {
        ++at;
        ++skipped;
    }
    pc_ = at;
    cycle_ += kRound * skipped;
}

namespace {

// The longest round watched: one that takes longer than a run's piece never ends in one.
constexpr std::uint64_t kLongestRound = 8192;
// After this many failed watches in a row, a loop head is watched once in 64 rounds.
constexpr std::uint8_t kMostFailures = 7;

}  // namespace

void Smp::roundEnds(std::uint16_t head) {
    RoundBackoff& backoff = roundBackoff_[head & (roundBackoff_.size() - 1)];
    if (!probe_.active) {
        if (backoff.head == head && backoff.wait > 0) {
            --backoff.wait;
            return;
        }
        probe_ = {.active = true,
                  .spoilt = false,
                  .head = head,
                  .start = cycle_,
                  .registers = registers(),
                  .dspAddress = dspAddress_,
                  .ramF2 = ram_[smp_io::kDspAddress]};
        return;
    }
    const std::uint64_t round = cycle_ - probe_.start;
    if (head != probe_.head) {
        // A jump back inside the round (or out of it for good).
        if (round > kLongestRound) probe_.active = false;
        return;
    }
    probe_.active = false;
    if (backoff.head != head) backoff = {.head = head};
    const std::uint64_t rounds = repeatsOfWatchedRound(round);
    if (rounds == 0) {
        backoff.failures = std::min<std::uint8_t>(backoff.failures + 1, kMostFailures);
        backoff.wait = static_cast<std::uint8_t>((1u << (backoff.failures - 1)) - 1);
        return;
    }
    backoff.failures = 0;
    cycle_ += round * rounds;
}

std::uint64_t Smp::repeatsOfWatchedRound(std::uint64_t round) {
    if (probe_.spoilt || halted_ || round > kLongestRound || registers() != probe_.registers ||
        dspAddress_ != probe_.dspAddress || ram_[smp_io::kDspAddress] != probe_.ramF2) {
        return 0;
    }
    // The rounds that end by the run's end (the pieces of sound are cut there) and before the
    // DSP may read what they change, and whose counter reads all come before the next count of
    // their timer.
    std::uint64_t end = runEnd_;
    for (std::size_t i = 0; i < probe_.changeCount; ++i) {
        const RoundProbe::Change& change = probe_.changes[i];
        // The bound as it stands now, its gap too, holds to its clock.
        if (ram_[change.address] != change.before || !dspBound_.lets(change.address, cycle_)) {
            return 0;
        }
        end = std::min(end, dspBound_.until);
    }
    if (probe_.touchesEndFlags) {
        // The watched round read them clear, and so do the rounds taken at once.
        if (probe_.endFlagsClear < cycle_) return 0;
        end = std::min(end, probe_.endFlagsClear);
    }
    std::uint64_t rounds = end > cycle_ ? (end - cycle_) / round : 0;
    // A counter read in the round must still read 0: it may have counted since.
    updateTimers(cycle_);
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t lastRead = probe_.lastRead[static_cast<std::size_t>(i)];
        if (lastRead == 0) continue;
        if (timers_[static_cast<std::size_t>(i)].counter != 0) return 0;
        const std::uint64_t readAt = cycle_ + lastRead - 1;
        const std::uint64_t count = nextTimerCount(i);
        rounds = std::min(rounds, count > readAt ? roundsBefore(readAt, count, round) : 0);
    }
    return rounds;
}

void Smp::watchedWrite(std::uint16_t address, std::uint8_t value) {
    if (probe_.spoilt) return;  // the round fails whatever it writes now
    // Even a byte written as it was: the DSP may write it in between, and the CPU's write
    // would come after.
    if (dspWrites_.holds(address)) {
        probe_.spoilt = true;
        return;
    }
    if (!isIo(address)) {
        if (ram_[address] == value) return;
        // The DSP's bound, fresh after the write's own catching up, says whether it reads the
        // byte before it is worked out again.
        if (!dspBound_.lets(address, cycle_)) {
            probe_.spoilt = true;
            return;
        }
        const auto begin = probe_.changes.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(probe_.changeCount);
        if (std::find_if(begin, end, [address](const RoundProbe::Change& change) {
                return change.address == address;
            }) != end) {
            return;
        }
        if (probe_.changeCount == probe_.changes.size()) {
            probe_.spoilt = true;
            return;
        }
        probe_.changes[probe_.changeCount++] = {address, ram_[address]};
        return;
    }
    switch (address) {
        case smp_io::kDspAddress:
            // Compared when the round ends.
            return;
        case smp_io::kDspData:
            // Of the DSP's registers only ENDX, which a write clears: the same each round while
            // they stay clear.
            if (dspAddress_ == reg::kEndx) {
                watchedEndFlags(cycle_);
            } else {
                probe_.spoilt = true;
            }
            return;
        case 0xF4:
        case 0xF5:
        case 0xF6:
        case 0xF7:
            if (outputPorts_[address - smp_io::kPort0] != value || ram_[address] != value) {
                probe_.spoilt = true;
            }
            return;
        case 0xF8:
        case 0xF9:
        case 0xFD:
        case 0xFE:
        case 0xFF:
            // Only the RAM beneath.
            if (ram_[address] != value) probe_.spoilt = true;
            return;
        default:
            // TEST, CONTROL, a DSP register or a timer target.
            probe_.spoilt = true;
            return;
    }
}

void Smp::watchedDspRead(std::uint64_t at) {
    // The DSP itself writes each voice's ENVX and OUTX and the end flags; the other registers
    // change only when the CPU writes them.
    const auto address = static_cast<std::uint8_t>(dspAddress_ & 0x7F);
    const int low = address & 0x0F;
    if (low == 0x08 || low == 0x09) probe_.spoilt = true;
    if (address == reg::kEndx) watchedEndFlags(at);
}

void Smp::watchedEndFlags(std::uint64_t at) {
    // A driver's main loop may read ENDX and write it back every round: such rounds repeat
    // alike while the flags stay clear, from the round's first look at them on.
    if (probe_.touchesEndFlags) return;
    probe_.touchesEndFlags = true;
    probe_.endFlagsClear = dsp_.endFlagsClearUntil(at, runEnd_);
}

}  // namespace corvalen::spcplay::apu
