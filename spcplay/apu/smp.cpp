// The S-SMP's state, its I/O registers and its timers; the instructions are in
// smp_execute.cpp.

#include "apu/smp.hpp"

#include <algorithm>
#include <cstdint>

namespace corvalen::spcplay::apu {

namespace {

// Timers 0 and 1 count an 8 kHz clock, timer 2 a 64 kHz one, both divided from the CPU clock.
// The dividers are shared and never stop: a tick falls on every cycle that is a multiple of the
// period, counted from the dividers' origin.
constexpr std::uint64_t kSlowTimerPeriod = 128;
constexpr std::uint64_t kFastTimerPeriod = 16;

}  // namespace

Smp::Smp(ApuRam& ram, DspBus& dsp)
    : ram_(ram), dsp_(dsp), dspBound_(dsp.writeBound()), dspWrites_(dsp.writeWindow()) {
    reset();
}

void Smp::reset() {
    probe_.active = false;
    a_ = x_ = y_ = sp_ = 0;
    unpackPsw(0);
    halted_ = false;
    test_ = 0x0A;
    dspAddress_ = 0;
    outputPorts_ = {};
    timers_ = {};
    timersCycle_ = cycle_;
    timerOrigin_ = cycle_;
    // CONTROL after power-on is $B0: ROM mapped, input ports cleared, timers stopped.
    writeControl(smp_io::kControlRom | smp_io::kControlClearPorts01 | smp_io::kControlClearPorts23);
    pc_ = static_cast<std::uint16_t>(kSmpBootRom[0x3E] | kSmpBootRom[0x3F] << 8);
}

void Smp::loadState(const SmpRegisters& registers) {
    setRegisters(registers);
    halted_ = false;
    test_ = 0x0A;
    // A resumed state's dividers tick on its first cycle, as saved songs are played
    // everywhere: a timer that runs at loading counts up 128 (or 16) cycles sooner than one
    // started by the song. Unsigned arithmetic wraps when the origin is cycle 0.
    timerOrigin_ = cycle_;
    timersCycle_ = cycle_ - 1;
    const std::uint8_t control = ram_[smp_io::kControl];
    romMapped_ = (control & smp_io::kControlRom) != 0;
    for (int i = 0; i < 3; ++i) {
        Timer& timer = timers_[i];
        timer.enabled = (control >> i & 1) != 0;
        timer.target = ram_[smp_io::kTimerTarget0 + i];
        timer.stage = 0;
        timer.counter = ram_[smp_io::kTimerCounter0 + i] & 0x0F;
    }
    dspAddress_ = ram_[smp_io::kDspAddress];
    for (int i = 0; i < 4; ++i) {
        inputPorts_[i] = ram_[smp_io::kPort0 + i];
    }
    outputPorts_ = {};
}

void Smp::run(std::uint64_t untilCycle) {
    // Between runs the outside may have changed the ports: a round being watched starts anew.
    probe_.active = false;
    runEnd_ = untilCycle;
    execute();
}

SmpRegisters Smp::registers() const { return {pc_, a_, x_, y_, sp_, packPsw()}; }

void Smp::setRegisters(const SmpRegisters& registers) {
    probe_.active = false;
    pc_ = registers.pc;
    a_ = registers.a;
    x_ = registers.x;
    y_ = registers.y;
    sp_ = registers.sp;
    unpackPsw(registers.psw);
}

std::uint8_t Smp::packPsw() const {
    return static_cast<std::uint8_t>((n_ ? psw::kNegative : 0) | (v_ ? psw::kOverflow : 0) |
                                     (directPage_ != 0 ? psw::kDirectPage : 0) |
                                     (b_ ? psw::kBreak : 0) | (h_ ? psw::kHalfCarry : 0) |
                                     (i_ ? psw::kInterrupt : 0) | (z_ ? psw::kZero : 0) |
                                     (c_ ? psw::kCarry : 0));
}

void Smp::unpackPsw(std::uint8_t value) {
    n_ = (value & psw::kNegative) != 0;
    v_ = (value & psw::kOverflow) != 0;
    directPage_ = (value & psw::kDirectPage) != 0 ? 0x100 : 0x000;
    b_ = (value & psw::kBreak) != 0;
    h_ = (value & psw::kHalfCarry) != 0;
    i_ = (value & psw::kInterrupt) != 0;
    z_ = (value & psw::kZero) != 0;
    c_ = (value & psw::kCarry) != 0;
}

std::uint8_t Smp::readIo(std::uint16_t address, std::uint64_t at) {
    switch (address) {
        case smp_io::kDspAddress:
            return dspAddress_;
        case smp_io::kDspData:
            if (probe_.active) watchedDspRead(at);
            // The chip takes the access at the end of the bus cycle.
            return dsp_.readRegister(dspAddress_, at + 1);
        case 0xF4:
        case 0xF5:
        case 0xF6:
        case 0xF7:
            return inputPorts_[address - smp_io::kPort0];
        case 0xF8:
        case 0xF9:
            // Two spare port registers that the console leaves unconnected: they keep what
            // was written, which the RAM beneath holds too (also in a saved state).
            return ram_[address];
        case 0xFD:
        case 0xFE:
        case 0xFF: {
            updateTimers(at);
            Timer& timer = timers_[address - smp_io::kTimerCounter0];
            const std::uint8_t value = timer.counter;
            timer.counter = 0;
            if (probe_.active) {
                // A count read changes what the next round does.
                if (value != 0) probe_.spoilt = true;
                probe_.lastRead[address - smp_io::kTimerCounter0] = at - probe_.start + 1;
            }
            return value;
        }
        default:
            // TEST, CONTROL and the timer targets are write-only and read as 0.
            return 0;
    }
}

void Smp::writeIo(std::uint16_t address, std::uint8_t value, std::uint64_t at) {
    switch (address) {
        case smp_io::kTest:
            // Kept, without effect: its bits would stop the timers, add wait states or hang
            // the CPU, and songs leave it at its power-on value $0A.
            test_ = value;
            break;
        case smp_io::kControl:
            updateTimers(at);
            writeControl(value);
            break;
        case smp_io::kDspAddress:
            dspAddress_ = value;
            break;
        case smp_io::kDspData:
            dsp_.writeRegister(dspAddress_, value, at + 1);  // as a read: at the cycle's end
            break;
        case 0xF4:
        case 0xF5:
        case 0xF6:
        case 0xF7:
            outputPorts_[address - smp_io::kPort0] = value;
            break;
        case 0xFA:
        case 0xFB:
        case 0xFC:
            updateTimers(at);
            timers_[address - smp_io::kTimerTarget0].target = value;
            break;
        default:
            // $F8/$F9 live in the RAM; the timer counters cannot be written.
            break;
    }
}

void Smp::writeControl(std::uint8_t value) {
    for (int i = 0; i < 3; ++i) {
        Timer& timer = timers_[i];
        const bool enable = (value >> i & 1) != 0;
        if (enable && !timer.enabled) {
            // Starting a stopped timer clears its counter and its divider; a running timer
            // written with its bit set again goes on undisturbed.
            timer.stage = 0;
            timer.counter = 0;
        }
        timer.enabled = enable;
    }
    if ((value & smp_io::kControlClearPorts01) != 0) {
        inputPorts_[0] = inputPorts_[1] = 0;
    }
    if ((value & smp_io::kControlClearPorts23) != 0) {
        inputPorts_[2] = inputPorts_[3] = 0;
    }
    romMapped_ = (value & smp_io::kControlRom) != 0;
}

void Smp::updateTimers(std::uint64_t at) {
    const std::uint64_t now = dividerClock(at);
    const std::uint64_t before = dividerClock(timersCycle_);
    const std::uint64_t slowTicks = now / kSlowTimerPeriod - before / kSlowTimerPeriod;
    const std::uint64_t fastTicks = now / kFastTimerPeriod - before / kFastTimerPeriod;
    timersCycle_ = at;
    for (int i = 0; i < 3; ++i) {
        Timer& timer = timers_[i];
        const std::uint64_t ticks = i == 2 ? fastTicks : slowTicks;
        if (!timer.enabled || ticks == 0) {
            continue;
        }
        // Each tick steps the 8-bit divider; when it equals the target the divider restarts at
        // 0 and the counter moves on. Target 0 so takes 256 ticks, and a target lowered below
        // the divider is reached only after the divider wraps past 255.
        const std::uint64_t toFirst =
            static_cast<std::uint8_t>(timer.target - timer.stage - 1) + 1u;
        if (ticks < toFirst) {
            timer.stage = static_cast<std::uint8_t>(timer.stage + ticks);
            continue;
        }
        const std::uint64_t period = timer.target == 0 ? 256 : timer.target;
        const std::uint64_t rest = ticks - toFirst;
        timer.counter = static_cast<std::uint8_t>((timer.counter + 1 + rest / period) & 0x0F);
        timer.stage = static_cast<std::uint8_t>(rest % period);
    }
}

std::uint64_t Smp::nextTimerCount(int index) const {
    const Timer& timer = timers_[static_cast<std::size_t>(index)];
    if (!timer.enabled) return UINT64_MAX;
    const std::uint64_t period = index == 2 ? kFastTimerPeriod : kSlowTimerPeriod;
    // The ticks still needed, as updateTimers counts them, the first at the next multiple of
    // the period after the cycle the timers stand at.
    const std::uint64_t ticks = static_cast<std::uint8_t>(timer.target - timer.stage - 1) + 1u;
    return timerOrigin_ - kSlowTimerPeriod + (dividerClock(timersCycle_) / period + ticks) * period;
}

std::uint64_t Smp::dividerClock(std::uint64_t cycle) const {
    // The count starts one slow period (a whole number of fast ones) before the origin, so that
    // the cycle just before it, where a resumed state's timers stand, is not below zero.
    return cycle - timerOrigin_ + kSlowTimerPeriod;
}

}  // namespace corvalen::spcplay::apu
