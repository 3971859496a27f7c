// The unit's fast paths against its reference. The DSP runs whole samples voice by voice
// (runSample()), several samples each voice through all of them (dsp_sample_run.cpp), lets idle
// voices rest until something could observe them (dsp_resting.cpp), runs on past the CPU's
// writes to RAM it does not read (dsp_cpu_writes.cpp), keeps register writes for a sample's
// start (dsp_register_writes.cpp) and reads directory entries when they are used; the CPU takes
// the rounds of loops that only wait many at once. Switched off, every sample runs step by step
// through the one per-step path and every CPU instruction runs. The two must agree sample for
// sample, with envelopes heard or held, and so must the whole state of the unit, the put-off
// work brought up to date, at every check along the way.
//
// The seeded songs make idle voices meet all that wakes them: ENDX read and written, OUTX and
// ENVX written, their pitch, SRCN, ADSR1 and KON written, FLG, DIR and the echo registers
// changed, and their samples and the echo buffer rewritten while they rest; and their programs
// write their own variables between all of that. The music songs wait on timers, and the
// hand-made ones play every voice with echo, under a driver that spins between its ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apu/apu.hpp"
#include "music_song.hpp"
#include "random_song.hpp"
#include "sound_file.hpp"
#include "spc_apu_state.hpp"
#include "spc_layout.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

struct Song {
    std::string name;
    std::vector<std::uint8_t> file;
    std::size_t seconds;
};

// The state is compared this often (in frames), and at the end.
constexpr std::size_t kCheckEvery = 16000;

// Where the two runs of `song` first differ, in words; empty where they agree.
std::string firstDifference(const Song& song, bool envelopesHeard) {
    const std::vector<std::uint8_t> image = loadSoundData(song.file, "song.spc").image;
    auto fast = std::make_unique<apu::Apu>();
    auto reference = std::make_unique<apu::Apu>();
    for (apu::Apu* unit : {fast.get(), reference.get()}) {
        unit->load(apuStateOf(image));
        unit->setEnvelopesHeard(envelopesHeard);
    }
    reference->setPutsOffUnseenWork(false);
    const std::size_t frames = 32000 * song.seconds;
    std::vector<std::int16_t> fastOut(2 * frames);
    std::vector<std::int16_t> referenceOut(2 * frames);
    // Odd-sized pieces, so that samples are split at many places as well.
    constexpr std::size_t kPiece = 333;
    std::size_t nextCheck = kCheckEvery;
    for (std::size_t at = 0; at < frames;) {
        const std::size_t piece = std::min(kPiece, frames - at);
        fast->render(std::span(fastOut).subspan(2 * at, 2 * piece));
        reference->render(std::span(referenceOut).subspan(2 * at, 2 * piece));
        for (std::size_t i = 2 * at; i < 2 * (at + piece); ++i) {
            if (fastOut[i] != referenceOut[i]) {
                return "frame " + std::to_string(i / 2) + (i % 2 == 0 ? " left: " : " right: ") +
                       std::to_string(fastOut[i]) + " against " + std::to_string(referenceOut[i]);
            }
        }
        at += piece;
        if (at < nextCheck && at < frames) continue;
        nextCheck += kCheckEvery;
        const std::string when = "after frame " + std::to_string(at) + ", ";
        const std::uint64_t cycle = std::max(fast->cpuCycle(), reference->cpuCycle());
        fast->runCpuTo(cycle);
        reference->runCpuTo(cycle);
        if (fast->cpuCycle() != reference->cpuCycle()) {
            return when + "the CPU at cycle " + std::to_string(fast->cpuCycle()) + " against " +
                   std::to_string(reference->cpuCycle());
        }
        const apu::ApuCheckedState a = fast->checkedState();
        const apu::ApuCheckedState b = reference->checkedState();
        if (!(a.cpu == b.cpu)) return when + "the CPU's registers";
        if (a.outputPorts != b.outputPorts) return when + "the output ports";
        for (std::size_t i = 0; i < a.ram.size(); ++i) {
            if (a.ram[i] != b.ram[i]) return when + "RAM at " + std::to_string(i);
        }
        for (std::size_t i = 0; i < a.dsp.size(); ++i) {
            if (a.dsp[i].value != b.dsp[i].value) {
                return when + "the DSP's " + a.dsp[i].name + ": " + std::to_string(a.dsp[i].value) +
                       " against " + std::to_string(b.dsp[i].value);
            }
        }
    }
    return {};
}

