// Voices at rest. Most of the time most voices of a song are idle: released to silence and not
// being keyed on. Such a voice still decodes on at its pitch, but all that anything can see of
// it is zeros in its OUTX and ENVX, its end flags in ENDX, and, once it is keyed on again, the
// last samples it decoded (which the first block's filter starts from). So its work is put off:
// it rests, and is brought up to date only when something could observe it or change what it
// would have done. That is:
// - a write of OUTX or ENVX (their latches are shared); a read or write of ENDX brings only its
//   end flags up to date, and it rests on, unless a write acknowledges a flag it has latched
//   but not yet written;
// - a write of its own SRCN, of KON or PMON with its bit, of DIR, or of ESA, EDL or FLG (which
//   move the echo unit's writes);
// - a write of its own PITCHL, PITCHH or ADSR1 in the middle of a sample, to voice 0 (whose
//   sample spans two of the chip's), or of a pitch to a voice that went to rest at pitch 0;
//   any other such write brings the voice up to the write's sample, and it rests on;
// - a CPU write into the RAM it reads meanwhile: the blocks from the one it is in up to the
//   first with the end flag, those from its loop address up to theirs (either may run on past
//   the end of RAM from address 0), and its directory entry.
// A voice rests only where none of that RAM lies in the echo unit's reach, so the RAM it reads
// cannot change under it while it rests. Voice 0's sample runs from its Source stage (step 18)
// to its Envx stage (step 5 of the chip's next sample), so it rests from a step 18 on.
//
// Brought up to date, a resting voice still decodes every group it went through, since the
// samples it leaves in its ring are heard once it is keyed on. But a voice going round a loop
// soon decodes the same samples every time round (a one-shot sample's voice ends on a loop of
// one block), and once that is seen the rounds are counted instead (restSamples()); and of a
// long way through blocks, only what follows the last block that decodes from its own bytes
// alone (filter 0) is decoded (passGroupsUnheard()). Brought up to a sample and resting on (for
// an ENDX access, or a pitch or ADSR1 write at a sample's start), it decodes nothing: it only goes
// through its groups, and decodes them when it wakes (payOwedGroups()).

#include <algorithm>
#include <array>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"
#include "apu/dsp_voice_work.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Blocks a resting voice may read ahead: a longer sample keeps the voice running.
constexpr int kLongestRestingChain = 2048;

// The most groups a resting voice goes through undecoded before it decodes them: past that, a
// voice going round a loop with no filter-0 block would decode them all at once.
constexpr std::uint64_t kMostOwedGroups = 8192;

// The blocks from `start` up to and including the first with the end flag, or nothing where
// there are too many. They may run past the end of RAM and on from address 0, as a one-shot
// sample's loop entry of $FFFF makes a voice do: the window wraps with them.
DspWriteWindow blockChain(const ApuRam& ram, int start) {
    for (int blocks = 0; blocks < kLongestRestingChain; ++blocks) {
        if ((ram[static_cast<std::size_t>((start + 9 * blocks) & 0xFFFF)] & 1) != 0) {
            return {.start = static_cast<std::uint16_t>(start),
                    .size = static_cast<std::uint32_t>(9 * (blocks + 1))};
        }
    }
    return {};
}

}  // namespace

bool Dsp::mayRest(Voice& v, int voice) {
    // What it decodes going round its loop is found again while it rests.
    v.roundGroups = 0;
    const int bit = 1 << voice;
    const auto base = static_cast<std::size_t>(voice * 0x10);
    // Nothing pending that would change what it does in the next samples.
    if (((newKeyOn_ | keyOnLatch_ | pmonLatch_ | regs_[reg::kPmon]) & bit) != 0) return false;
    if (v.source != regs_[base + reg::kSrcn] || dirLatch_ != regs_[reg::kDir]) return false;
    // Voice 0 took its pitch a sample ago, and the CPU may have written it since.
    if (v.pitch != registerPitch(voice)) return false;

    const int entry = loopEntry(v);
    const int loop = ram_[static_cast<std::size_t>(entry)] |
                     ram_[static_cast<std::size_t>((entry + 1) & 0xFFFF)] << 8;
    if (v.pitch == 0) {
        // It stands still, short of its next group (the counter is below 0x4000 after every
        // sample): what it reads can make no difference until its pitch is written.
        v.restingReads = {};
        return true;
    }
    const DspWriteWindow current = blockChain(ram_, v.brrAddress);
    const DspWriteWindow looping = blockChain(ram_, loop);
    if (current.size == 0 || looping.size == 0) return false;
    const DspWriteWindow directory = {.start = static_cast<std::uint16_t>(entry), .size = 2};
    v.restingReads = {current, looping, directory};
    return std::none_of(
        v.restingReads.begin(), v.restingReads.end(),
        [this](const DspWriteWindow& reads) { return overlap(reads, writeWindow_); });
}

