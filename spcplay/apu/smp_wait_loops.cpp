// Loops that only wait, taken many rounds at once. The opcode table (smp_execute.cpp) names
// the instructions that can close each kind of loop and checks its shape there; these finish
// the check against the code and the timers and move the CPU on by whole rounds.

#include <algorithm>
#include <cstdint>

#include "apu/smp.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Rounds of `cycles` each, starting at `from`, that begin before `end`.
std::uint64_t roundsBefore(std::uint64_t from, std::uint64_t end, std::uint64_t cycles) {
    return end > from ? (end - from + cycles - 1) / cycles : 0;
}

}  // namespace

void Smp::skipSpin(std::uint16_t at) {
    // Each round only fetches its own two bytes.
    if (isIo(at) || isIo(static_cast<std::uint16_t>(at + 1))) return;
    constexpr std::uint64_t kRound = 4;
    cycle_ += kRound * roundsBefore(cycle_, runEnd_, kRound);
}

void Smp::skipTimerWait(std::uint16_t loop, std::uint16_t branch) {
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

}  // namespace corvalen::spcplay::apu