// Eight voices on one looped block, with the echo buffer moved onto the block's first four bytes:
// the echo unit rewrites its header and first data bytes every sample, and the voices play what
// it wrote, so each sample's reads must come after the previous sample's echo write.
std::vector<std::uint8_t> tonesOverTheirOwnEcho() {
    std::vector<std::uint8_t> song = fixtures::makeToneSpc({.voices = 8, .echo = true});
    song[spc_layout::kDsp + 0x6D] = 0x04;  // ESA: the block's page
    song[spc_layout::kDsp + 0x7D] = 0x00;  // EDL: a buffer of one entry
    return song;
}

// Eight voices echoed into a buffer of one entry through a filter of 0s: the filter gives 0
// whatever it reads, and each sample reads back the entry that the sample before wrote.
std::vector<std::uint8_t> echoOfOneEntryThroughASilentFilter() {
    std::vector<std::uint8_t> song = fixtures::makeToneSpc({.voices = 8, .echo = true});
    song[spc_layout::kDsp + 0x0F] = 0x00;  // FIR: the first tap, the only one not 0
    song[spc_layout::kDsp + 0x7D] = 0x00;  // EDL: a buffer of one entry
    return song;
}

// A song of one looped sample at $1000 (directory entry 0 at $2000) and the program `code` at
// $0200: every voice on it with the registers `voices` gives them, echo writes off.
struct VoiceRegisters {
    std::uint8_t pitchHigh;
    std::uint8_t adsr1;
    std::uint8_t keyOn;
};

std::vector<std::uint8_t> handMadeSong(const std::vector<std::uint8_t>& blocks, std::uint16_t loop,
                                       VoiceRegisters voices,
                                       const std::vector<std::uint8_t>& code) {
    std::vector<std::uint8_t> song = fixtures::blankSpc(0x0200, 0xEF);
    std::uint8_t* ram = song.data() + spc_layout::kRam;
    std::uint8_t* dsp = song.data() + spc_layout::kDsp;
    std::copy(blocks.begin(), blocks.end(), ram + 0x1000);
    ram[0x2000] = 0x00;
    ram[0x2001] = 0x10;
    ram[0x2002] = static_cast<std::uint8_t>(loop);
    ram[0x2003] = static_cast<std::uint8_t>(loop >> 8);
    std::copy(code.begin(), code.end(), ram + 0x0200);
    for (std::size_t voice = 0; voice < 8; ++voice) {
        std::uint8_t* v = dsp + voice * 0x10;
        v[0x00] = v[0x01] = 0x10;  // VOLL, VOLR
        v[0x03] = voices.pitchHigh;
        v[0x05] = voices.adsr1;
        v[0x06] = 0xE0;  // ADSR2: sustain near the top
    }
    dsp[0x0C] = dsp[0x1C] = 0x40;  // MVOLL, MVOLR
    dsp[0x4C] = voices.keyOn;
    dsp[0x5D] = 0x20;  // DIR
    dsp[0x6C] = 0x20;  // FLG: echo writes off
    return song;
}

// `count` blocks of varied data, the last with the end and loop flags.
std::vector<std::uint8_t> brrBlocks(int count) {
    std::vector<std::uint8_t> blocks;
    for (int block = 0; block < count; ++block) {
        blocks.push_back(block == count - 1 ? 0xB3 : 0xB0);
        for (int i = 0; i < 8; ++i)
            blocks.push_back(static_cast<std::uint8_t>(block * 61 + i * 37));
    }
    return blocks;
}