bool Dsp::restSample(Voice& v, int voice) {
    const auto base = static_cast<std::size_t>(voice * 0x10);
    v.adsr1 = regs_[base + reg::kAdsr1];
    return idleDecode(v, loopEntry(v), registerPitch(voice));
}

Dsp::PassedGroups Dsp::passGroupsUnheard(RunningVoice& r, int entry, std::uint64_t count) {
    // The samples a resting voice leaves in its ring are those of its last three groups, and a
    // block of filter 0 decodes from its own bytes alone. So of the groups the next `count`
    // samples decode, those before the last filter-0 block with three or more of them from its
    // start on change nothing that is heard: the voice goes on to that block without decoding
    // them. Where it goes depends only on the block headers and the directory entry.
    constexpr std::uint64_t kLeastPassed = 4;
    const auto position = static_cast<std::uint64_t>(r.position);
    const auto pitch = static_cast<std::uint64_t>(r.pitch);
    if (pitch == 0 || count == 0) return {.samples = 0, .groups = 0, .lastLoop = kNoSample};
    const std::uint64_t total = (position + (count - 1) * pitch) / 0x4000;
    if (total < kLeastPassed + 3) return {.samples = 0, .groups = 0, .lastLoop = kNoSample};
    const int loop = ram_[static_cast<std::size_t>(entry)] |
                     ram_[static_cast<std::size_t>((entry + 1) & 0xFFFF)] << 8;
    // Groups are counted from 1; 0 stands for none.
    std::uint64_t walked = std::uint64_t(9 - r.brrOffset) / 2;  // to the end of this block
    int address = r.brrAddress;
    std::uint8_t header = r.header;
    std::uint64_t lastLoopGroup = 0;
    std::uint64_t target = 0;
    int targetAddress = 0;
    std::uint64_t loopBeforeTarget = 0;
    while (walked + 3 <= total) {
        if ((header & 1) != 0) {
            lastLoopGroup = walked;
            address = loop;
        } else {
            address = (address + 9) & 0xFFFF;
        }
        header = ram_[static_cast<std::size_t>(address)];
        if (((header >> 2) & 3) == 0) {
            target = walked;
            targetAddress = address;
            loopBeforeTarget = lastLoopGroup;
        }
        walked += 4;
    }
    if (target < kLeastPassed) return {.samples = 0, .groups = 0, .lastLoop = kNoSample};
    // The sample that decodes group g: the first n with position + n * pitch >= g * 0x4000.
    const auto decodes = [position, pitch](std::uint64_t g) {
        const std::uint64_t reach = g * 0x4000;
        return reach <= position ? 0 : (reach - position + pitch - 1) / pitch;
    };
    const std::uint64_t last = decodes(target);
    r.position = static_cast<int>(position + (last + 1) * pitch - target * 0x4000);
    r.brrAddress = targetAddress;
    r.brrOffset = 1;
    r.header = header = ram_[static_cast<std::size_t>(targetAddress)];
    r.ringPos = static_cast<int>((std::uint64_t(r.ringPos) + 4 * (target % 3)) % 12);
    if (loopBeforeTarget != 0) {
        r.entryAddress = -1;
        r.nextAddress = loop;
    }
    return {.samples = last + 1,
            .groups = target,
            .lastLoop = loopBeforeTarget != 0 ? decodes(loopBeforeTarget) : kNoSample};
}

