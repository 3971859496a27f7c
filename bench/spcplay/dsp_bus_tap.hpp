#pragma once

// A DspBus between the CPU and the real DSP that passes everything on and lets the benchmark
// tools see the CPU's register reads and writes as they happen.

#include <cstdint>
#include <functional>

#include "apu/dsp.hpp"

namespace corvalen::spcplay::bench {

class DspBusTap final : public apu::DspBus {
  public:
    // `read` hears each (register, value) the CPU reads, `written` each it writes; either may
    // be empty.
    using Heard = std::function<void(std::uint8_t address, std::uint8_t value)>;
    DspBusTap(apu::Dsp& dsp, Heard read, Heard written)
        : dsp_(dsp), read_(std::move(read)), written_(std::move(written)) {}

    std::uint8_t readRegister(std::uint8_t address, std::uint64_t cycle) override {
        const std::uint8_t value = dsp_.readRegister(address, cycle);
        if (read_) read_(address, value);
        return value;
    }
    void writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) override {
        if (written_) written_(address, value);
        dsp_.writeRegister(address, value, cycle);
    }
    void catchUp(std::uint64_t cycle) override { dsp_.catchUp(cycle); }
    void catchUpForWrite(std::uint64_t cycle, std::uint16_t address) override {
        dsp_.catchUpForWrite(cycle, address);
    }
    const apu::DspWriteWindow& writeWindow() const override { return dsp_.writeWindow(); }
    const apu::DspWriteBound& writeBound() const override { return dsp_.writeBound(); }
    std::uint64_t endFlagsClearUntil(std::uint64_t cycle, std::uint64_t until) override {
        return dsp_.endFlagsClearUntil(cycle, until);
    }

  private:
    apu::Dsp& dsp_;
    Heard read_;
    Heard written_;
};

}  // namespace corvalen::spcplay::bench
