#include "apu/dsp.hpp"

#include <algorithm>
#include <utility>

#include "apu/dsp_arithmetic.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"
#include "apu/dsp_voice_work.hpp"

namespace corvalen::spcplay::apu {

using dsp_arithmetic::clamp16;
using dsp_arithmetic::clampSum16;
using dsp_arithmetic::wrap15;
using dsp_arithmetic::wrap16;

Dsp::Dsp(ApuRam& ram) : ram_(ram) {
    std::uint8_t registers[128] = {};
    registers[reg::kFlg] = 0xE0;
    loadRegisters(registers);
}

void Dsp::loadRegisters(const std::uint8_t (&registers)[128], std::uint64_t cycle) {
    std::copy(std::begin(registers), std::end(registers), regs_.begin());
    voices_.fill(Voice{});
    cycle_ = cycle;
    phase_ = 1;  // a loaded chip stands at step 1 (see the header)
    sample_ = 0;
    resting_ = 0;
    forgetReadBound();
    boundRetry_ = 0;
    boundMisses_ = 0;
    pendingCount_ = 0;
    pendingFor_ = {};
    pendingMovesEntries_ = false;
    pendingPitch_ = 0;

    dirLatch_ = regs_[reg::kDir];
    esaLatch_ = regs_[reg::kEsa];
    pmonLatch_ = regs_[reg::kPmon] & 0xFE;
    nonLatch_ = regs_[reg::kNon];
    eonLatch_ = regs_[reg::kEon];
    echoFlagsLatch_ = regs_[reg::kFlg];
    keyOnLatch_ = 0;
    keyOffLatch_ = 0;
    endxLatch_ = outxLatch_ = envxLatch_ = 0;
    newKeyOn_ = regs_[reg::kKon];
    // The poll phase flips before each poll, so the first poll falls on the second sample.
    pollSample_ = true;

    counter_ = 0;
    updateFiringRates();
    noise_ = 0x4000;

    for (auto& entry : echoHistory_) entry = {};
    historyPos_ = 0;
    echoOffset_ = 0;
    echoLength_ = 0;
    echoAddress_ = 0;
    echoIn_ = {};
    echoOut_ = {};
    mainOut_ = {};
    finishedLeft_ = 0;

    if ((regs_[reg::kFlg] & 0x20) == 0) {
        const std::size_t begin = std::size_t{regs_[reg::kEsa]} * 0x100;
        const std::size_t end =
            std::min<std::size_t>(begin + std::size_t{regs_[reg::kEdl] & 0x0Fu} * 0x800, 0x10000);
        std::fill(ram_.begin() + static_cast<std::ptrdiff_t>(begin),
                  ram_.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0xFF});
    }
    updateWriteWindow();
}

void Dsp::setOutput(std::int16_t* stereo, std::size_t frames) {
    out_ = stereo;
    outFrames_ = stereo == nullptr ? 0 : frames;
    framesWritten_ = 0;
}

void Dsp::applyWrite(std::uint8_t address, std::uint8_t value) {
    if (resting_ != 0) wakeForRegisterWrite(address, value);
    // These change which RAM the DSP reads next (see dsp_cpu_writes.cpp).
    if (address == reg::kKon || address == reg::kDir || address == reg::kEsa ||
        address == reg::kEdl || (address & 0x0F) == reg::kSrcn) {
        forgetReadBound();
    } else if (((address & 0x0F) == reg::kPitchL || (address & 0x0F) == reg::kPitchH) &&
               (boundDecoding_ & (1 << (address >> 4))) == 0) {
        forgetReadBound();
    }
    regs_[address] = value;
    // A resting voice's pitch stays that of its registers (see restingReadsChange()).
    if (((address & 0x0F) == reg::kPitchL || (address & 0x0F) == reg::kPitchH) &&
        (resting_ & (1 << (address >> 4))) != 0) {
        voices_[address >> 4].pitch = registerPitch(address >> 4);
    }
    if (address == reg::kKon) {
        newKeyOn_ = value;
    } else if (address == reg::kEndx) {
        // Any write acknowledges every voice's end flag, the one on its way included.
        regs_[reg::kEndx] = 0;
        endxLatch_ = 0;
    } else if (address == reg::kEsa || address == reg::kEdl || address == reg::kFlg) {
        updateWriteWindow();
    } else if ((address & 0x0F) == reg::kEnvx) {
        // ENVX, OUTX and ENDX reach their registers through one latch each, shared by all
        // voices: a value the CPU writes goes into the latch too, and the next voice to
        // write the register from it writes that value, unless its own arrives first.
        envxLatch_ = value;
    } else if ((address & 0x0F) == reg::kOutx) {
        outxLatch_ = value;
    }
}