std::uint64_t Dsp::skipRounds(RunningVoice& r, std::uint64_t groups, std::uint64_t remaining,
                              bool movesRing) {
    // Each sample adds the pitch to the counter, and a group decoded takes 0x4000 off it; with
    // the counter below 0x8000 and the pitch at most 0x4000, the first n samples from here decode
    // (counter + (n - 1) * pitch) / 0x4000 groups.
    if (remaining == 0 || r.pitch == 0) return 0;
    const auto counter = static_cast<std::uint64_t>(r.position);
    const auto pitch = static_cast<std::uint64_t>(r.pitch);
    const std::uint64_t rounds = (counter + (remaining - 1) * pitch) / 0x4000 / groups;
    if (rounds == 0) return 0;
    // The samples up to the one that decodes the last group of the last of those rounds.
    const std::uint64_t skipped = 1 + (rounds * groups * 0x4000 - counter + pitch - 1) / pitch;
    r.position = static_cast<int>(counter + skipped * pitch - rounds * groups * 0x4000);
    if (!movesRing) return skipped;
    // The ring holds the same twelve samples, oldest first from a slot moved on four a group.
    std::array<std::int16_t, 12> held{};
    for (std::size_t i = 0; i < held.size(); ++i) {
        held[i] = r.ring[static_cast<std::size_t>(r.ringPos) + i];
    }
    r.ringPos = static_cast<int>((std::uint64_t(r.ringPos) + 4 * (rounds * groups % 3)) % 12);
    for (std::size_t i = 0; i < held.size(); ++i) {
        const std::size_t slot = (static_cast<std::size_t>(r.ringPos) + i) % 12;
        r.ring[slot] = r.ring[slot + 12] = held[i];
    }
    return skipped;
}

void Dsp::payOwedGroups(Voice& v, int voice) {
    if (v.owedGroups == 0) return;
    // Decoded from where they start as resting samples of one group each (a time round found
    // is counted, as ever), of which only the ring and what was found of the loop are kept:
    // everything else is where going through them left it.
    const Voice walked = v;
    v.brrAddress = v.owedFrom.brrAddress;
    v.brrOffset = v.owedFrom.brrOffset;
    v.nextAddress = v.owedFrom.nextAddress;
    v.entryAddress = v.owedFrom.entryAddress;
    v.position = 0x4000;
    const std::uint64_t groups = v.owedGroups;
    v.owedGroups = 0;
    restSamples(v, voice, groups, 0x4000, true);
    Voice paid = walked;
    paid.ring = v.ring;
    paid.ringPos = v.ringPos;
    paid.roundStart = v.roundStart;
    paid.roundGroups = v.roundGroups;
    paid.owedGroups = 0;
    v = paid;
}

