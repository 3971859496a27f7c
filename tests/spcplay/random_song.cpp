#include "random_song.hpp"

#include <array>
#include <cstddef>
#include <random>

#include "little_endian.hpp"
#include "spc_image.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay::fixtures {
namespace {

namespace spc = spc_layout;

constexpr std::uint16_t kProgram = 0x0200;
constexpr std::uint8_t kDirectoryPage = 0x20;  // after the program's 4 KiB at most
constexpr std::uint16_t kSamples = 0x2100;
constexpr std::uint8_t kEchoPage = 0x80;  // up to 15 * 2 KiB: ends at $F800, below the ROM
constexpr int kSources = 16;
constexpr int kEvents = 400;

// Register numbers the program leaves alone: DIR and ESA, which would move the directory or
// the echo region onto the program and the samples.
constexpr std::uint8_t kDir = 0x5D, kEsa = 0x6D, kEdl = 0x7D, kFlg = 0x6C;

// std::mt19937's numbers are fixed by the standard, unlike the library's distributions.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(engine_()); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

  private:
    std::mt19937 engine_;
};

// BRR sources, up to 16 * 24 blocks below the echo region: each a few blocks of random nibbles,
// mostly at moderate shifts, some at the shifts above 12 that the chip treats specially, and either
// a loop into one of its own blocks or an end without loop. Returns the end of the last one.
std::size_t writeSamples(std::vector<std::uint8_t>& image, Dice& dice) {
    std::uint8_t* ram = image.data() + spc::kRam;
    std::size_t at = kSamples;
    for (int source = 0; source < kSources; ++source) {
        const std::size_t blocks = 1 + dice.below(24);
        const std::size_t start = at;
        const std::size_t loop = start + 9 * dice.below(static_cast<std::uint32_t>(blocks));
        const bool loops = dice.chance(80);
        for (std::size_t block = 0; block < blocks; ++block) {
            const std::uint8_t shift =
                static_cast<std::uint8_t>(dice.chance(90) ? 4 + dice.below(9) : 13 + dice.below(3));
            const std::uint8_t filter = static_cast<std::uint8_t>(dice.below(4));
            std::uint8_t flags = 0;
            if (block + 1 == blocks) flags = loops ? 0x03 : 0x01;
            ram[at] = static_cast<std::uint8_t>(shift << 4 | filter << 2 | flags);
            for (int i = 1; i < 9; ++i) ram[at + i] = dice.byte();
            at += 9;
        }
        const std::size_t entry = kDirectoryPage * 0x100u + 4u * static_cast<std::size_t>(source);
        writeLittleEndian(image, spc::kRam + entry, static_cast<std::uint32_t>(start), 2);
        writeLittleEndian(image, spc::kRam + entry + 2, static_cast<std::uint32_t>(loop), 2);
    }
    return at;
}

// A value for DSP register `reg` that keeps the song inside its own memory map.
std::uint8_t registerValue(std::uint8_t reg, Dice& dice, const RandomSongExtras& extras = {}) {
    const std::uint8_t low = reg & 0x0F;
    if (extras.stillVoices && reg < 0x80 && (low == 0x02 || low == 0x03) && dice.chance(40)) {
        return 0;
    }
    if (low == 0x04 && reg < 0x80) return static_cast<std::uint8_t>(dice.below(kSources));
    if (reg == kEdl) return static_cast<std::uint8_t>(dice.below(16));
    if (reg == kFlg) {
        // Seldom a reset or a mute, which silence everything for a while.
        std::uint8_t flags = static_cast<std::uint8_t>(dice.below(0x40));
        if (dice.chance(3)) flags |= 0x80;
        if (dice.chance(3)) flags |= 0x40;
        return flags;
    }
    if (reg == 0x3D || reg == 0x2D) {  // NON and PMON: a voice or two
        return static_cast<std::uint8_t>(dice.chance(50) ? 1u << dice.below(8) : 0);
    }
    if (reg == 0x4C) return static_cast<std::uint8_t>(1u << dice.below(8) | (dice.byte() & 0x11u));
    return dice.byte();
}