void Dsp::runUntil(std::uint64_t cycle) {
    // The writes kept for a sample's start are taken there (dsp_register_writes.cpp); a run of
    // samples voice by voice takes those to a voice's own registers inside it.
    if (cycle <= cycle_) {
        if (pendingCount_ != 0) takeKeptWrites(cycle);
        return;
    }
    std::uint64_t remaining = cycle - cycle_;
    cycle_ = cycle;
    if (phase_ != 0) {
        const int end = remaining >= std::uint64_t(32 - phase_) ? 32 : phase_ + int(remaining);
        runSteps(phase_, end);
        remaining -= std::uint64_t(end - phase_);
        phase_ = end & 31;
        if (phase_ == 0) ++sample_;
    }
    while (remaining >= 32) {
        const std::uint64_t now = cycle - remaining;
        if (pendingCount_ != 0) takeKeptWrites(now);
        if (!putsOffUnseenWork_) {
            // The reference: every step of the sample in turn, as a split sample runs them.
            runSteps(0, 32);
            ++sample_;
            remaining -= 32;
        } else if (const int run = samplesVoiceByVoice(remaining / 32, now); run > 0) {
            runVoiceByVoice(run, now);
            sample_ += std::uint64_t(run);
            remaining -= 32 * std::uint64_t(run);
        } else {
            runSample();
            ++sample_;
            remaining -= 32;
        }
    }
    if (pendingCount_ != 0) takeKeptWrites(cycle - remaining);
    if (remaining > 0) {
        phase_ = int(remaining);
        runSteps(0, phase_);
    }
}

// With no CPU access inside the sample, the registers change only by the chip's own writes, and
// the RAM only by the echo unit's writes at steps 30 and 31. The steps can then run in any order
// that keeps what each one reads from the others: voice 0's output stages (steps 0-5), then each
// of voices 1-7 through all its stages at once (steps 1-26: each takes from the voices before it
// only their output, the ENDX, OUTX and ENVX latches and the mixing sums, in voice order), then
// voice 0's reads for the next sample (steps 18-26, before the echo unit writes), and the
// shared and echo work of steps 23-31 in order. A voice's whole sample at once lets the compiler
// keep its state at hand instead of visiting all eight voices at every step, and a playing voice
// (past its key-on delay, not keyed on) takes a shorter way still: playingSample().
void Dsp::runSample() {
    Voice& first = voices_[0];
    if ((resting_ & 1) == 0) {
        // Its stages from Left (step 0) to Envx.
        [this]<int... T>(std::integer_sequence<int, T...>) { (this->voiceStep<0, T>(), ...); }
        (std::make_integer_sequence<int, stageStep(0, Stage::Envx) + 1>{});
        // Its sample ends here, so it may rest from its next one, which begins at step 18: if
        // this one was silent already (the others rest only after an idle sample; voice 0's
        // could have released to zero just now, its last output still going out).
        if (first.envelope == 0 && first.mode == Mode::Release && first.keyOnDelay == 0 &&
            first.output == 0 && regs_[reg::kOutx] == 0 && regs_[reg::kEnvx] == 0 &&
            putsOffUnseenWork_ && sample_ >= first.restRetry) {
            if (mayRest(first, 0)) {
                resting_ |= 1;
                first.restingSince = sample_;
            } else {
                first.restRetry = sample_ + 64;
            }
        }
    }
    // The voices' running sums stay in locals from voice 1 to voice 7.
    MixSums sums{mainOut_[0], mainOut_[1], echoOut_[0], echoOut_[1]};
    [ this, &sums ]<int... V>(std::integer_sequence<int, V...>) {
        (this->voiceSample<V + 1>(sums), ...);
    }
    (std::make_integer_sequence<int, 7>{});
    mainOut_ = {sums.mainLeft, sums.mainRight};
    echoOut_ = {sums.echoLeft, sums.echoRight};
    if ((resting_ & 1) == 0) {
        voiceStep<0, stageStep(0, Stage::Source)>();
        voiceStep<0, stageStep(0, Stage::Entry)>();
        voiceStep<0, stageStep(0, Stage::Pitch)>();
        voiceStep<0, stageStep(0, Stage::Brr)>();
    }
    // The shared and echo work, with voice 0's envelope, as the per-step path runs it.
    [this]<int... T>(std::integer_sequence<int, T...>) {
        (this->sharedStep<T + kFirstSharedStep>(), ...);
    }
    (std::make_integer_sequence<int, 32 - kFirstSharedStep>{});
}