bool Dsp::restSamples(Voice& v, int voice, std::uint64_t count, int pitch, bool decodes) {
    if (count == 0) return false;
    // As restSample() runs each, with what stays put taken once. Nothing writes the RAM a
    // resting voice reads, so its block header changes only with the block.
    v.adsr1 = regs_[static_cast<std::size_t>(voice * 0x10) + reg::kAdsr1];
    const int entry = loopEntry(v);
    // What it decodes is seen only once it wakes: until then it only goes through its groups,
    // and the decoding is owed.
    const bool owes = !decodes && v.owedGroups < kMostOwedGroups;
    if (!owes) payOwedGroups(v, voice);
    if (owes && v.owedGroups == 0) {
        v.owedFrom = {.brrAddress = v.brrAddress,
                      .brrOffset = v.brrOffset,
                      .nextAddress = v.nextAddress,
                      .entryAddress = v.entryAddress};
    }
    RunningVoice r(v);
    r.pitch = pitch;
    r.output = 0;
    r.heard = 0;
    r.envx = 0;
    bool looped = false;
    std::uint64_t lastLoop = count;  // the last sample that took the loop address
    // Going round its loop, the voice decodes the same bytes each time, and the samples it makes
    // depend on nothing else but the two it starts from: once those come round again, so does
    // everything after them. Where that is not known yet, it is looked for by keeping the two
    // samples of one time round, taken again at the 1st, 2nd, 4th, 8th... time after it.
    std::uint64_t groups = 0;  // decoded in this run
    bool keeps = false;
    RoundStartSamples kept{};
    std::uint64_t keptGroups = 0;
    std::uint64_t roundsSinceKept = 0;
    std::uint64_t roundsToKeep = 1;
    r.header = ram_[static_cast<std::size_t>(r.brrAddress)];
    // Groups passed undecoded leave a known time round as it is: the ring is whole again, from
    // a block of filter 0, by the end of the first block the voice then decodes.
    const PassedGroups passed = owes
                                    ? PassedGroups{.samples = 0, .groups = 0, .lastLoop = kNoSample}
                                    : passGroupsUnheard(r, entry, count);
    std::uint64_t sample = passed.samples;
    groups = passed.groups;
    if (passed.lastLoop != kNoSample) {
        looped = true;
        lastLoop = passed.lastLoop;
    }
    while (sample < count) {
        if (r.position >= 0x4000) {
            const int moved = owes ? decodeInRun<false>(r, entry) : decodeInRun(r, entry);
            if (moved != 0) r.header = ram_[static_cast<std::size_t>(r.brrAddress)];
            // Below 0x4000 plus a pitch of at most 0x4000: the counter's limit is never reached.
            r.position = (r.position & 0x3FFF) + pitch;
            ++sample;
            ++groups;
            if (owes) ++v.owedGroups;
            if (moved == 2) {
                looped = true;
                lastLoop = sample - 1;
                if (owes) {
                    // Every time round it goes through the blocks of its loop, of which none
                    // changes while it rests.
                    const std::uint64_t loopGroups = 4 * (v.restingReads[1].size / 9);
                    const auto counter = static_cast<std::uint64_t>(r.position);
                    const std::uint64_t skipped = skipRounds(r, loopGroups, count - sample, false);
                    v.owedGroups += (counter + skipped * static_cast<std::uint64_t>(pitch) -
                                     static_cast<std::uint64_t>(r.position)) /
                                    0x4000;
                    sample += skipped;
                    lastLoop = sample - 1;
                    continue;
                }
                const RoundStartSamples start = {r.ring[static_cast<std::size_t>(r.ringPos + 11)],
                                                 r.ring[static_cast<std::size_t>(r.ringPos + 10)]};
                if (v.roundGroups == 0) {
                    if (keeps && start == kept) {
                        v.roundStart = start;
                        v.roundGroups = groups - keptGroups;
                    } else if (!keeps || ++roundsSinceKept == roundsToKeep) {
                        if (keeps) roundsToKeep *= 2;
                        keeps = true;
                        kept = start;
                        keptGroups = groups;
                        roundsSinceKept = 0;
                    }
                }
                if (v.roundGroups != 0 && start == v.roundStart) {
                    // The rounds that end before the last sample are counted, not decoded.
                    sample += skipRounds(r, v.roundGroups, count - sample, true);
                    lastLoop = sample - 1;
                }
            }
        } else if (pitch == 0) {
            // Standing still: the others do nothing.
            sample = count;
        } else {
            // The samples before the counter reaches the next group do nothing but count.
            const auto until =
                static_cast<std::uint64_t>((0x4000 - r.position + pitch - 1) / pitch);
            const std::uint64_t skipped = std::min(until, count - sample);
            r.position += static_cast<int>(skipped) * pitch;
            sample += skipped;
        }
    }
    r.looped = lastLoop == count - 1;
    r.entryAddress = r.looped ? -1 : entry;
    // As the next sample's Brr stage reads them again, before it uses them.
    readBrr(r);
    r.storeInto(v);
    return looped;
}

bool Dsp::stageDone(int voice, Stage stage, std::uint64_t sample) const {
    // Voice 0's stages from Left on fall in the chip's next sample.
    const int step = stageStep(voice, stage);
    const std::uint64_t chipSample = sample + (voice == 0 && step < stageStep(0, Stage::Source));
    return chipSample < sample_ || (chipSample == sample_ && phase_ > step);
}

