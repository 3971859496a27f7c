// Where a song's CPU spends its time, to see how its sound driver waits: the instruction
// addresses that take the most CPU cycles (with the bytes there, to read the loop), the DSP
// registers it reads, the voices it keys on and whether echo is on. The unit runs as the
// engine runs it, one instruction at a time.
// Usage: spc_cpu_profile FILE.spc [SECONDS (60)] [ADDRESSES (16)]

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "apu/apu.hpp"
#include "apu/chip_rate.hpp"
#include "dsp_bus_tap.hpp"
#include "sound_file.hpp"
#include "spc_apu_state.hpp"

namespace {

using namespace corvalen::spcplay;

std::vector<std::uint8_t> readSong(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Heard {
    std::uint8_t keyedOn = 0;  // every voice KON ever named
    long keyOns = 0;
    std::uint8_t echoVoices = 0;  // every voice EON ever named
    std::array<std::uint8_t, 128> last{};
    std::map<int, long> reads;
};

void profile(const std::string& path, double seconds, int addresses) {
    const std::vector<std::uint8_t> bytes = readSong(path);
    const std::vector<std::uint8_t> image = loadSoundData(bytes, path).image;
    const apu::ApuState state = apuStateOf(image);
    Heard heard;
    std::copy(state.dspRegisters.begin(), state.dspRegisters.end(), heard.last.begin());
    heard.echoVoices = heard.last[0x4D];

    auto ram = std::make_unique<apu::ApuRam>();
    std::copy(state.ram.begin(), state.ram.end(), ram->begin());
    auto dsp = std::make_unique<apu::Dsp>(*ram);
    bench::DspBusTap bus(
        *dsp, [&heard](std::uint8_t address, std::uint8_t) { ++heard.reads[address & 0x7F]; },
        [&heard](std::uint8_t address, std::uint8_t value) {
            if (address >= 0x80) return;
            heard.last[address] = value;
            if (address == 0x4C) {
                heard.keyedOn |= value;
                heard.keyOns += std::popcount(value);
            }
            if (address == 0x4D) heard.echoVoices |= value;
        });
    auto smp = std::make_unique<apu::Smp>(*ram, bus);
    smp->loadState(state.cpu);
    std::uint8_t registers[128];
    std::copy(state.dspRegisters.begin(), state.dspRegisters.end(), registers);
    dsp->loadRegisters(registers, smp->cycle());

    std::map<std::uint16_t, std::uint64_t> cycles;
    std::vector<std::int16_t> out(520 * 2);
    const std::uint64_t start = smp->cycle();
    const auto end = start + static_cast<std::uint64_t>(seconds * apu::kChipSampleRate *
                                                        apu::kSmpCyclesPerSample);
    while (smp->cycle() < end) {
        dsp->setOutput(out.data(), 520);
        const std::uint64_t pieceEnd = dsp->cycle() + 512 * apu::kSmpCyclesPerSample;
        while (smp->cycle() < pieceEnd) {
            // One instruction, or one round of a wait the engine skips: each run ends at the
            // first instruction boundary at or past its end.
            const std::uint16_t at = smp->registers().pc;
            const std::uint64_t before = smp->cycle();
            smp->run(before + 1);
            cycles[at] += smp->cycle() - before;
        }
        dsp->runUntil(dsp->sampleStartBefore(smp->cycle()));
    }

    const double total = double(smp->cycle() - start);
    std::printf("%s, %.0f s: CPU %s at $%04X\n", path.c_str(), seconds,
                smp->halted() ? "halted" : "running", smp->registers().pc);
    std::printf(
        "voices keyed on: %d (mask $%02X, %ld key-ons); echo: voices $%02X, writes %s, "
        "EDL %d\n",
        std::popcount(heard.keyedOn), heard.keyedOn, heard.keyOns, heard.echoVoices,
        (heard.last[0x6C] & 0x20) != 0 ? "off" : "on", heard.last[0x7D] & 0x0F);
    std::printf("DSP registers read:");
    for (const auto& [address, count] : heard.reads) std::printf(" $%02X x%ld", address, count);
    std::printf("\nbusiest instructions (share of the CPU's cycles, bytes from there on):\n");
    std::vector<std::pair<std::uint64_t, std::uint16_t>> busiest;
    for (const auto& [at, spent] : cycles) busiest.emplace_back(spent, at);
    std::sort(busiest.rbegin(), busiest.rend());
    for (int i = 0; i < std::min<int>(addresses, int(busiest.size())); ++i) {
        const auto [spent, at] = busiest[static_cast<std::size_t>(i)];
        std::printf("  $%04X %5.1f %% ", at, 100.0 * double(spent) / total);
        for (int k = 0; k < 6; ++k)
            std::printf(" %02X", (*ram)[static_cast<std::uint16_t>(at + k)]);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE.spc [SECONDS] [ADDRESSES]\n", argv[0]);
        return 2;
    }
    try {
        profile(argv[1], argc > 2 ? std::atof(argv[2]) : 60, argc > 3 ? std::atoi(argv[3]) : 16);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
