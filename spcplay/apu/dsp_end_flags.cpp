// End flags foretold. Some drivers read ENDX every time round their main loop and write it back
// at once, hundreds of times a second. Each such access used to make the DSP catch up to the
// very clock of the access, splitting a sample into step-by-step work and cutting the runs of
// whole samples short. But what ENDX holds by a clock can be told from where the DSP stands:
// a flag rises only when a voice decodes the last group of a block whose header has the end
// flag, and until something changes a voice's way (a key-on, a new pitch, pitch modulation)
// the pitch counter tells at which sample that happens. So a read needs no catch-up at all,
// and a write, which clears every flag, needs none where no voice latches a new flag before it:
// it may then be made where the DSP stands, since the steps in between only carry the flags
// from register to latch and back.

#include <algorithm>
#include <cstdint>

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Whether a register write kept for a sample's start changes how a voice goes through its
// blocks: its pitch, pitch modulation, or a key-on.
bool changesTheWay(std::uint8_t address) {
    return address == reg::kKon || address == reg::kPmon || (address & 0x0F) == reg::kPitchL ||
           (address & 0x0F) == reg::kPitchH;
}

}  // namespace

bool Dsp::foretellEndFlags(std::uint64_t cycle, EndFlagsAhead& ahead) const {
    if (!putsOffUnseenWork_ || phase_ != 0 || cycle < cycle_) return false;
    // A key-on clears its voice's flag and starts it on another block; a modulated pitch
    // follows the voice before it.
    if ((newKeyOn_ | keyOnLatch_ | ((pmonLatch_ | regs_[reg::kPmon]) & 0xFE)) != 0) return false;
    // A write of ENDX kept for the sample's start clears the flags there, after these.
    if (pendingFor_[reg::kEndx] != 0) return false;
    for (std::size_t i = 0; i < pendingCount_ && pending_[i].cycle < cycle; ++i) {
        if (changesTheWay(pending_[i].address)) return false;
    }
    ahead = {.risen = 0, .firstLatch = UINT64_MAX};
    const auto now = static_cast<std::int64_t>(cycle_);
    const auto until = static_cast<std::int64_t>(cycle);
    for (int voice = 0; voice < 8; ++voice) {
        const Voice& v = voices_[static_cast<std::size_t>(voice)];
        const bool rests = ((resting_ >> voice) & 1) != 0;
        if (!rests && v.keyOnDelay != 0) return false;
        const int pitch = registerPitch(voice);
        // Voice 0 has taken the pitch for its next Left stage already, in the sample before.
        if (!rests && voice == 0 && v.pitch != pitch) return false;
        // The chip's sample of the voice's next Left stage: this one, or for a resting voice
        // the one of the first sample it has not run (voice 0's falls in the chip's next).
        std::int64_t first = static_cast<std::int64_t>(sample_);
        if (rests) {
            first = static_cast<std::int64_t>(v.restingSince) + (voice == 0 ? 1 : 0);
        }
        const int left = stageStep(voice, Stage::Left);
        const std::int64_t firstLeft =
            now + 32 * (first - static_cast<std::int64_t>(sample_)) + left;
        if (firstLeft >= until) continue;
        // Each Left stage decodes a group when the counter has reached 0x4000, then adds the
        // pitch: the first n of them decode (counter + (n - 1) * pitch) / 0x4000 groups.
        const auto position = static_cast<std::uint64_t>(v.position);
        const auto lefts = static_cast<std::uint64_t>((until - 1 - firstLeft) / 32 + 1);
        const std::uint64_t most = (position + (lefts - 1) * std::uint64_t(pitch)) / 0x4000;
        // The groups up to the last of the first block with the end flag. Voice 0 has read
        // its block's header for its next Left stage already. A header in the echo unit's
        // reach may be rewritten before the voice reads it.
        std::uint64_t groups = std::uint64_t(9 - v.brrOffset) / 2;
        int address = v.brrAddress;
        const bool headerRead = !rests && voice == 0;
        if (!headerRead && writeWindow_.holds(static_cast<std::uint16_t>(address))) return false;
        std::uint8_t header = headerRead ? v.header : ram_[std::size_t(address)];
        while ((header & 1) == 0 && groups <= most) {
            address = (address + 9) & 0xFFFF;
            if (writeWindow_.holds(static_cast<std::uint16_t>(address))) return false;
            header = ram_[std::size_t(address)];
            groups += 4;
        }
        if (groups > most) continue;
        // The Left stage that decodes that group (a pitch of 0 decodes no more than the first).
        const std::uint64_t reach = groups * 0x4000;
        const std::uint64_t later =
            reach <= position
                ? 0
                : (reach - position + std::uint64_t(pitch) - 1) / std::uint64_t(pitch);
        const std::int64_t at = firstLeft + 32 * static_cast<std::int64_t>(later);
        // Latched at the Right stage, written at the EnvxLatch stage, in the same sample.
        const auto latched = static_cast<std::uint64_t>(
            std::max<std::int64_t>(at + (stageStep(voice, Stage::Right) - left), 0));
        ahead.firstLatch = std::min(ahead.firstLatch, latched);
        if (at + (stageStep(voice, Stage::EnvxLatch) - left) < until) {
            ahead.risen = static_cast<std::uint8_t>(ahead.risen | 1 << voice);
        }
    }
    return true;
}

bool Dsp::foretellFromSampleStart(std::uint64_t cycle, EndFlagsAhead& ahead, bool restingUp) {
    if (!putsOffUnseenWork_ || cycle < cycle_) return false;
    // Mid-sample, the DSP first runs to the start of the access's sample (whole samples run
    // cheaper than split ones, and it would run them for the access anyway).
    if (phase_ != 0) runUntil(sampleStartBefore(cycle));
    if (phase_ != 0) return false;
    // At a sample's start this only brings the resting voices up to it, resting on.
    if (restingUp && resting_ != 0) restThroughEndx(false);
    return foretellEndFlags(cycle, ahead);
}

std::uint64_t Dsp::endFlagsClearUntil(std::uint64_t cycle, std::uint64_t until) {
    if (regs_[reg::kEndx] != 0 || endxLatch_ != 0) return cycle;
    // Up to the first kept write that changes a voice's way, at most.
    for (std::size_t i = 0; i < pendingCount_ && pending_[i].cycle < until; ++i) {
        if (changesTheWay(pending_[i].address)) until = pending_[i].cycle;
    }
    EndFlagsAhead ahead{};
    if (until <= cycle || !foretellEndFlags(until, ahead)) return cycle;
    return std::max(cycle, std::min(until, ahead.firstLatch));
}

}  // namespace corvalen::spcplay::apu
