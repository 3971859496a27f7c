// The CPU's writes to RAM. The DSP reads RAM at its own steps, so before the CPU writes a byte
// the DSP must have run every step before the write: one that reads the byte then sees the old
// value, and one after it the new. Most of what a sound driver writes, though, is its own
// variables and stack, below the samples, the sample directory and the echo buffer. A write
// below everything the DSP can read for a while lets the DSP run on later instead: it reads
// none of those bytes in the meantime. So the samples in which the CPU only writes its own
// variables still run whole (runSample()).
//
// A voice reads its blocks upwards from the one it is in, and jumps only to the start or loop
// address its directory entry gives; the echo unit reads its buffer. So the lowest of those
// addresses bounds what the DSP reads until one of them moves: after a write to RAM at or above
// the bound, to KON, DIR, SRCN, ESA or EDL, to the PITCH of a voice the bound took as standing
// still, when a resting voice wakes, and (since a voice's blocks could run past the end of RAM
// and on from address 0) after 1024 samples. A voice's pitch alone does not move the bound: it
// reads at most a group a sample, however fast.

#include <algorithm>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"

namespace corvalen::spcplay::apu {

namespace {

// How long a bound holds, and how far a voice can read upwards meanwhile: a group a sample.
constexpr std::uint64_t kBoundSamples = 1024;
constexpr int kBlocksRead = kBoundSamples / 4 + 1;

}  // namespace

Dsp::ReadBound Dsp::lowestReadSoon() const {
    int lowest = 0x10000;
    std::uint8_t decoding = 0;
    // A stretch that runs past the end of RAM wraps to its start.
    const auto take = [&lowest](int start, int size) {
        lowest = start + size > 0x10000 ? 0 : std::min(lowest, start);
    };
    const auto word = [this](int at) {
        return ram_[static_cast<std::size_t>(at & 0xFFFF)] |
               ram_[static_cast<std::size_t>((at + 1) & 0xFFFF)] << 8;
    };
    // The echo unit reads its buffer at the latched ESA, and at the register's once latched.
    const int echoSpan = std::max({echoLength_, (regs_[reg::kEdl] & 0x0F) * 0x800, 4});
    take(esaLatch_ * 0x100, echoSpan);
    take(regs_[reg::kEsa] * 0x100, echoSpan);
    for (int voice = 0; voice < 8; ++voice) {
        const Voice& v = voices_[static_cast<std::size_t>(voice)];
        if ((resting_ & (1 << voice)) != 0) {
            for (const DspWriteWindow& reads : v.restingReads) {
                if (reads.size != 0) take(reads.start, static_cast<int>(reads.size));
            }
            // Its reads stay within those at any pitch; a pitch that would take it past them
            // wakes it, and a voice that wakes makes the bound unknown.
            decoding = static_cast<std::uint8_t>(decoding | 1 << voice);
            continue;
        }
        // A voice at pitch 0 stands still short of its next group, and reads nothing that
        // matters until its pitch is written (a write still to come included).
        const auto base = static_cast<std::size_t>(voice * 0x10);
        const bool decodes =
            v.pitch != 0 || v.position >= 0x4000 || regs_[base + reg::kPitchL] != 0 ||
            (regs_[base + reg::kPitchH] & 0x3F) != 0 ||
            ((newKeyOn_ | keyOnLatch_ | pendingPitch_) & (1 << voice)) != 0 || v.keyOnDelay != 0;
        if (decodes) {
            take(v.brrAddress, 9 * kBlocksRead);
            decoding = static_cast<std::uint8_t>(decoding | 1 << voice);
        }
        // The entry as latched and as the registers give it, and where it points.
        const int source = regs_[base + reg::kSrcn];
        const int entries[] = {dirLatch_ * 0x100 + v.source * 4,
                               regs_[reg::kDir] * 0x100 + source * 4};
        for (const int entry : entries) {
            take(entry, 4);
            take(word(entry), 9 * kBlocksRead);
            take(word(entry + 2), 9 * kBlocksRead);
            if (entries[0] == entries[1]) break;
        }
    }
    return {.lowest = lowest, .decoding = decoding};
}

void Dsp::catchUpForWrite(std::uint64_t cycle, std::uint16_t address) {
    // A register write still to come that moves the voices' directory entries makes the bound
    // unknown.
    if (putsOffUnseenWork_ && !pendingMovesEntries_) {
        if (lowestRead_ < 0 || cycle > boundUntil_) {
            const ReadBound bound = lowestReadSoon();
            lowestRead_ = bound.lowest;
            boundDecoding_ = bound.decoding;
            boundUntil_ = cycle_ + 32 * kBoundSamples;
            writeBound_ = {.below = static_cast<std::uint32_t>(lowestRead_), .until = boundUntil_};
        }
        if (address < lowestRead_) return;
    }
    runUntil(cycle);
    // The byte is written after this: what it changes is worked out again at the next write.
    forgetReadBound();
    if (resting_ == 0) return;
    std::uint8_t touched = 0;
    for (int voice = 0; voice < 8; ++voice) {
        if ((resting_ & (1 << voice)) == 0) continue;
        if (restingReadsChange(voices_[static_cast<std::size_t>(voice)], address)) {
            touched = static_cast<std::uint8_t>(touched | 1 << voice);
        }
    }
    wake(touched);
}

}  // namespace corvalen::spcplay::apu
