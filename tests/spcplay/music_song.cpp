#include "music_song.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <stdexcept>

#include "spc_image.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay::fixtures {
namespace {

namespace spc = spc_layout;

constexpr std::uint16_t kProgram = 0x0200;
constexpr std::uint16_t kPointer = 0x0000;  // the sequencer's read position, a word
constexpr std::uint16_t kTable = 0x0300;    // events, up to the directory
constexpr std::uint8_t kDirectoryPage = 0x20;
constexpr std::uint16_t kSamples = 0x2100;
constexpr std::uint8_t kEchoPage = 0xC0;  // EDL 4: 8 KiB up to $E000
constexpr int kVoices = 6;
constexpr int kInstruments = 4;
constexpr int kStepTicks = 24;  // ticks of 4.5 ms between two rows of notes
constexpr int kRows = 96;       // then the song starts over
constexpr std::uint8_t kEndOfSong = 0xFF;

class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

  private:
    std::mt19937 engine_;  // its numbers are fixed by the standard
};

// Instruments: looping waveforms of 16 samples a period (a period per BRR block pair), each
// a sum of a few harmonics, encoded with filter 0 at one shift.
std::size_t writeInstruments(std::uint8_t* ram, Dice& dice) {
    std::size_t at = kSamples;
    for (int instrument = 0; instrument < kInstruments; ++instrument) {
        std::array<double, 4> harmonics{};
        for (double& h : harmonics) h = static_cast<double>(dice.below(100)) / 100.0;
        harmonics[0] = 1.0;
        constexpr int kBlocks = 8;
        const std::size_t start = at;
        for (int block = 0; block < kBlocks; ++block) {
            const std::uint8_t flags = block + 1 == kBlocks ? 0x03 : 0x00;
            ram[at] = static_cast<std::uint8_t>(0xB0 | flags);  // shift 11, filter 0
            for (int i = 0; i < 16; ++i) {
                const double phase = 2 * std::numbers::pi * (block * 16 + i) / 32.0;
                double value = 0;
                for (std::size_t h = 0; h < harmonics.size(); ++h) {
                    value += harmonics[h] * std::sin(phase * static_cast<double>(h + 1)) /
                             static_cast<double>(h + 1);
                }
                const int nibble = std::clamp(static_cast<int>(std::lround(value * 4)), -8, 7);
                std::uint8_t& byte = ram[at + 1 + static_cast<std::size_t>(i / 2)];
                byte = i % 2 == 0 ? static_cast<std::uint8_t>((nibble & 0x0F) << 4)
                                  : static_cast<std::uint8_t>(byte | (nibble & 0x0F));
            }
            at += 9;
        }
        const std::size_t entry =
            kDirectoryPage * 0x100u + 4u * static_cast<std::size_t>(instrument);
        ram[entry] = static_cast<std::uint8_t>(start);
        ram[entry + 1] = static_cast<std::uint8_t>(start >> 8);
        ram[entry + 2] = static_cast<std::uint8_t>(start);
        ram[entry + 3] = static_cast<std::uint8_t>(start >> 8);
    }
    return at;
}

using Writes = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// The events, a tick at a time: a count of register writes, then each (register, value); the
// end of the song is a count of 0xFF.
std::vector<std::uint8_t> makeTable(Dice& dice) {
    std::vector<Writes> ticks(kRows * kStepTicks);
    Writes& setup = ticks[0];
    setup.insert(setup.end(), {{0x5D, kDirectoryPage},
                               {0x6D, kEchoPage},
                               {0x7D, 4},
                               {0x0D, static_cast<std::uint8_t>(0x30 + dice.below(0x30))},
                               {0x4D, 0x3F},
                               {0x0C, 0x60},
                               {0x1C, 0x60},
                               {0x2C, 0x28},
                               {0x3C, 0x28},
                               {0x6C, 0x00}});
    const std::uint8_t fir[8] = {0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00};
    for (std::uint8_t tap = 0; tap < 8; ++tap) {
        setup.push_back({static_cast<std::uint8_t>(tap << 4 | 0x0F), fir[tap]});
    }
    for (std::uint8_t voice = 0; voice < kVoices; ++voice) {
        const auto base = static_cast<std::uint8_t>(voice << 4);
        setup.push_back({static_cast<std::uint8_t>(base | 5),
                         static_cast<std::uint8_t>(0x80 | dice.below(8) << 4 | 0x0E)});
        setup.push_back({static_cast<std::uint8_t>(base | 6),
                         static_cast<std::uint8_t>(dice.below(8) << 5 | (0x0C + dice.below(8)))});
    }
    // A pentatonic scale over three octaves, as pitch register values (0x1000 = the sample's
    // own rate).
    constexpr double kSteps[] = {0, 2, 4, 7, 9};
    for (int row = 0; row < kRows; ++row) {
        const std::size_t tick = static_cast<std::size_t>(row * kStepTicks);
        std::uint8_t keyOff = 0;
        std::uint8_t keyOn = 0;
        for (std::uint8_t voice = 0; voice < kVoices; ++voice) {
            if (!dice.chance(voice < 2 ? 60 : 35)) continue;
            const auto base = static_cast<std::uint8_t>(voice << 4);
            const int octave = static_cast<int>(dice.below(3)) - 1;
            const double semitones = kSteps[dice.below(5)] + 12.0 * octave;
            const auto pitch = static_cast<int>(0x800 * std::pow(2.0, semitones / 12.0));
            keyOff = static_cast<std::uint8_t>(keyOff | 1u << voice);
            keyOn = static_cast<std::uint8_t>(keyOn | 1u << voice);
            Writes& note = ticks[tick + 1];
            note.push_back({static_cast<std::uint8_t>(base | 2), static_cast<std::uint8_t>(pitch)});
            note.push_back(
                {static_cast<std::uint8_t>(base | 3), static_cast<std::uint8_t>(pitch >> 8)});
            note.push_back({static_cast<std::uint8_t>(base | 4),
                            static_cast<std::uint8_t>(dice.below(kInstruments))});
            note.push_back({static_cast<std::uint8_t>(base | 0),
                            static_cast<std::uint8_t>(0x20 + dice.below(0x30))});
            note.push_back({static_cast<std::uint8_t>(base | 1),
                            static_cast<std::uint8_t>(0x20 + dice.below(0x30))});
        }
        // The old notes end on the row's tick, the new ones start on the next.
        if (keyOff != 0) {
            ticks[tick].push_back({0x5C, keyOff});
            ticks[tick + 1].push_back({0x5C, 0x00});
            ticks[tick + 1].push_back({0x4C, keyOn});
        }
        // Now and then the echo feedback or the main volume moves.
        if (dice.chance(20)) {
            ticks[tick + 2].push_back({0x0D, static_cast<std::uint8_t>(0x20 + dice.below(0x40))});
        }
        if (dice.chance(20))
            ticks[tick + 3].push_back({0x0C, static_cast<std::uint8_t>(0x40 + dice.below(0x30))});
    }
    std::vector<std::uint8_t> table;
    for (const Writes& writes : ticks) {
        table.push_back(static_cast<std::uint8_t>(writes.size()));
        for (const auto& [reg, value] : writes) table.insert(table.end(), {reg, value});
    }
    table.push_back(kEndOfSong);
    return table;
}

