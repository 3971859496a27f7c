// The CPU's writes to RAM. The DSP reads RAM at its own steps, so before the CPU writes a byte
// the DSP must have run every step before the write: one that reads the byte then sees the old
// value, and one after it the new. Most of what a sound driver writes, though, is its own
// variables and stack, apart from the samples, the sample directory and the echo buffer. A write
// to none of the bytes the DSP can read for a while lets the DSP run on later instead: it reads
// none of those bytes in the meantime. So the samples in which the CPU only writes its own
// variables still run whole (runSample()).
//
// A voice reads its blocks upwards from the one it is in, up to the first whose header ends the
// sample, and jumps only to the start or loop address its directory entry gives; the echo unit
// reads its buffer. Those stretches hold until one of them moves: after a write to RAM inside
// one (a header or an entry among them), to KON, DIR, SRCN, ESA or EDL, to the PITCH of a voice
// the bound took as standing still, when a resting voice wakes, and after 1024 samples. A
// voice's pitch alone does not move them: it reads at most a group a sample, however fast.
// The CPU's writes need no catching up below the lowest of them, nor in one gap between them
// above it: the one the last write outside them fell in, since the next are likely near it (a
// write in another gap moves the bound's gap there, from the same stretches).
// So a sample that ends by jumping to $FFFF (a one-shot sample's usual loop entry), which reads
// there and on from address 0, holds up only writes to those nine bytes when that block ends
// too, not to the driver's variables beyond them.

#include <algorithm>
#include <array>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"

namespace corvalen::spcplay::apu {

namespace {

// How long a bound holds, and how far a voice can read upwards meanwhile: a group a sample.
constexpr std::uint64_t kBoundSamples = 1024;
constexpr int kBlocksRead = kBoundSamples / 4 + 1;
// How many blocks of a sample are followed to see where it ends.
constexpr int kFollowedBlocks = 16;
// log2 of kBoundSamples: the longest a bound is left unknown after one that missed.
constexpr int kMostBoundMisses = 10;

}  // namespace

int Dsp::blocksRead(int address, std::uint8_t header) const {
    // Only short ones are followed to their end; a longer one is taken as long as it can be
    // read in the time, which costs no reading of its headers.
    for (int blocks = 1; blocks <= kFollowedBlocks; ++blocks) {
        if ((header & 1) != 0) return 9 * blocks;
        header = ram_[static_cast<std::size_t>((address + 9 * blocks) & 0xFFFF)];
    }
    return 9 * kBlocksRead;
}

void Dsp::readSoon() {
    ReadStretch* const stretches = readStretches_.data();
    std::size_t count = 0;
    const auto take = [&stretches, &count](int start, int size) {
        const int end = start + size;
        stretches[count++] = {start, std::min(end, 0x10000)};
        if (end > 0x10000) stretches[count++] = {0, end - 0x10000};
    };
    const auto word = [this](int at) {
        return ram_[static_cast<std::size_t>(at & 0xFFFF)] |
               ram_[static_cast<std::size_t>((at + 1) & 0xFFFF)] << 8;
    };
    // The blocks decoded from `from` on, given the header the first is taken to have. Voices
    // often share them (the same sample, or the same end), and each is followed once.
    std::array<int, 48> followed{};
    std::size_t followedCount = 0;
    const auto follow = [&](int from, std::uint8_t header) {
        const int key = (from & 0xFFFF) | (header & 1) << 16;
        const auto end = followed.begin() + static_cast<std::ptrdiff_t>(followedCount);
        if (std::find(followed.begin(), end, key) != end) return;
        followed[followedCount++] = key;
        take(from & 0xFFFF, blocksRead(from, header));
    };
    // Where a voice may go on decoding from, at the latest block's header.
    const auto decodeFrom = [&](int from) {
        follow(from, ram_[static_cast<std::size_t>(from & 0xFFFF)]);
    };
    std::uint8_t decoding = 0;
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
            // The block it is in ends where the header it read says, or the one in RAM (read
            // again before it is used): only where both say so is it sure to end.
            const auto inRam = ram_[static_cast<std::size_t>(v.brrAddress & 0xFFFF)];
            follow(v.brrAddress, v.header & inRam);
            // The address it jumps to may have been read from the entry already.
            decodeFrom(v.nextAddress);
            decoding = static_cast<std::uint8_t>(decoding | 1 << voice);
        }
        // The entry as latched and as the registers give it, and where it points.
        const int source = regs_[base + reg::kSrcn];
        const int entries[] = {dirLatch_ * 0x100 + v.source * 4,
                               regs_[reg::kDir] * 0x100 + source * 4};
        for (const int entry : entries) {
            take(entry, 4);
            decodeFrom(word(entry));
            decodeFrom(word(entry + 2));
            if (entries[0] == entries[1]) break;
        }
    }
    std::sort(stretches, stretches + count,
              [](const ReadStretch& a, const ReadStretch& b) { return a.start < b.start; });
    readStretchCount_ = count;
    readStretchesAt_ = cycle_;
    boundDecoding_ = decoding;
}