std::uint8_t writableRegister(Dice& dice) {
    for (;;) {
        const auto reg = static_cast<std::uint8_t>(dice.below(0x80));
        if (reg != kDir && reg != kEsa) return reg;
    }
}

void writeDsp(std::vector<std::uint8_t>& image, Dice& dice) {
    std::uint8_t* dsp = image.data() + spc::kDsp;
    for (std::uint8_t reg = 0; reg < 0x80; ++reg) dsp[reg] = registerValue(reg, dice);
    for (int voice = 0; voice < 8; ++voice) {
        dsp[voice * 0x10 + 0x08] = 0;  // ENVX and OUTX as a song leaves them: 0 when idle
        dsp[voice * 0x10 + 0x09] = 0;
    }
    dsp[0x4C] = dice.byte();  // KON: a pending key-on for any voice
    dsp[0x5C] = 0;            // KOFF
    dsp[0x7C] = 0;            // ENDX
    dsp[kDir] = kDirectoryPage;
    dsp[kEsa] = kEchoPage;
    dsp[kFlg] &= 0x3F;  // the song starts unmuted and out of reset
}

// The SMP's registers as saved in RAM $F0-$FF: all timers on with random targets and counters.
void writeSmpRegisters(std::vector<std::uint8_t>& image, Dice& dice) {
    std::uint8_t* ram = image.data() + spc::kRam;
    ram[0xF0] = 0x0A;
    ram[0xF1] = 0x07;
    for (int i = 0; i < 3; ++i) {
        ram[0xFA + i] = static_cast<std::uint8_t>(i == 2 ? 0x40 + dice.below(0xC0) : dice.byte());
        ram[0xFD + i] = static_cast<std::uint8_t>(dice.below(16));
    }
}

// Sound CPU opcodes.
constexpr std::uint8_t kMovDpImm = 0x8F, kMovADp = 0xE4, kMovDpA = 0xC4, kMovXImm = 0xCD,
                       kDecX = 0x1D, kBne = 0xD0, kBeq = 0xF0, kJmp = 0x5F, kMovAImm = 0xE8,
                       kMovAbsA = 0xC5, kMovAAbs = 0xE5;

// A byte the DSP may be reading: in the samples or in the echo region.
std::uint16_t playingByte(std::size_t samplesEnd, Dice& dice) {
    if (dice.chance(50)) {
        return static_cast<std::uint16_t>(
            kSamples + dice.below(static_cast<std::uint32_t>(samplesEnd - kSamples)));
    }
    return static_cast<std::uint16_t>(kEchoPage * 0x100 + dice.below(15 * 0x800));
}

// One of the extra events (RandomSongExtras); false where none is chosen.
bool emitExtra(std::vector<std::uint8_t>& code, const std::vector<std::uint8_t>& image,
               const RandomSongExtras& extras, Dice& dice) {
    auto emit = [&](std::initializer_list<std::uint8_t> bytes) {
        code.insert(code.end(), bytes.begin(), bytes.end());
    };
    if (extras.rewritesDirectory && dice.chance(10)) {
        // One source's entry pointed at another's start or loop, a byte at a time.
        const std::size_t entry =
            kDirectoryPage * 0x100u + 4u * dice.below(kSources) + 2u * dice.below(2);
        const std::size_t from =
            spc::kRam + kDirectoryPage * 0x100u + 2u * dice.below(2 * kSources);
        for (std::size_t byte = 0; byte < 2; ++byte) {
            const auto address = static_cast<std::uint16_t>(entry + byte);
            emit({kMovAImm, image[from + byte], kMovAbsA, static_cast<std::uint8_t>(address & 0xFF),
                  static_cast<std::uint8_t>(address >> 8)});
        }
        return true;
    }
    if (extras.rereadsWrites && dice.chance(10)) {
        // Two values into one register, then the register into another.
        const std::uint8_t reg = writableRegister(dice);
        const std::uint8_t to = static_cast<std::uint8_t>(dice.below(8) << 4 | dice.below(2));
        emit({kMovDpImm, reg, 0xF2, kMovDpImm, registerValue(reg, dice, extras), 0xF3, kMovDpImm,
              registerValue(reg, dice, extras), 0xF3, kMovADp, 0xF3, kMovDpImm, to, 0xF2, kMovDpA,
              0xF3});
        return true;
    }
    return false;
}

