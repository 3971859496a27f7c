#pragma once

// One sample of a voice's envelope, past its key-on delay: kept apart from the rest of the
// envelope code so that the voice's sample, which runs it for every playing voice, takes it in
// line.

#include "apu/dsp.hpp"
#include "apu/dsp_registers.hpp"

namespace corvalen::spcplay::apu {

namespace envelope_steps {

inline constexpr int kAttackStep = 0x20;
inline constexpr int kFastAttackStep = 0x400;  // attack rate 31
inline constexpr int kReleaseStep = 8;
inline constexpr int kBentThreshold = 0x600;

// Exponential decrease: 1/256 of the level, at least 1.
constexpr int decreaseExponentially(int level) { return level - (((level - 1) >> 8) + 1); }

}  // namespace envelope_steps

template <class State>
[[gnu::always_inline]] inline int Dsp::runEnvelope(State& v, int voice, std::uint32_t firing) {
    using namespace envelope_steps;
    int level = v.envelope;
    if (v.mode == Mode::Release) {
        // Every sample, whatever the rate registers say.
        level -= kReleaseStep;
        v.envelope = level < 0 ? 0 : level;
        return 0;
    }

    int rate = 0;
    // The register whose bits 7-5 give the sustain boundary: ADSR2, or GAIN in GAIN mode.
    int boundaryRegister = 0;
    if ((v.adsr1 & 0x80) != 0) {
        boundaryRegister = regs_[voice * 0x10 + reg::kAdsr2];
        if (v.mode == Mode::Attack) {
            rate = (v.adsr1 & 0x0F) * 2 + 1;
            level += rate < 31 ? kAttackStep : kFastAttackStep;
        } else {
            level = decreaseExponentially(level);
            rate = v.mode == Mode::Decay ? ((v.adsr1 >> 4) & 7) * 2 + 16 : boundaryRegister & 0x1F;
        }
    } else {
        const int gain = regs_[voice * 0x10 + reg::kGain];
        boundaryRegister = gain;
        if ((gain & 0x80) == 0) {
            level = (gain & 0x7F) * 16;
            rate = 31;
        } else {
            rate = gain & 0x1F;
            switch ((gain >> 5) & 3) {
                case 0:
                    level -= kAttackStep;
                    break;
                case 1:
                    level = decreaseExponentially(level);
                    break;
                case 2:
                    level += kAttackStep;
                    break;
                default:
                    // The last unclipped level decides; a negative one reads as past the bend.
                    level +=
                        static_cast<unsigned>(v.hiddenEnvelope) < kBentThreshold ? kAttackStep : 8;
                    break;
            }
        }
    }

    // The phase changes are judged every sample on the level just computed, even when the
    // rate does not let it through; in GAIN mode they go on unheard.
    if (v.mode == Mode::Decay && (level >> 8) == (boundaryRegister >> 5)) v.mode = Mode::Sustain;
    v.hiddenEnvelope = level;
    if (level < 0 || level > 0x7FF) {
        level = level < 0 ? 0 : 0x7FF;
        if (v.mode == Mode::Attack) v.mode = Mode::Decay;
    }
    if (((firing >> rate) & 1) != 0) v.envelope = level;
    return rate;
}

}  // namespace corvalen::spcplay::apu