// Voice v's pitch given as PITCHL = v * lowStep, PITCHH = high + v * highStep.
struct EightPitches {
    int lowStep;
    int high;
    int highStep;
};

std::vector<std::uint8_t> atEightPitches(std::vector<std::uint8_t> song, EightPitches pitches) {
    for (int voice = 0; voice < 8; ++voice) {
        std::uint8_t* v = song.data() + spc_layout::kDsp + voice * 0x10;
        v[0x02] = static_cast<std::uint8_t>(pitches.lowStep * voice);
        v[0x03] = static_cast<std::uint8_t>(pitches.high + pitches.highStep * voice);
    }
    return song;
}

// Idle voices standing still at pitch 0, which rest reading nothing, are given a pitch; then
// the program rewrites bytes of the sample they decode, over and over. A voice that rested on
// through the pitch write would not know what it reads.
std::vector<std::uint8_t> stillVoicesGivenAPitch() {
    std::vector<std::uint8_t> code = {0xCD, 0x00, 0x1D, 0xD0, 0xFD};  // a wait of ~48 samples
    for (std::uint8_t voice = 1; voice < 8; ++voice) {
        code.insert(code.end(), {0x8F, static_cast<std::uint8_t>(voice << 4 | 0x03), 0xF2, 0x8F,
                                 0x08, 0xF3});  // PITCHH 0x08
    }
    const std::size_t loop = code.size();
    code.insert(code.end(), {0xE4, 0x10, 0xBC, 0xC4, 0x10});  // A = ++$10
    for (const std::uint8_t low : {0x01, 0x05, 0x0C, 0x14, 0x1B, 0x21}) {
        code.insert(code.end(), {0xC5, low, 0x10});  // MOV !$10xx, A
    }
    code.insert(code.end(), {0xCD, 0x20, 0x1D, 0xD0, 0xFD});  // a short wait
    code.insert(code.end(), {0x2F, static_cast<std::uint8_t>(loop - (code.size() + 2))});
    return handMadeSong(brrBlocks(4), 0x1000, {.pitchHigh = 0x00, .adsr1 = 0x00, .keyOn = 0x00},
                        code);
}