void writeProgram(std::vector<std::uint8_t>& image, std::size_t samplesEnd, Dice& dice,
                  const RandomSongExtras& extras) {
    std::vector<std::uint8_t> code;
    auto emit = [&](std::initializer_list<std::uint8_t> bytes) {
        code.insert(code.end(), bytes.begin(), bytes.end());
    };
    for (int event = 0; event < kEvents; ++event) {
        if (emitExtra(code, image, extras, dice)) continue;
        const std::uint32_t kind = dice.below(100);
        if (kind < 55) {
            const std::uint8_t reg = writableRegister(dice);
            emit({kMovDpImm, reg, 0xF2, kMovDpImm, registerValue(reg, dice, extras), 0xF3});
        } else if (kind < 65) {
            // ENVX, OUTX or ENDX of one voice into a volume, pitch or GAIN of another.
            const std::uint8_t voice = static_cast<std::uint8_t>(dice.below(8) << 4);
            const std::uint8_t from = dice.chance(20)
                                          ? std::uint8_t{0x7C}
                                          : static_cast<std::uint8_t>(voice | (8 + dice.below(2)));
            const std::uint8_t to = static_cast<std::uint8_t>(dice.below(8) << 4 | dice.below(8));
            const bool source = (to & 0x0F) == 0x04;
            emit({kMovDpImm, from, 0xF2, kMovADp, 0xF3, kMovDpImm,
                  static_cast<std::uint8_t>(source ? to ^ 0x01 : to), 0xF2, kMovDpA, 0xF3});
        } else if (kind < 70) {
            const std::uint16_t address = playingByte(samplesEnd, dice);
            emit({kMovAImm, dice.byte(), kMovAbsA, static_cast<std::uint8_t>(address & 0xFF),
                  static_cast<std::uint8_t>(address >> 8)});
        } else if (kind < 74) {
            // A byte of the echo buffer, just written by the DSP, into a voice's volume.
            const std::uint16_t address =
                static_cast<std::uint16_t>(kEchoPage * 0x100 + dice.below(15 * 0x800));
            emit({kMovAAbs, static_cast<std::uint8_t>(address & 0xFF),
                  static_cast<std::uint8_t>(address >> 8), kMovDpImm,
                  static_cast<std::uint8_t>(dice.below(8) << 4 | dice.below(2)), 0xF2, kMovDpA,
                  0xF3});
        } else if (kind < 85) {
            // Until one of the timers counts: MOV A,$FD+n then BEQ back to it.
            const std::uint8_t counter = static_cast<std::uint8_t>(0xFD + dice.below(3));
            emit({kMovADp, counter, kBeq, 0xFC});
        } else {
            // A spin of 2 + 6 * n cycles: MOV X,#n, then DEC X and BNE back to it.
            emit({kMovXImm, static_cast<std::uint8_t>(1 + dice.below(255)), kDecX, kBne, 0xFD});
        }
    }
    emit({kJmp, kProgram & 0xFF, kProgram >> 8});
    std::copy(code.begin(), code.end(), image.begin() + spc::kRam + kProgram);
}

}  // namespace

std::vector<std::uint8_t> makeRandomSpc(std::uint32_t seed, RandomSongExtras extras) {
    Dice dice(seed);
    std::vector<std::uint8_t> image = blankSpc(kProgram, 0xEF);
    image[spc::kA] = dice.byte();
    image[spc::kX] = dice.byte();
    image[spc::kY] = dice.byte();
    const std::size_t samplesEnd = writeSamples(image, dice);
    writeDsp(image, dice);
    writeSmpRegisters(image, dice);
    writeProgram(image, samplesEnd, dice, extras);
    return image;
}

}  // namespace corvalen::spcplay::fixtures