template <int V>
DSP_STEP_INLINE void Dsp::voiceSample(MixSums& sums) {
    Voice& v = voices_[V];
    constexpr int bit = 1 << V;
    constexpr std::size_t base = V * 0x10;
    if ((resting_ & bit) != 0) return;
    if (v.keyOnDelay == 0 && !(pollSample_ && (keyOnLatch_ & bit) != 0)) {
        if (v.envelope == 0 && v.mode == Mode::Release) {
            idleSample<V>(v);
            if (putsOffUnseenWork_ && sample_ >= v.restRetry) {
                if (mayRest(v, V)) {
                    resting_ |= bit;
                    v.restingSince = sample_ + 1;
                } else {
                    v.restRetry = sample_ + 64;
                }
            }
        } else {
            playingSample<V>(v, sums);
        }
        return;
    }
    // Keyed on, or in its key-on delay: the stages one by one.
    mainOut_ = {sums.mainLeft, sums.mainRight};
    echoOut_ = {sums.echoLeft, sums.echoRight};
    if constexpr (V != 1) v.source = regs_[base + reg::kSrcn];
    readEntry(v, V);
    readPitchHigh(v, V);
    readBrr(v);
    envelopeStep(v, V);
    decodeStep(v);
    mix(v, V, 0);
    mix(v, V, 1);
    updateEndx(v, V);
    outxLatch_ = static_cast<std::uint8_t>(v.output >> 7);
    regs_[reg::kEndx] = endxLatch_;
    envxLatch_ = v.envx;
    regs_[base + reg::kOutx] = outxLatch_;
    regs_[base + reg::kEnvx] = envxLatch_;
    if constexpr (V == 1) v.source = regs_[base + reg::kSrcn];
    sums = {mainOut_[0], mainOut_[1], echoOut_[0], echoOut_[1]};
}

// A voice past its key-on delay and not being keyed on: what envelopeStep() and the stages
// around it do then, with the values passed on in locals.
template <int V>
DSP_STEP_INLINE void Dsp::playingSample(Voice& v, MixSums& sums) {
    constexpr int bit = 1 << V;
    constexpr std::size_t base = V * 0x10;
    if constexpr (V != 1) v.source = regs_[base + reg::kSrcn];
    v.entryAddress = loopEntry(v);
    v.adsr1 = regs_[base + reg::kAdsr1];
    int pitch = registerPitch(V);
    readBrr(v);
    if ((pmonLatch_ & bit) != 0) pitch = voice_work::modulatedPitch(pitch, voices_[V - 1].output);
    v.pitch = pitch;

    int quietRate = -1;  // one sample alone
    playingEnvelope(v, V,
                    {.firing = firingRates_,
                     .noise = noise_,
                     .keyOff = pollSample_ ? keyOffLatch_ : std::uint8_t{0}},
                    (regs_[reg::kFlg] & 0x80) != 0, quietRate);
    const int heard = v.heard;

    // Left: decoding and the pitch counter; then both mixes.
    decodeStep(v);
    if (heard != 0) {
        const int left = (heard * static_cast<std::int8_t>(regs_[base + reg::kVolL])) >> 6;
        const int right = (heard * static_cast<std::int8_t>(regs_[base + reg::kVolR])) >> 6;
        sums.mainLeft = clamp16(sums.mainLeft + left);
        sums.mainRight = clamp16(sums.mainRight + right);
        if ((eonLatch_ & bit) != 0) {
            sums.echoLeft = clamp16(sums.echoLeft + left);
            sums.echoRight = clamp16(sums.echoRight + right);
        }
    }

    // Right, and the latches.
    const int endx = regs_[reg::kEndx] | (v.looped ? bit : 0);
    endxLatch_ = static_cast<std::uint8_t>(endx);
    regs_[reg::kEndx] = static_cast<std::uint8_t>(endx);
    outxLatch_ = static_cast<std::uint8_t>(v.output >> 7);
    envxLatch_ = v.envx;
    regs_[base + reg::kOutx] = outxLatch_;
    regs_[base + reg::kEnvx] = envxLatch_;
    if constexpr (V == 1) v.source = regs_[base + reg::kSrcn];
}