// The sequencer. Each tick of timer 0 (target 36: 4.5 ms), it reads the count at the
// pointer, writes that many (register, value) pairs through $F2/$F3 and moves the pointer past
// them; at the end of the song it starts over.
std::vector<std::uint8_t> sequencer() {
    const auto lo = static_cast<std::uint8_t>(kTable & 0xFF);
    const auto hi = static_cast<std::uint8_t>(kTable >> 8);
    const auto p = static_cast<std::uint8_t>(kPointer);
    const auto p1 = static_cast<std::uint8_t>(kPointer + 1);
    return {
        0x8F, 36,         0xFA,  // $0200 MOV $FA,#36      timer 0's target
        0x8F, 0x01,       0xF1,  // $0203 MOV $F1,#$01     timer 0 on
        0x8F, lo,         p,     // $0206 MOV $00,#<table
        0x8F, hi,         p1,    // $0209 MOV $01,#>table
        0xEB, 0xFD,              // $020C MOV Y,$FD        wait for a tick
        0xF0, 0xFC,              // $020E BEQ $020C
        0x8D, 0x00,              // $0210 MOV Y,#0
        0xF7, p,                 // $0212 MOV A,[$00]+Y    the tick's count
        0x68, kEndOfSong,        // $0214 CMP A,#$FF
        0xD0, 0x08,              // $0216 BNE $0220
        0x8F, lo,         p,     // $0218 MOV $00,#<table  start over
        0x8F, hi,         p1,    // $021B MOV $01,#>table
        0x2F, 0xEC,              // $021E BRA $020C
        0x5D,                    // $0220 MOV X,A
        0xFC,                    // $0221 INC Y
        0xC8, 0x00,              // $0222 CMP X,#0
        0xF0, 0x0D,              // $0224 BEQ $0233
        0xF7, p,                 // $0226 MOV A,[$00]+Y    register
        0xC4, 0xF2,              // $0228 MOV $F2,A
        0xFC,                    // $022A INC Y
        0xF7, p,                 // $022B MOV A,[$00]+Y    value
        0xC4, 0xF3,              // $022D MOV $F3,A
        0xFC,                    // $022F INC Y
        0x1D,                    // $0230 DEC X
        0xD0, 0xF3,              // $0231 BNE $0226
        0xDD,                    // $0233 MOV A,Y          past the tick's events
        0x60,                    // $0234 CLRC
        0x84, p,                 // $0235 ADC A,$00
        0xC4, p,                 // $0237 MOV $00,A
        0x90, 0x02,              // $0239 BCC $023D
        0xAB, p1,                // $023B INC $01
        0x2F, 0xCD,              // $023D BRA $020C
    };
}

}  // namespace

std::vector<std::uint8_t> makeMusicSpc(std::uint32_t seed) {
    Dice dice(seed);
    std::vector<std::uint8_t> image = blankSpc(kProgram, 0xEF);
    std::uint8_t* ram = image.data() + spc::kRam;
    writeInstruments(ram, dice);
    const std::vector<std::uint8_t> table = makeTable(dice);
    if (kTable + table.size() > kDirectoryPage * 0x100u) {
        throw std::logic_error("the music song's events run into its sample directory");
    }
    std::copy(table.begin(), table.end(), ram + kTable);
    const std::vector<std::uint8_t> code = sequencer();
    std::copy(code.begin(), code.end(), ram + kProgram);
    ram[0xF0] = 0x0A;  // TEST as after power-on; timers start stopped
    std::uint8_t* dsp = image.data() + spc::kDsp;
    dsp[0x6C] = 0x20;  // FLG: echo writes off until the song sets it up
    return image;
}

}  // namespace corvalen::spcplay::fixtures