void Dsp::restStages(Voice& v, int voice, std::uint64_t sample) {
    const auto base = static_cast<std::size_t>(voice * 0x10);
    const int bit = 1 << voice;
    const auto done = [this, voice, sample](Stage stage) {
        return stageDone(voice, stage, sample);
    };
    // The stages done by now, each as it would have run; SRCN is as the voice last took it.
    if (done(Stage::Left)) {
        // The end flag is latched at the Right stage and written at the EnvxLatch stage.
        if (restSample(v, voice) && done(Stage::Right)) {
            endxLatch_ |= static_cast<std::uint8_t>(bit);
            if (done(Stage::EnvxLatch)) regs_[reg::kEndx] |= static_cast<std::uint8_t>(bit);
        }
    } else if (done(Stage::Entry)) {
        v.entryAddress = loopEntry(v);
        v.adsr1 = regs_[base + reg::kAdsr1];
        v.pitch = regs_[base + reg::kPitchL];
        if (done(Stage::Pitch)) {
            v.pitch += (regs_[base + reg::kPitchH] & 0x3F) << 8;
            v.header = ram_[static_cast<std::size_t>(v.brrAddress)];
            v.dataByte = ram_[static_cast<std::size_t>((v.brrAddress + v.brrOffset) & 0xFFFF)];
        }
    }
    // The shared latches: the voice's own value where its write from them is still to come.
    if (done(Stage::OutxLatch) && !done(Stage::Outx)) outxLatch_ = 0;
    if (done(Stage::EnvxLatch) && !done(Stage::Envx)) envxLatch_ = 0;
}

std::uint64_t Dsp::restingSampleNow(int voice) const {
    // Voice 0's sample k ends in the chip's sample k + 1.
    const int envx = stageStep(voice, Stage::Envx);
    const std::uint64_t late = voice == 0 && envx < stageStep(0, Stage::Source) ? 1 : 0;
    const std::uint64_t reached = sample_ + (phase_ > envx ? 1 : 0);
    const std::uint64_t since = voices_[static_cast<std::size_t>(voice)].restingSince;
    return std::max(since, reached > late ? reached - late : 0);
}

void Dsp::restThroughEndx(bool written) {
    for (int voice = 0; voice < 8; ++voice) {
        const int bit = 1 << voice;
        if ((resting_ & bit) == 0) continue;
        // Its whole samples, resting on (its registers have stayed as it took them: a write that
        // would change its way wakes it, or brings it up to the write's sample start).
        const std::uint64_t sample = restingSampleNow(voice);
        restUntil(voice, sample);
        // Of the next sample only its end flag can show: latched at the Right stage, written at
        // the EnvxLatch stage. It rises in that sample when the group the voice decodes then is
        // its block's last and the block's header, in RAM that nothing changed under the voice,
        // has the end flag. Brought up to a later sample, the voice sets it again.
        const Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (v.position < 0x4000 || v.brrOffset != 7 ||
            (ram_[static_cast<std::size_t>(v.brrAddress)] & 1) == 0) {
            continue;
        }
        if (written) {
            // The write acknowledges a flag latched already: the voice wakes, so that its
            // sample goes on from there.
            if (stageDone(voice, Stage::Right, sample)) wake(static_cast<std::uint8_t>(bit));
        } else if (stageDone(voice, Stage::EnvxLatch, sample)) {
            // Flags only ever gather between the CPU's writes of ENDX. The latch, read by the
            // voice's own EnvxLatch stage alone, is set when it wakes.
            regs_[reg::kEndx] |= static_cast<std::uint8_t>(bit);
        }
    }
}

void Dsp::wakeVoices(std::uint8_t voices) {
    for (int voice = 0; voice < 8; ++voice) {
        const int bit = 1 << voice;
        if ((voices & bit) == 0) continue;
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        // Its whole samples first (standing still, they all come out the same), then what it
        // has done of the next.
        const std::uint64_t sample = restingSampleNow(voice);
        payOwedGroups(v, voice);
        const bool looped =
            restSamples(v, voice, sample - v.restingSince, registerPitch(voice), true);
        if (looped) {
            // Flags only ever gather between the CPU's writes of ENDX, which bring every voice
            // up to date first.
            regs_[reg::kEndx] |= static_cast<std::uint8_t>(bit);
            endxLatch_ |= static_cast<std::uint8_t>(bit);
        }
        restStages(v, voice, sample);
        // Voice 0 holds its loop address as read at its Entry stage (the echo unit may write
        // the directory before the address is used), never a pending read.
        if (voice == 0) takeNextAddress(v);
        resting_ = static_cast<std::uint8_t>(resting_ & ~bit);
        forgetReadBound();
        v.restRetry = sample_ + 16;
    }
}