// A voice released to silence and not being keyed on: all its stages come down to decoding on
// at its pitch, and zeros into OUTX and ENVX.
template <int V>
DSP_STEP_INLINE void Dsp::idleSample(Voice& v) {
    constexpr int bit = 1 << V;
    constexpr std::size_t base = V * 0x10;
    // Voice 1 takes SRCN after its other stages, the others before.
    if constexpr (V != 1) v.source = regs_[base + reg::kSrcn];
    const int entry = loopEntry(v);
    v.adsr1 = regs_[base + reg::kAdsr1];
    int pitch = registerPitch(V);
    if ((pmonLatch_ & bit) != 0) pitch = voice_work::modulatedPitch(pitch, voices_[V - 1].output);
    const bool looped = idleDecode(v, entry, pitch);

    const int endx = regs_[reg::kEndx] | (looped ? bit : 0);
    endxLatch_ = static_cast<std::uint8_t>(endx);
    regs_[reg::kEndx] = static_cast<std::uint8_t>(endx);
    outxLatch_ = 0;
    envxLatch_ = 0;
    regs_[base + reg::kOutx] = 0;
    regs_[base + reg::kEnvx] = 0;
    if constexpr (V == 1) v.source = regs_[base + reg::kSrcn];
}

bool Dsp::idleDecode(Voice& v, int entry, int pitch) {
    v.pitch = pitch;
    readBrr(v);
    v.output = 0;
    v.heard = 0;
    v.envx = 0;
    v.entryAddress = entry;
    decodeStep(v);
    return v.looped;
}

// A CPU access in the middle of a sample splits it: the steps on either side run as the same
// straight code a whole sample runs, entered at their first step and left after their last.
void Dsp::runSteps(int from, int to) {
#define DSP_STEP_FROM(n)    \
    case n:                 \
        if (to <= n) break; \
        step<n>();          \
        [[fallthrough]];
    switch (from) {
        DSP_STEP_FROM(0)
        DSP_STEP_FROM(1)
        DSP_STEP_FROM(2)
        DSP_STEP_FROM(3)
        DSP_STEP_FROM(4)
        DSP_STEP_FROM(5)
        DSP_STEP_FROM(6)
        DSP_STEP_FROM(7)
        DSP_STEP_FROM(8)
        DSP_STEP_FROM(9)
        DSP_STEP_FROM(10)
        DSP_STEP_FROM(11)
        DSP_STEP_FROM(12)
        DSP_STEP_FROM(13)
        DSP_STEP_FROM(14)
        DSP_STEP_FROM(15)
        DSP_STEP_FROM(16)
        DSP_STEP_FROM(17)
        DSP_STEP_FROM(18)
        DSP_STEP_FROM(19)
        DSP_STEP_FROM(20)
        DSP_STEP_FROM(21)
        DSP_STEP_FROM(22)
        DSP_STEP_FROM(23)
        DSP_STEP_FROM(24)
        DSP_STEP_FROM(25)
        DSP_STEP_FROM(26)
        DSP_STEP_FROM(27)
        DSP_STEP_FROM(28)
        DSP_STEP_FROM(29)
        DSP_STEP_FROM(30)
        DSP_STEP_FROM(31)
        default:
            break;
    }
#undef DSP_STEP_FROM
    if (to < 32) readPendingEntries();
}

template <int T>
void Dsp::step() {
    sharedStep<T, true>();
}