// Eight voices looping one-block samples at the highest pitch, a loop every few samples, while
// the program moves their loop address between two blocks every few cycles: each voice must
// loop to the address its directory entry held at its Entry step.
std::vector<std::uint8_t> loopsMovedUnderTheVoices() {
    std::vector<std::uint8_t> blocks = brrBlocks(2);
    blocks[0] = 0xB3;  // two one-block loops
    blocks[9] = 0x73;
    const std::vector<std::uint8_t> code = {
        0xE8, 0x00, 0xC5, 0x02, 0x20,  // loop address $1000
        0x00,                          // NOP
        0xE8, 0x09, 0xC5, 0x02, 0x20,  // loop address $1009
        0x2F, 0xF3,                    // again
    };
    return handMadeSong(blocks, 0x1000, {.pitchHigh = 0x3F, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
}

// Eight voices at the highest pitch on a block at $1000 that either ends or runs on into the
// next (its header flipped by the program), a looped block at $1100, and a loop address the
// program moves between the two, while it rewrites the bytes at the edges of what the voices
// read: each end of every block, the byte below the looped one, the headers. A write to a byte
// a voice is about to read, however near the edge of its blocks, must come in its place.
std::vector<std::uint8_t> bytesWrittenAtTheEdgesOfTheReads() {
    std::vector<std::uint8_t> blocks = brrBlocks(2);
    blocks[0] = 0xB0;  // runs on into the next block, which ends and loops
    blocks.resize(0x100);
    const std::vector<std::uint8_t> looped = brrBlocks(1);
    blocks.insert(blocks.end(), looped.begin(), looped.end());
    const std::vector<std::uint8_t> code = {
        0xE5, 0x00, 0x10, 0x48, 0x03, 0xC5, 0x00, 0x10,  // $1000: ends, or runs on
        0xAC, 0x11, 0x10,                                // the last byte of the block after
        0xAC, 0x0A, 0x10,                                // its first data byte
        0xAC, 0xFF, 0x10,                                // the byte below the looped block
        0xE5, 0x00, 0x11, 0x48, 0xC0, 0xC5, 0x00, 0x11,  // its header: another shift
        0xAC, 0x08, 0x11,                                // its last byte
        0xE5, 0x03, 0x20, 0x48, 0x01, 0xC5, 0x03, 0x20,  // the loop address: $1000 or $1100
        0x2F, 0xDA,                                      // again
    };
    return handMadeSong(blocks, 0x1100, {.pitchHigh = 0x3F, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
}

// Eight voices at the highest pitch, from a block at $1000 into a loop at $1100 or $1200 (the
// program moves the loop address between them); the block at $1100 either ends or runs on into
// the next (its header flipped by the program). After each flip the program rewrites, for a few
// samples and last byte first, the blocks a voice may still go on to (a header it read before
// the flip, an address it read from the entry before the move). A write to a byte a voice is
// about to read in
// the blocks it goes on to, must come in its place.
std::vector<std::uint8_t> bytesWrittenWhereTheVoicesGoOn() {
    std::vector<std::uint8_t> blocks = brrBlocks(1);
    blocks.resize(0x100);
    const std::vector<std::uint8_t> runsOn = brrBlocks(2);  // $1100, its header flipped
    blocks.insert(blocks.end(), runsOn.begin(), runsOn.end());
    blocks.resize(0x200);
    const std::vector<std::uint8_t> looped = brrBlocks(1);  // $1200
    blocks.insert(blocks.end(), looped.begin(), looped.end());
    std::vector<std::uint8_t> code;
    const auto flip = [&code](std::uint16_t address, std::uint8_t bits) {
        const auto low = static_cast<std::uint8_t>(address);
        const auto high = static_cast<std::uint8_t>(address >> 8);
        code.insert(code.end(), {0xE5, low, high, 0x48, bits, 0xC5, low, high});  // ^= bits
    };
    // Three times over, INC !abs on each byte from `last` down to `first`.
    const auto rewrite = [&code](std::uint16_t first, std::uint16_t last) {
        for (int pass = 0; pass < 3; ++pass) {
            for (int at = last; at >= first; --at) {
                code.insert(code.end(), {0xAC, static_cast<std::uint8_t>(at),
                                         static_cast<std::uint8_t>(at >> 8)});
            }
        }
    };
    flip(0x1100, 0x03);  // ends and loops, or runs on
    rewrite(0x1109, 0x1111);
    flip(0x2003, 0x03);  // the loop address: $1100 or $1200
    rewrite(0x1101, 0x1108);
    rewrite(0x1201, 0x1208);
    flip(0x1200, 0xC0);                                             // another shift
    code.insert(code.end(), {0xAC, 0xFF, 0x11, 0xAC, 0x08, 0x10});  // below $1200, $1000's last
    code.insert(code.end(), {0x5F, 0x00, 0x02});                    // JMP !$0200: again
    return handMadeSong(blocks, 0x1100, {.pitchHigh = 0x3F, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
}

// Eight voices at the highest pitch on a two-block loop at $1100 or one at $1200, the program
// moving the loop address between them every few samples and rewriting the first block of
// each, last byte first: a voice that read the loop address before the move goes on to the old
// one, whose bytes are written just as it reads them.
std::vector<std::uint8_t> loopsMovedAwayFromTheVoices() {
    std::vector<std::uint8_t> blocks = brrBlocks(1);
    for (const std::size_t at : {0x100, 0x200}) {
        blocks.resize(at);
        const std::vector<std::uint8_t> loop = brrBlocks(2);
        blocks.insert(blocks.end(), loop.begin(), loop.end());
    }
    std::vector<std::uint8_t> code = {0xE5, 0x03, 0x20, 0x48, 0x03, 0xC5, 0x03, 0x20};
    for (const int page : {0x1100, 0x1200}) {
        for (int at = page + 8; at > page; --at) {
            code.insert(code.end(), {0xAC, static_cast<std::uint8_t>(at),
                                     static_cast<std::uint8_t>(at >> 8)});  // INC !abs
        }
    }
    code.insert(code.end(), {0x5F, 0x00, 0x02});  // JMP !$0200: again
    return handMadeSong(blocks, 0x1100, {.pitchHigh = 0x3F, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
}

// Eight voices released to silence at eight pitches, each looping a one-block sample, so that
// their end flags rise every few dozen samples while they rest; the program clears ENDX, then
// reads it 64 times, every 123 cycles (so at every step of the sample in turn, with whole
// samples in between), adding up what it reads. A resting voice's flag must show in the very
// read after the step that sets it.
std::vector<std::uint8_t> endFlagsRisingWhileTheVoicesRest() {
    const std::vector<std::uint8_t> code = {
        0x8F, 0x5C, 0xF2, 0x8F, 0xFF, 0xF3,  // KOFF every voice
        0x8F, 0x7C, 0xF2,                    // ENDX from now on
        0x8F, 0x00, 0xF3,                    // clear it
        0x8D, 0x40,                          // MOV Y,#64
        0xF8, 0xF3,                          // MOV X,$F3
        0xE4, 0xF3,                          // MOV A,$F3
        0x60, 0x84, 0x10, 0xC4, 0x10,        // $10 += A
        0xE8, 0x11, 0x9C, 0xD0, 0xFD,        // a wait of 102 cycles
        0xFE, 0xF0,                          // DBNZ Y: the next read
        0x2F, 0xE9,                          // BRA: clear it again
    };
    std::vector<std::uint8_t> song =
        handMadeSong(brrBlocks(1), 0x1000, {.pitchHigh = 0, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
    return atEightPitches(std::move(song), {.lowStep = 0x35, .high = 0x02, .highStep = 1});
}

// Eight voices at eight pitches on a sample of filtered blocks at $1000 (so that one sample
// decoded from a wrong byte shows for a long time), looping to `loop`; the program reads ENDX,
// which brings those resting up to date where they rest, waits `waitTurns` turns of a loop and
// rewrites the data byte at $1000 + each of `offsets` in turn, again and again.
std::vector<std::uint8_t> bytesRewrittenAfterEndxReads(int blockCount, std::uint16_t loop,
                                                       std::uint8_t adsr1,
                                                       std::initializer_list<std::uint8_t> offsets,
                                                       std::uint8_t waitTurns) {
    std::vector<std::uint8_t> code = {
        0x8F, 0x5C, 0xF2, 0x8F, 0xFF, 0xF3,  // KOFF every voice
        0x8F, 0x7C, 0xF2,                    // ENDX from now on
    };
    for (const std::uint8_t at : offsets) {
        code.insert(code.end(), {0xE4, 0xF3});                         // MOV A,$F3
        code.insert(code.end(), {0xE8, waitTurns, 0x9C, 0xD0, 0xFD});  // the wait
        code.insert(code.end(), {0xAC, at, 0x10});                     // INC !$10xx
    }
    code.insert(code.end(), {0x5F, 0x09, 0x02});  // JMP !$0209: again
    std::vector<std::uint8_t> blocks = brrBlocks(blockCount);
    for (std::size_t at = 0; at < blocks.size(); at += 9) blocks[at] |= 0x0C;  // filter 3
    std::vector<std::uint8_t> song =
        handMadeSong(blocks, loop, {.pitchHigh = 0, .adsr1 = adsr1, .keyOn = 0xFF}, code);
    for (std::size_t voice = 0; voice < 8; ++voice) {
        song[spc_layout::kDsp + voice * 0x10 + 0x02] = static_cast<std::uint8_t>(0x4B * voice);
        song[spc_layout::kDsp + voice * 0x10 + 0x03] = static_cast<std::uint8_t>(0x03 + 2 * voice);
    }
    return song;
}

// Voices released to silence on a loop of four blocks, each byte rewritten often one a voice
// has read since it was brought up.
std::vector<std::uint8_t> bytesRewrittenAfterVoicesBroughtUp() {
    return bytesRewrittenAfterEndxReads(4, 0x1000, 0x8F,
                                        {0x03, 0x0E, 0x19, 0x22, 0x05, 0x10, 0x1A, 0x1F, 0x01, 0x0D,
                                         0x17, 0x24, 0x08, 0x0B, 0x15, 0x20},
                                        0x1F);
}

// Voices silent at once going through twelve blocks before their loop of four, brought up to
// each ENDX read and resting on, with the bytes of those twelve rewritten as the voices pass
// them: a byte a voice has gone through but not yet decoded must be decoded as it was.
std::vector<std::uint8_t> bytesRewrittenBehindVoicesGoingThroughThem() {
    return bytesRewrittenAfterEndxReads(16, 0x1000 + 9 * 12, 0x00,
                                        {0x03, 0x0E, 0x19, 0x22, 0x2D, 0x38, 0x41, 0x4C, 0x57, 0x60,
                                         0x6B, 0x05, 0x16, 0x27, 0x3A, 0x4F},
                                        0x08);
}

// Eight voices going round a looped sample of two blocks at eight pitches, three of them
// released to rest; the program reads ENDX and writes it back at once, again and again, with a
// wait between that grows by 6 cycles a round (so that the accesses fall at every step and
// every distance from where the DSP stands), and adds what it read into RAM. Every 256 rounds
// it keys voices 0 and 7 on again and raises voice 2's pitch.
std::vector<std::uint8_t> endFlagsReadAndWrittenBack() {
    const std::vector<std::uint8_t> code = {
        0x8F, 0x5C, 0xF2, 0x8F, 0x70, 0xF3,  // KOFF voices 4-6
        0x8F, 0x7C, 0xF2,                    // ENDX from now on
        0xE4, 0xF3,                          // MOV A,$F3
        0xC4, 0xF3,                          // MOV $F3,A: cleared
        0x60, 0x84, 0x10, 0xC4, 0x10,        // $10 += A
        0xAB, 0x12, 0xD0, 0x0E,              // INC $12, BNE: past the next
        0x8F, 0x4C, 0xF2, 0x8F, 0x81, 0xF3,  // KON voices 0 and 7
        0x8F, 0x23, 0xF2, 0xAB, 0xF3,        // INC voice 2's PITCHH
        0x8F, 0x7C, 0xF2,                    // ENDX again
        0xF8, 0x12, 0x1D, 0xD0, 0xFD,        // a wait of $12 rounds of 6 cycles
        0x2F, 0xDE,                          // BRA: the next read
    };
    std::vector<std::uint8_t> song =
        handMadeSong(brrBlocks(2), 0x1000, {.pitchHigh = 0, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
    return atEightPitches(std::move(song), {.lowStep = 0x35, .high = 0x04, .highStep = 3});
}

// Eight voices going round a looped sample of four blocks at eight pitches, two of them released
// to rest, under a main loop like a tracker driver's: each round reads ENDX and writes it back,
// adds the flags it read into RAM, and reads timer 0's counter; on each tick it gives voice 3 a
// new pitch. Rounds taken at once must stop before the next flag rises, and before the pitch
// write that moves it.
std::vector<std::uint8_t> mainLoopReadingEndFlags() {
    const std::vector<std::uint8_t> code = {
        0x8F, 0x5C, 0xF2, 0x8F, 0x30, 0xF3,  // KOFF voices 4 and 5
        0x8F, 0x20, 0xFA, 0x8F, 0x01, 0xF1,  // timer 0: a tick every 4096 cycles
        0x8F, 0x7C, 0xF2,                    // ENDX from now on
        0xE4, 0xF3,                          // MOV A,$F3
        0xC4, 0xF3,                          // MOV $F3,A: cleared
        0xF0, 0x05,                          // BEQ: none risen
        0x60, 0x84, 0x10, 0xC4, 0x10,        // $10 += A
        0xE4, 0xFD,                          // MOV A,$FD
        0xD0, 0x02,                          // BNE: the tick's work
        0x2F, 0xEF,                          // BRA: the next round
        0xAB, 0x11,                          // INC $11
        0x8F, 0x32, 0xF2, 0xFA, 0x11, 0xF3,  // voice 3's PITCHL = $11
        0x8F, 0x7C, 0xF2,                    // ENDX again
        0x2F, 0xE2,                          // BRA: the next round
    };
    std::vector<std::uint8_t> song =
        handMadeSong(brrBlocks(4), 0x1000, {.pitchHigh = 0, .adsr1 = 0x8F, .keyOn = 0xFF}, code);
    return atEightPitches(std::move(song), {.lowStep = 0x35, .high = 0x02, .highStep = 1});
}

// No program: the CPU runs through cleared RAM, one NOP after another, into the four bytes of an
// echo buffer of length 0 that the voices' echo fills, and on with whatever it finds there. A
// run of NOPs taken at once must stop where the DSP writes.
std::vector<std::uint8_t> nopsIntoTheEcho() {
    std::vector<std::uint8_t> song =
        handMadeSong(brrBlocks(4), 0x1000, {.pitchHigh = 0x10, .adsr1 = 0x8F, .keyOn = 0xFF}, {});
    std::uint8_t* dsp = song.data() + spc_layout::kDsp;
    dsp[0x6C] = 0x00;              // FLG: echo writes on
    dsp[0x6D] = 0x40;              // ESA: $4000
    dsp[0x7D] = 0x00;              // EDL: one entry
    dsp[0x4D] = 0xFF;              // EON
    dsp[0x2C] = dsp[0x3C] = 0x40;  // EVOLL, EVOLR
    dsp[0x0F] = 0x7F;              // FIR tap 0
    song[spc_layout::kPc] = 0x00;  // PC $3F00
    song[spc_layout::kPc + 1] = 0x3F;
    return song;
}

// The program of endFlagsReadAndWrittenBack() over eight voices whose first block's header the
// echo unit rewrites every sample (its buffer of one entry lies on it): whether a voice ends
// its loop there is only known in the sample it reads that header.
std::vector<std::uint8_t> endFlagsOfBlocksTheEchoRewrites() {
    std::vector<std::uint8_t> song = endFlagsReadAndWrittenBack();
    std::uint8_t* dsp = song.data() + spc_layout::kDsp;
    dsp[0x6C] = 0x00;              // FLG: echo writes on
    dsp[0x6D] = 0x10;              // ESA: the sample's page
    dsp[0x7D] = 0x00;              // EDL: one entry
    dsp[0x4D] = 0xFF;              // EON
    dsp[0x2C] = dsp[0x3C] = 0x40;  // EVOLL, EVOLR: the voices' sum is written, no feedback
    return song;
}

// The seeded songs and the exactness songs, each long enough to pass through its changes.
std::vector<Song> songs() {
    std::vector<Song> all;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        all.push_back(
            {"seeded random song " + std::to_string(seed), fixtures::makeRandomSpc(seed), 4});
    }
    // Voices that stand still at pitch 0 and rest so, directory entries rewritten under the
    // voices that read them, and registers read back after two kept writes.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        all.push_back(
            {"seeded random song with extras " + std::to_string(seed),
             fixtures::makeRandomSpc(
                 seed, {.stillVoices = true, .rewritesDirectory = true, .rereadsWrites = true}),
             4});
    }
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        all.push_back({"seeded music " + std::to_string(seed), fixtures::makeMusicSpc(seed), 6});
    }
    // Drivers' own waits, two of which read DSP registers between ticks (GAIN, ENDX).
    for (const auto wait :
         {fixtures::TickWait::CounterBitTest, fixtures::TickWait::CountsAddedUp,
          fixtures::TickWait::CountsAddedUpInCalls, fixtures::TickWait::PortsPolled}) {
        all.push_back({"music waiting as a driver waits", fixtures::makeMusicSpc(1, wait), 4});
    }
    // A voice reading on from $FFFF round to the bottom of RAM, while the program writes there.
    all.push_back({"music with a sample played once",
                   fixtures::makeMusicSpc(1, fixtures::TickWait::CountsAddedUp,
                                          fixtures::FirstInstrument::PlaysOnceLoopAtFFFF),
                   4});
    // The same voice held on the block at $FFFF, which reads $0000-$0007 for good, while the
    // program's rounds change its stack above them.
    all.push_back({"music with a sample played once and held on the block at $FFFF",
                   fixtures::makeMusicSpc(1, fixtures::TickWait::CountsAddedUpInCalls,
                                          fixtures::FirstInstrument::PlaysOnceThenHeldAtFFFF),
                   4});
    all.push_back({"one voice", fixtures::makeToneSpc({}), 4});
    all.push_back(
        {"eight voices with echo", fixtures::makeToneSpc({.voices = 8, .echo = true}), 3});
    all.push_back(
        {"the driver", fixtures::makeToneSpc({.voices = 8, .echo = true, .driver = true}), 3});
    all.push_back(
        {"the driver, quiet",
         fixtures::makeToneSpc(
             {.voices = 8, .echo = true, .driver = true, .driverVolumeMask = 0x07, .volume = 0x08}),
         3});
    all.push_back({"voices playing the echo buffer", tonesOverTheirOwnEcho(), 3});
    all.push_back(
        {"echo of one entry through a silent filter", echoOfOneEntryThroughASilentFilter(), 2});
    all.push_back({"still voices given a pitch", stillVoicesGivenAPitch(), 2});
    all.push_back({"loops moved under the voices", loopsMovedUnderTheVoices(), 2});
    all.push_back({"NOPs into the echo", nopsIntoTheEcho(), 2});
    all.push_back(
        {"bytes rewritten after voices brought up", bytesRewrittenAfterVoicesBroughtUp(), 2});
    all.push_back(
        {"end flags rising while the voices rest", endFlagsRisingWhileTheVoicesRest(), 2});
    all.push_back({"bytes rewritten behind voices going through them",
                   bytesRewrittenBehindVoicesGoingThroughThem(), 2});
    all.push_back({"end flags read and written back", endFlagsReadAndWrittenBack(), 3});
    all.push_back({"a main loop reading the end flags", mainLoopReadingEndFlags(), 3});
    all.push_back({"end flags of blocks the echo rewrites", endFlagsOfBlocksTheEchoRewrites(), 3});
    all.push_back(
        {"bytes written at the edges of the reads", bytesWrittenAtTheEdgesOfTheReads(), 2});
    all.push_back({"bytes written where the voices go on", bytesWrittenWhereTheVoicesGoOn(), 2});
    all.push_back({"loops moved away from the voices", loopsMovedAwayFromTheVoices(), 2});
    return all;
}

class FastPaths : public testing::TestWithParam<bool> {};

TEST_P(FastPaths, EverySongAndStateAsTheReferenceHasThemSampleForSample) {
    const bool envelopesHeard = GetParam();
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.name);
        EXPECT_EQ(firstDifference(song, envelopesHeard), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Envelopes, FastPaths, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Heard" : "Held";
                         });

}  // namespace
}  // namespace corvalen::spcplay
