#pragma once

// A sound unit CPU on its own: 64 KiB of RAM, a DSP that records what the CPU does to it, and
// a way to run a small program to its final STOP.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "apu/smp.hpp"

namespace corvalen::spcplay::apu::testing {

// The DSP's side of $F2/$F3: 128 plain registers, and every access with its cycle.
class RecordingDsp : public DspBus {
  public:
    struct Access {
        bool write;
        std::uint8_t address;
        std::uint8_t value;
        std::uint64_t cycle;
        friend bool operator==(const Access&, const Access&) = default;
    };

    std::uint8_t readRegister(std::uint8_t address, std::uint64_t cycle) override {
        const std::uint8_t value = registers[address & 0x7F];
        accesses.push_back({false, address, value, cycle});
        return value;
    }
    void writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) override {
        accesses.push_back({true, address, value, cycle});
        if (address < 0x80) {
            registers[address] = value;
        }
    }

    void catchUp(std::uint64_t cycle) override { catchUps.push_back(cycle); }
    const DspWriteWindow& writeWindow() const override { return window; }
    const DspWriteBound& writeBound() const override { return bound; }

    std::uint8_t registers[128] = {};
    std::vector<Access> accesses;
    std::vector<std::uint64_t> catchUps;  // the clocks the DSP was asked to run up to
    DspWriteWindow window;                // where reads make the DSP catch up
    DspWriteBound bound;                  // where writes need no catching up: none unless set
};

using RamBytes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

inline constexpr std::uint16_t kProgramStart = 0x0200;
inline constexpr std::uint8_t kStop = 0xFF;

struct Machine {
    ApuRam ram{};
    RecordingDsp dsp;
    Smp smp{ram, dsp};

    // Puts `code` and a STOP after it at $0200 and starts there from a saved state: the I/O
    // registers come from RAM $F0-$FF, so the boot ROM is unmapped and the timers are stopped
    // unless `ram` says otherwise.
    void start(std::initializer_list<std::uint8_t> code, SmpRegisters registers = {},
               const RamBytes& bytes = {}) {
        std::uint16_t address = kProgramStart;
        for (const std::uint8_t byte : code) {
            ram[address++] = byte;
        }
        ram[address] = kStop;
        for (const auto& [at, value] : bytes) {
            ram[at] = value;
        }
        registers.pc = kProgramStart;
        if (registers.sp == 0) {
            registers.sp = 0xEF;
        }
        smp.loadState(registers);
        startCycle = smp.cycle();
    }

    // Runs one instruction at a time until a STOP; returns the cycles spent before it, or -1
    // when the program never stopped.
    long runToStop(std::uint64_t limit = 200000) {
        while (smp.cycle() - startCycle < limit) {
            const std::uint64_t before = smp.cycle();
            smp.run(before + 1);
            if (smp.halted()) {
                return static_cast<long>(before - startCycle);
            }
        }
        return -1;
    }

    // Runs the program in one call, as the engine runs the CPU, which keeps the CPU's state
    // in the run loop between instructions; returns whether it reached its STOP.
    bool runAtOnce(std::uint64_t limit = 200000) {
        smp.run(startCycle + limit);
        return smp.halted();
    }

    std::uint64_t startCycle = 0;
};

}  // namespace corvalen::spcplay::apu::testing