// The shared and echo work of step T and, with `voices`, every voice's stage at T in between.
template <int T, bool voices>
DSP_STEP_INLINE void Dsp::sharedStep() {
    // The shared work of a step comes before the voices', the echo unit's after them (see
    // SharedWork).
    constexpr auto at = [](SharedWork work) { return sharedWorkStep(work) == T; };
    if constexpr (at(SharedWork::PmonLatch)) pmonLatch_ = regs_[reg::kPmon] & 0xFE;
    if constexpr (at(SharedWork::SourceLatches)) {
        nonLatch_ = regs_[reg::kNon];
        eonLatch_ = regs_[reg::kEon];
        dirLatch_ = regs_[reg::kDir];
    }
    if constexpr (at(SharedWork::PollPhase)) {
        pollSample_ = !pollSample_;
        // The KON bits taken at the last poll are cleared 63 cycles later, just before the
        // next one: writing the same bit again in between is lost.
        if (pollSample_) newKeyOn_ &= static_cast<std::uint8_t>(~keyOnLatch_);
    }
    if constexpr (at(SharedWork::KeyPoll)) pollKeysAndCounters();

    if constexpr (voices) {
        [this]<int... V>(std::integer_sequence<int, V...>) {
            (((resting_ & (1 << V)) == 0 ? this->voiceStep<V, T>() : void()), ...);
        }
        (std::make_integer_sequence<int, 8>{});
    } else if constexpr (T == stageStep(0, Stage::Envelope)) {
        // Voice 0's envelope, whose step a whole sample runs with the shared work.
        static_assert(T >= kFirstSharedStep);
        if ((resting_ & 1) == 0) voiceStep<0, T>();
    }

    if constexpr (at(SharedWork::EchoReadLeft)) echoReadLeft();
    if constexpr (at(SharedWork::EchoReadRight)) echoReadRight();
    if constexpr (at(SharedWork::EchoMiddleTaps)) echoMiddleTaps();
    if constexpr (at(SharedWork::EchoLastTaps)) echoLastTaps();
    if constexpr (at(SharedWork::EchoLeftOutput)) echoLeftOutput();
    if constexpr (at(SharedWork::EchoRightOutput)) echoRightOutput();
    if constexpr (at(SharedWork::FlagsLatch)) echoFlagsLatch_ = regs_[reg::kFlg];
    if constexpr (at(SharedWork::EchoAdvance)) echoAdvance();
    if constexpr (at(SharedWork::EchoWriteRight)) echoWrite(1);
}

template <int V, int T>
DSP_STEP_INLINE void Dsp::voiceStep() {
    Voice& v = voices_[V];
    if constexpr (stageStep(V, Stage::Source) == T) v.source = regs_[V * 0x10 + reg::kSrcn];
    if constexpr (stageStep(V, Stage::Entry) == T) readEntry(v, V);
    if constexpr (stageStep(V, Stage::Pitch) == T) readPitchHigh(v, V);
    if constexpr (stageStep(V, Stage::Brr) == T) readBrr(v);
    if constexpr (stageStep(V, Stage::Envelope) == T) envelopeStep(v, V);
    if constexpr (stageStep(V, Stage::Left) == T) {
        decodeStep(v);
        mix(v, V, 0);
    }
    if constexpr (stageStep(V, Stage::Right) == T) {
        mix(v, V, 1);
        updateEndx(v, V);
    }
    if constexpr (stageStep(V, Stage::OutxLatch) == T) {
        outxLatch_ = static_cast<std::uint8_t>(v.output >> 7);
    }
    if constexpr (stageStep(V, Stage::EnvxLatch) == T) {
        regs_[reg::kEndx] = endxLatch_;
        envxLatch_ = v.envx;
    }
    if constexpr (stageStep(V, Stage::Outx) == T) regs_[V * 0x10 + reg::kOutx] = outxLatch_;
    if constexpr (stageStep(V, Stage::Envx) == T) regs_[V * 0x10 + reg::kEnvx] = envxLatch_;
}

void Dsp::pollKeysAndCounters() {
    if (pollSample_) {
        keyOnLatch_ = newKeyOn_;
        keyOffLatch_ = regs_[reg::kKoff];
    }
    counter_ = counter_ == 0 ? kCounterRange - 1 : counter_ - 1;
    updateFiringRates();
    if (rateFires(regs_[reg::kFlg] & 0x1F)) noise_ = nextNoise(noise_);
}

inline void Dsp::readEntry(Voice& v, int voice) {
    // A voice in its key-on delay fetches the start address, otherwise the loop address.
    int entry = dirLatch_ * 0x100 + v.source * 4;
    if (v.keyOnDelay == 0) entry += 2;
    // The address is used only at a key-on or at the end of a looping block, the next step or
    // the one after (voices 1-7), so it is read only then. Until then the RAM can change only
    // by a CPU write, before which runSteps() reads it. Voice 0 uses it in the next sample,
    // after the echo unit's writes, and reads it now.
    // The reference reads it at its step for every voice, as the chip does.
    if (voice == 0) {
        v.nextAddress = ram_[entry & 0xFFFF] | ram_[(entry + 1) & 0xFFFF] << 8;
    } else if (!putsOffUnseenWork_) {
        v.nextAddress = ram_[entry & 0xFFFF] | ram_[(entry + 1) & 0xFFFF] << 8;
        v.entryAddress = -1;
    } else {
        v.entryAddress = entry & 0xFFFF;
    }
    v.adsr1 = regs_[voice * 0x10 + reg::kAdsr1];
    v.pitch = regs_[voice * 0x10 + reg::kPitchL];
}