Dsp::ReadBound Dsp::gapAround(std::uint16_t address) const {
    // The bytes below every stretch, and a gap between them above those: the one `address`
    // is in, since the CPU's next writes are likely near it, else the widest.
    const ReadStretch* const stretches = readStretches_.data();
    const std::size_t count = readStretchCount_;
    ReadBound bound{.lowest = stretches[0].start, .gapStart = 0, .gapEnd = 0};
    int reached = stretches[0].end;
    for (std::size_t i = 1; i <= count; ++i) {
        const int next = i < count ? stretches[i].start : 0x10000;
        const bool holdsAddress = address >= reached && address < next;
        if (holdsAddress || next - reached > bound.gapEnd - bound.gapStart) {
            bound.gapStart = reached;
            bound.gapEnd = next;
            if (holdsAddress) break;
        }
        if (i < count) reached = std::max(reached, stretches[i].end);
    }
    return bound;
}

void Dsp::catchUpForWrite(std::uint64_t cycle, std::uint16_t address) {
    // A register write still to come that moves the voices' directory entries makes the bound
    // unknown.
    if (putsOffUnseenWork_ && !pendingMovesEntries_) {
        // Where the voices read the very bytes the program writes (a sample running on
        // through its variables), working the bound out again at every write would only add
        // to the catching up: after each time it does not let the write through, it is left
        // unknown for twice as long, up to the time a bound holds.
        // A bound that holds but leaves the write out is worked out again too: a driver writes
        // its stack, its variables and its tables, in gaps of their own between what the DSP
        // reads, and the bound keeps one gap.
        if (cycle >= boundRetry_) {
            // What the DSP may read is worked out again where it has run on since the last time
            // (it may have left some of it behind), else only the gap is chosen again.
            if (!readBoundKnown_ || cycle > boundUntil_) {
                readSoon();
                readBoundKnown_ = true;
                boundUntil_ = cycle_ + 32 * kBoundSamples;
            }
            for (;;) {
                const ReadBound bound = gapAround(address);
                writeBound_ = {.below = static_cast<std::uint32_t>(bound.lowest),
                               .until = boundUntil_,
                               .gapStart = static_cast<std::uint32_t>(bound.gapStart),
                               .gapEnd = static_cast<std::uint32_t>(bound.gapEnd)};
                if (writeBound_.lets(address, cycle)) {
                    boundMisses_ = 0;
                    return;
                }
                if (readStretchesAt_ == cycle_) break;
                readSoon();
                boundUntil_ = cycle_ + 32 * kBoundSamples;
            }
            boundMisses_ = std::min(boundMisses_ + 1, kMostBoundMisses);
            boundRetry_ = cycle + (std::uint64_t(32) << boundMisses_);
        } else if (readBoundKnown_ && writeBound_.lets(address, cycle)) {
            return;
        }
    }
    runUntil(cycle);
    // The byte is written after this: what it changes is worked out again at the next write.
    forgetReadBound();
    if (resting_ == 0) return;
    std::uint8_t touched = 0;
    for (int voice = 0; voice < 8; ++voice) {
        if ((resting_ & (1 << voice)) == 0) continue;
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (restingReadsChange(v, address)) {
            touched = static_cast<std::uint8_t>(touched | 1 << voice);
        } else if (std::any_of(v.restingReads.begin(), v.restingReads.end(),
                               [address](const DspWriteWindow& w) { return w.holds(address); })) {
            // A byte it reads later, as written: its loop may decode other samples from now on.
            v.roundGroups = 0;
        }
    }
    wake(touched);
}

}  // namespace corvalen::spcplay::apu
