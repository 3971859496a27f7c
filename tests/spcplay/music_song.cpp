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
constexpr int kInstrumentBlocks = 8;  // BRR blocks of 9 bytes each
constexpr int kStepTicks = 24;        // ticks of 4.5 ms between two rows of notes
constexpr int kRows = 96;             // then the song starts over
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
        const std::size_t start = at;
        for (int block = 0; block < kInstrumentBlocks; ++block) {
            const std::uint8_t flags = block + 1 == kInstrumentBlocks ? 0x03 : 0x00;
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

// The table's address and the pointer's, as the sequencer's operands.
constexpr auto kTableLow = static_cast<std::uint8_t>(kTable & 0xFF);
constexpr auto kTableHigh = static_cast<std::uint8_t>(kTable >> 8);
constexpr auto kPointerLow = static_cast<std::uint8_t>(kPointer);
constexpr auto kPointerHigh = static_cast<std::uint8_t>(kPointer + 1);

// A tick's work, from `at` on: it reads the count at the pointer, writes that many (register,
// value) pairs through $F2/$F3 and moves the pointer past them; at the end of the song it
// starts over. Then it branches back to `next`, the wait for the next tick.
std::vector<std::uint8_t> tickWork(std::uint16_t at, std::uint16_t next) {
    // The two branches back end 0x10 and 0x2F bytes in.
    const auto back1 = static_cast<std::uint8_t>(next - (at + 0x10));
    const auto back2 = static_cast<std::uint8_t>(next - (at + 0x2F));
    return {
        0x8D, 0x00,                        // +00 MOV Y,#0
        0xF7, kPointerLow,                 // +02 MOV A,[$00]+Y    the tick's count
        0x68, kEndOfSong,                  // +04 CMP A,#$FF
        0xD0, 0x08,                        // +06 BNE +10
        0x8F, kTableLow,    kPointerLow,   // +08 MOV $00,#<table  start over
        0x8F, kTableHigh,   kPointerHigh,  // +0B MOV $01,#>table
        0x2F, back1,                       // +0E BRA next
        0x5D,                              // +10 MOV X,A
        0xFC,                              // +11 INC Y
        0xC8, 0x00,                        // +12 CMP X,#0
        0xF0, 0x0D,                        // +14 BEQ +23
        0xF7, kPointerLow,                 // +16 MOV A,[$00]+Y    register
        0xC4, 0xF2,                        // +18 MOV $F2,A
        0xFC,                              // +1A INC Y
        0xF7, kPointerLow,                 // +1B MOV A,[$00]+Y    value
        0xC4, 0xF3,                        // +1D MOV $F3,A
        0xFC,                              // +1F INC Y
        0x1D,                              // +20 DEC X
        0xD0, 0xF3,                        // +21 BNE +16
        0xDD,                              // +23 MOV A,Y          past the tick's events
        0x60,                              // +24 CLRC
        0x84, kPointerLow,                 // +25 ADC A,$00
        0xC4, kPointerLow,                 // +27 MOV $00,A
        0x90, 0x02,                        // +29 BCC +2D
        0xAB, kPointerHigh,                // +2B INC $01
        0x2F, back2,                       // +2D BRA next
    };
}

// Appended a byte at a time: GCC 12 at -O3 takes a range insert into these for an overflow.
void append(std::vector<std::uint8_t>& code, const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t byte : bytes) code.push_back(byte);
}

// The MIDI-style driver's work between ticks: every voice's GAIN read back, into $10-$17.
const std::vector<std::uint8_t> kGainsReadBack = {
    0xCD, 0x07,        // +00 MOV X,#7
    0x8F, 0x77, 0xF2,  // +02 MOV $F2,#$77
    0xE4, 0xF3,        // +05 MOV A,$F3
    0xD4, 0x10,        // +07 MOV $10+X,A
    0x80,              // +09 SETC
    0xB8, 0x10, 0xF2,  // +0A SBC $F2,#$10
    0x1D,              // +0D DEC X
    0x10, 0xF5,        // +0E BPL +05
};

// A tick of three counts, in A with C set: its counts taken off what is kept in $02.
const std::vector<std::uint8_t> kCountsTakenOff = {
    0xA8, 0x03,  // +00 SBC A,#3
    0xC4, 0x02,  // +02 MOV $02,A
};