void Dsp::readPendingEntries() {
    for (std::size_t voice = 0; voice < voices_.size(); ++voice) {
        if ((resting_ & (1 << voice)) == 0) takeNextAddress(voices_[voice]);
    }
}

inline void Dsp::readPitchHigh(Voice& v, int voice) {
    v.pitch += (regs_[voice * 0x10 + reg::kPitchH] & 0x3F) << 8;
}

DSP_STEP_INLINE void Dsp::envelopeStep(Voice& v, int voice) {
    const int bit = 1 << voice;
    // Voice 0 has no voice before it (its PMON bit is never latched; the test says so to the
    // optimiser as well).
    if (voice > 0 && (pmonLatch_ & bit) != 0) {
        v.pitch = voice_work::modulatedPitch(v.pitch, voices_[voice - 1].output);
    }

    // A voice released to zero and not being keyed on stays silent: nothing below would change
    // its mode or level, and all it shows is zero. Most voices of most songs spend most of
    // their time here. The reference runs it all the same.
    if (putsOffUnseenWork_ && v.envelope == 0 && v.mode == Mode::Release && v.keyOnDelay == 0 &&
        !(pollSample_ && (keyOnLatch_ & bit) != 0)) {
        v.output = 0;
        v.heard = 0;
        v.envx = 0;
        return;
    }

    bool delayEnds = false;
    if (v.keyOnDelay > 0) {
        if (v.keyOnDelay == 5) {
            v.brrAddress = takeNextAddress(v);
            v.brrOffset = 1;
            v.ringPos = 0;
            v.header = 0;  // read from the old block this step: ignored
        }
        v.envelope = 0;
        v.hiddenEnvelope = 0;
        --v.keyOnDelay;
        // During the delay the counter stands still, set so that the middle three samples of
        // the delay decode the first three groups of the block.
        v.position = (v.keyOnDelay & 3) != 0 ? 0x4000 : 0;
        v.pitch = 0;
        delayEnds = v.keyOnDelay == 0;
    }

    const voice_work::StageOutput out = voice_work::stageOutput(
        v.envelope, v.sounding, envelopesHeard_,
        [&] { return (nonLatch_ & bit) != 0 ? wrap15(noise_) : interpolate(v); });
    v.output = out.output;
    v.heard = out.heard;
    v.envx = static_cast<std::uint8_t>(v.envelope >> 4);
    // The held level starts with the sample the first real level would be heard in.
    if (delayEnds && v.mode != Mode::Release) v.sounding = true;

    // A block that ends without a loop, or a soft reset, silences the voice at once.
    if ((regs_[reg::kFlg] & 0x80) != 0 || (v.header & 3) == 1) {
        v.mode = Mode::Release;
        v.envelope = 0;
    }
    if (pollSample_) {
        if (keyOffLatch_ & bit) v.mode = Mode::Release;
        if (keyOnLatch_ & bit) {
            v.keyOnDelay = 5;
            v.mode = Mode::Attack;
            v.sounding = false;
        }
    }
    if (v.keyOnDelay == 0) runEnvelope(v, voice, firingRates_);
    if (v.mode == Mode::Release && v.envelope == 0) v.sounding = false;
}

inline void Dsp::mix(const Voice& v, int voice, int channel) {
    // The sums stay within 16 bits, so adding silence leaves them as they are.
    if (v.heard == 0) return;
    const int volume = static_cast<std::int8_t>(regs_[voice * 0x10 + reg::kVolL + channel]);
    const int amplitude = (v.heard * volume) >> 6;
    const auto c = static_cast<std::size_t>(channel);
    mainOut_[c] = clampSum16(mainOut_[c] + amplitude);
    if (eonLatch_ & (1 << voice)) echoOut_[c] = clampSum16(echoOut_[c] + amplitude);
}

inline void Dsp::updateEndx(const Voice& v, int voice) {
    const int bit = 1 << voice;
    int endx = regs_[reg::kEndx];
    if (v.looped) endx |= bit;
    // Cleared in the sample the key-on is taken.
    if (v.keyOnDelay == 5) endx &= ~bit;
    endxLatch_ = static_cast<std::uint8_t>(endx);
}

}  // namespace corvalen::spcplay::apu