void Dsp::restUntil(int voice, std::uint64_t sample) {
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    const bool looped = sample > v.restingSince &&
                        restSamples(v, voice, sample - v.restingSince, registerPitch(voice), false);
    v.restingSince = std::max(v.restingSince, sample);
    // What it reads from here on is counted from the block it stands in (restingReadsChange()),
    // or from where its owed groups start: the rest of the blocks it went to rest in, or of its
    // loop once it has gone round.
    const int from = v.owedGroups != 0 ? v.owedFrom.brrAddress : v.brrAddress;
    DspWriteWindow& current = v.restingReads[0];
    for (const DspWriteWindow chain : {current, v.restingReads[1]}) {
        const std::uint32_t offset = std::uint16_t(from - chain.start);
        if (offset < chain.size) {
            current = {.start = static_cast<std::uint16_t>(from), .size = chain.size - offset};
            break;
        }
    }
    if (looped) {
        // As wakeVoices() gathers them.
        regs_[reg::kEndx] |= static_cast<std::uint8_t>(1 << voice);
        endxLatch_ |= static_cast<std::uint8_t>(1 << voice);
    }
}

void Dsp::wakeForRegisterWrite(std::uint8_t address, std::uint8_t value) {
    switch (address) {
        case reg::kKon:
        case reg::kPmon:
            wake(value);
            return;
        case reg::kEndx:
            restThroughEndx(true);
            return;
        case reg::kDir:
        case reg::kEsa:
        case reg::kEdl:
        case reg::kFlg:
            wake(0xFF);
            return;
        default:
            break;
    }
    switch (address & 0x0F) {
        case reg::kPitchL:
        case reg::kPitchH:
        case reg::kAdsr1: {
            // At a sample's start, a voice that need not wake for it rests on from there.
            const int voice = address >> 4;
            if ((resting_ & (1 << voice)) != 0 && phase_ == 0 &&
                restsThroughWrite(voice, address)) {
                restUntil(voice, sample_);
            } else {
                wake(static_cast<std::uint8_t>(1 << voice));
            }
            break;
        }
        case reg::kSrcn:
            wake(static_cast<std::uint8_t>(1 << (address >> 4)));
            break;
        case reg::kEnvx:
        case reg::kOutx:
            wake(0xFF);
            break;
        default:
            break;
    }
}

bool Dsp::restingReadsChange(const Voice& v, std::uint16_t address) const {
    const auto& [current, looping, directory] = v.restingReads;
    if (!current.holds(address) && !looping.holds(address) && !directory.holds(address)) {
        return false;
    }
    // The groups it owes decode what the RAM holds when they are paid: any write to it comes
    // first.
    if (v.owedGroups != 0) return true;
    // How far along its blocks the voice can have read by the end of this sample. Each group it
    // decodes takes 0x4000 off its pitch counter, which gains its pitch a sample. Group j of a
    // block is read at its bytes 2j + 1 and 2j + 2, the header with every group; the group it
    // stands at has had its first byte read.
    const std::uint64_t samples = sample_ - v.restingSince + 1;
    const std::uint64_t groups =
        (std::uint64_t(v.position) + samples * std::uint64_t(v.pitch)) / 0x4000;
    const std::uint64_t group = std::uint64_t(v.brrOffset - 1) / 2 + groups;
    const std::uint64_t block = group / 4;
    const std::uint64_t reached = std::min<std::uint64_t>(block * 9 + (group % 4) * 2 + 2, 0x10000);
    const bool maybeLooped = block * 9 >= current.size;
    // A data byte ahead of the voice it reads as written; a block header decides the way on,
    // and the directory entry where the loop goes, so they wake it whenever they change.
    const auto offsetIn = [address](const DspWriteWindow& reads) {
        return std::uint32_t(std::uint16_t(address - reads.start));
    };
    const std::uint32_t inCurrent = offsetIn(current);
    if (inCurrent < current.size && (inCurrent < reached || inCurrent % 9 == 0)) return true;
    const std::uint32_t inLooping = offsetIn(looping);
    if (inLooping < looping.size && (maybeLooped || inLooping % 9 == 0)) return true;
    return directory.holds(address);
}

}  // namespace corvalen::spcplay::apu
