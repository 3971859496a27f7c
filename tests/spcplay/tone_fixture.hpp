#pragma once

// Test songs made on the spot: a tiny SPC whose program keys on a looped sine sample, a
// ZSNES save state taken "while it plays", and damaged copies of both.

#include <cstdint>
#include <string>
#include <vector>

namespace corvalen::spcplay::fixtures {

// The tone every voice of the fixture plays, in Hz at the chip's 32000 Hz.
inline constexpr double kToneHz = 1000.0;

// Not "None": Xlib defines that as a macro, and X tests include this header too.
enum class TagForm { Absent, Text, Binary };

struct ToneSong {
    int voices = 1;     // voices 0..voices-1 play the tone (more voices: more work)
    bool echo = false;  // the echo unit running as well
    // The program works as a music driver does instead of idling after the key-on: paced by
    // timer 0 (500 ticks a second) it rewrites every voice's pitch and volume on each tick,
    // keys half the voices off and all of them on again in turn, while voice 1 takes its pitch
    // from voice 0 and, with eight voices, voice 7 plays noise. The tone's pitch then wanders.
    bool driver = false;
    // The bits the driver keeps of the left volumes it writes: ((X | 15) * tick) & mask, at
    // least a quarter of mask + 1: 0x10..0x3F for 0x3F; 0x02..0x07 for 0x07, where eight voices
    // stay below full scale.
    std::uint8_t driverVolumeMask = 0x3F;
    std::uint8_t volume = 0x30;  // each voice's left volume (right: a third of it)
    TagForm tag = TagForm::Text;
    bool extendedTag = false;  // an xid6 chunk after the image
    std::string title = "Corvalen test tone";
    std::uint32_t lengthSeconds = 2;
    std::uint32_t fadeMs = 500;
    char minorVersion = '3';    // the signature's "v0.30"; '2' gives an old "v0.20" file
    std::uint8_t adsr1 = 0x8F;  // ADSR on with the fastest attack; 0x80 takes about 4 s
};

// An SPC file with all RAM and registers 0 and no tag: the header's signature ("v0.30" for
// minor version '3'), PC, PSW 0x02 and SP.
std::vector<std::uint8_t> blankSpc(std::uint16_t pc, std::uint8_t sp, char minorVersion = '3');

// The complete SPC file.
std::vector<std::uint8_t> makeToneSpc(const ToneSong& song = {});

// A save state of the same song after its program has keyed the voices on: the key-on
// register already cleared, the voices marked as playing, a soft reset pending and stale
// timer counters, as the emulator leaves them.
std::vector<std::uint8_t> makeToneZst(const ToneSong& song = {});

struct NamedBytes {
    std::string name;  // a file name, also the case's label
    std::vector<std::uint8_t> bytes;
    std::string expectedWords;  // a piece of the error text the player must give
};

// Files that must be refused with a clear message.
std::vector<NamedBytes> brokenFiles();

// Writes `bytes` to `path`; throws std::runtime_error when it cannot.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace corvalen::spcplay::fixtures
