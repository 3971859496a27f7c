#pragma once

// What the S-SMP sees of the S-DSP: the 128 registers behind $F2/$F3, the RAM both share, and
// the time at which it touches them. Times are counted in CPU cycles since the unit started, so
// that the DSP can first catch up to the very cycle of the access: a song that writes a
// register mid-sample, or rewrites a sample while it plays, is heard as the hardware plays it.
// The DSP writes RAM too, into its echo buffer, so a CPU read there also waits for the DSP.

#include <cstdint>

namespace corvalen::spcplay::apu {

// The RAM the DSP may write by itself before it next catches up: `size` bytes from `start`,
// wrapping at the end of RAM. Kept up to date by the DSP, so the CPU can check every read
// against it without a call.
struct DspWriteWindow {
    std::uint16_t start = 0;
    std::uint32_t size = 0;
    bool holds(std::uint16_t address) const {
        return static_cast<std::uint16_t>(address - start) < size;
    }
};

// The RAM the CPU may write without the DSP catching up first: below `below`, and from
// `gapStart` up to `gapEnd`, up to clock `until`; none while both are empty. Kept up to date by
// the DSP, so the CPU can check every write against it without a call.
struct DspWriteBound {
    std::uint32_t below = 0;
    std::uint64_t until = 0;
    std::uint32_t gapStart = 0;
    std::uint32_t gapEnd = 0;
    bool lets(std::uint16_t address, std::uint64_t cycle) const {
        return (address < below || address - gapStart < gapEnd - gapStart) && cycle <= until;
    }
};

// Whether two stretches of RAM (each may wrap at its end) share a byte.
inline bool overlap(const DspWriteWindow& a, const DspWriteWindow& b) {
    if (a.size == 0 || b.size == 0) return false;
    return a.holds(b.start) || b.holds(a.start);
}

class DspBus {
  public:
    virtual ~DspBus() = default;

    // The value the CPU reads from DSP register `address` (0x00-0x7F; 0x80-0xFF read as
    // 0x00-0x7F) at clock `cycle`, the end of the CPU's bus cycle.
    virtual std::uint8_t readRegister(std::uint8_t address, std::uint64_t cycle) = 0;
    // The CPU writes `value` to DSP register `address` at clock `cycle`; writes to
    // 0x80-0xFF have no effect.
    virtual void writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) = 0;
    // The CPU is about to write RAM at clock `cycle`: the DSP first runs every clock before
    // it, so that its own RAM reads up to then see the old byte and later ones the new.
    virtual void catchUp(std::uint64_t cycle) = 0;
    // The same before the CPU writes RAM at `address`.
    virtual void catchUpForWrite(std::uint64_t cycle, std::uint16_t address) {
        static_cast<void>(address);
        catchUp(cycle);
    }
    // Where the DSP may write RAM until it next catches up; the object lives as long as the
    // DSP and changes in place.
    virtual const DspWriteWindow& writeWindow() const = 0;
    // Where the CPU's RAM writes need no catchUpForWrite(); the object lives as long as the
    // DSP and changes in place. None unless the DSP keeps one.
    virtual const DspWriteBound& writeBound() const {
        static const DspWriteBound kNone;
        return kNone;
    }
    // The clock up to which ENDX reads 0 and a write of it changes nothing, from where the DSP
    // stands on (at most `until`), as far as the DSP can tell without running; `cycle` where it
    // cannot tell that this holds past `cycle`.
    virtual std::uint64_t endFlagsClearUntil(std::uint64_t cycle, std::uint64_t until) {
        static_cast<void>(until);
        return cycle;
    }
};

}  // namespace corvalen::spcplay::apu