// The sequencer: timer 0 on with `target`, the pointer at the table's start, then from $020C
// the wait for a tick and the tick's work. A tick lasts 36 counts of the 8 kHz clock (4.5 ms)
// whatever the wait: 36 at once, 2 counts of 18, or 3 of 12 added up.
std::vector<std::uint8_t> sequencer(TickWait wait) {
    const std::uint8_t target =
        wait == TickWait::CounterBitTest                                            ? 18
        : wait == TickWait::CountsAddedUp || wait == TickWait::CountsAddedUpInCalls ? 12
                                                                                    : 36;
    std::vector<std::uint8_t> code = {
        0x8F, target,     0xFA,          // $0200 MOV $FA,#target
        0x8F, 0x01,       0xF1,          // $0203 MOV $F1,#$01     timer 0 on
        0x8F, kTableLow,  kPointerLow,   // $0206 MOV $00,#<table
        0x8F, kTableHigh, kPointerHigh,  // $0209 MOV $01,#>table
    };
    constexpr std::uint16_t kWait = kProgram + 0x0C;
    std::vector<std::uint8_t> waiting;
    std::uint16_t next = kWait;
    switch (wait) {
        case TickWait::CounterNotZero:
            waiting = {
                0xEB, 0xFD,  // $020C MOV Y,$FD
                0xF0, 0xFC,  // $020E BEQ $020C
            };
            break;
        case TickWait::CounterBitTest:
            waiting = {
                0xE8, 0x02,        // $020C MOV A,#2         ticks of 2.25 ms
                0x13, 0xFD, 0xFD,  // $020E BBC0 $FD,$020E
                0x9C,              // $0211 DEC A
                0xD0, 0xFA,        // $0212 BNE $020E
            };
            break;
        case TickWait::CountsAddedUp:
            next = kWait + 6;
            waiting = {
                0x8F, 0x00, 0x02,  // $020C MOV $02,#0       counts so far
                0x8F, 0x03, 0x03,  // $020F MOV $03,#3       counts a tick
                0x60,              // $0212 CLRC             the main loop
                0xE4, 0xFD,        // $0213 MOV A,$FD
                0x84, 0x02,        // $0215 ADC A,$02
                0x64, 0x03,        // $0217 CMP A,$03
                0xB0, 0x14,        // $0219 BCS $022F
                0xC4, 0x02,        // $021B MOV $02,A
            };
            append(waiting, kGainsReadBack);   // $021D
            append(waiting, {0x2F, 0xE3});     // $022D BRA $0212
            append(waiting, kCountsTakenOff);  // $022F
            break;
        case TickWait::CountsAddedUpInCalls:
            next = kWait + 6;
            waiting = {
                0x8F, 0x00, 0x02,  // $020C MOV $02,#0       counts so far
                0x8F, 0x03, 0x03,  // $020F MOV $03,#3       counts a tick
                0x3F, 0x1D, 0x02,  // $0212 CALL $021D       the main loop
                0xB0, 0x23,        // $0215 BCS $023A
                0x3F, 0x29, 0x02,  // $0217 CALL $0229
                0x5F, 0x12, 0x02,  // $021A JMP $0212
                0x60,              // $021D CLRC             the counts, C set for a tick
                0xE4, 0xFD,        // $021E MOV A,$FD
                0x84, 0x02,        // $0220 ADC A,$02
                0x64, 0x03,        // $0222 CMP A,$03
                0xB0, 0x02,        // $0224 BCS $0228
                0xC4, 0x02,        // $0226 MOV $02,A
                0x6F,              // $0228 RET
            };
            append(waiting, kGainsReadBack);   // $0229
            append(waiting, {0x6F});           // $0239 RET
            append(waiting, kCountsTakenOff);  // $023A
            break;
        case TickWait::PortsPolled:
            waiting = {
                0x0B, 0xF4,        // $020C ASL $F4          a message from outside?
                0xB0, 0xFC,        // $020E BCS $020C
                0x69, 0xF5, 0x11,  // $0210 CMP $11,$F5      port 1 against its last value
                0xD0, 0xF7,        // $0213 BNE $020C
                0xFA, 0x12, 0xF6,  // $0215 MOV $F6,$12      an answer on port 2
                0x8F, 0x7C, 0xF2,  // $0218 MOV $F2,#$7C
                0xE4, 0xF3,        // $021B MOV A,$F3        ENDX
                0xC4, 0x13,        // $021D MOV $13,A
                0xE4, 0xFD,        // $021F MOV A,$FD
                0xF0, 0xE9,        // $0221 BEQ $020C        no tick yet
            };
            break;
    }
    append(code, waiting);
    append(code, tickWork(static_cast<std::uint16_t>(kProgram + code.size()), next));
    return code;
}

}  // namespace

std::vector<std::uint8_t> makeMusicSpc(std::uint32_t seed, TickWait wait, FirstInstrument first) {
    Dice dice(seed);
    std::vector<std::uint8_t> image = blankSpc(kProgram, 0xEF);
    std::uint8_t* ram = image.data() + spc::kRam;
    writeInstruments(ram, dice);
    if (first != FirstInstrument::Loops) {
        const std::size_t entry = kDirectoryPage * 0x100u;
        const std::size_t start = ram[entry] | ram[entry + 1] << 8;
        ram[entry + 2] = 0xFF;
        ram[entry + 3] = 0xFF;
        std::uint8_t& lastHeader = ram[start + kInstrumentBlocks * 9 - 9];
        lastHeader = static_cast<std::uint8_t>((lastHeader & ~0x03) | 0x01);  // end, no loop
    }
    if (first == FirstInstrument::PlaysOnceThenHeldAtFFFF) {
        ram[0xFFFF] = 0x03;  // range 0, no filter: loop and end
    }
    const std::vector<std::uint8_t> table = makeTable(dice);
    if (kTable + table.size() > kDirectoryPage * 0x100u) {
        throw std::logic_error("the music song's events run into its sample directory");
    }
    std::copy(table.begin(), table.end(), ram + kTable);
    const std::vector<std::uint8_t> code = sequencer(wait);
    std::copy(code.begin(), code.end(), ram + kProgram);
    ram[0xF0] = 0x0A;  // TEST as after power-on; timers start stopped
    std::uint8_t* dsp = image.data() + spc::kDsp;
    dsp[0x6C] = 0x20;  // FLG: echo writes off until the song sets it up
    return image;
}

}  // namespace corvalen::spcplay::fixtures
