#pragma once

// A voice's sample work that every way of running it shares, kept in line: the block reads,
// the decoding, the interpolation and a playing voice's envelope stage. A voice's work at a step
// is small and runs eight times a step: kept out of line, the calls would cost as much as the
// work.

#include <algorithm>
#include <cstdint>

#include "apu/dsp.hpp"
#include "apu/dsp_arithmetic.hpp"
#include "apu/dsp_envelope_run.hpp"
#include "apu/dsp_interpolation.hpp"
#include "apu/dsp_registers.hpp"

#if defined(_MSC_VER)
#define DSP_STEP_INLINE __forceinline
#else
#define DSP_STEP_INLINE [[gnu::always_inline]] inline
#endif

namespace corvalen::spcplay::apu {

// A voice's state while it runs through the samples: its scalars alone, which the compiler can
// then keep in registers, and its ring of decoded samples where it lies.
struct Dsp::RunningVoice {
    explicit RunningVoice(Voice& v)
        : ring(v.ring.data()),
          ringPos(v.ringPos),
          position(v.position),
          pitch(v.pitch),
          brrAddress(v.brrAddress),
          brrOffset(v.brrOffset),
          nextAddress(v.nextAddress),
          entryAddress(v.entryAddress),
          header(v.header),
          dataByte(v.dataByte),
          adsr1(v.adsr1),
          mode(v.mode),
          envelope(v.envelope),
          hiddenEnvelope(v.hiddenEnvelope),
          output(v.output),
          heard(v.heard),
          envx(v.envx),
          looped(v.looped),
          sounding(v.sounding) {}

    void storeInto(Voice& v) const {
        v.ringPos = ringPos;
        v.position = position;
        v.pitch = pitch;
        v.brrAddress = brrAddress;
        v.brrOffset = brrOffset;
        v.nextAddress = nextAddress;
        v.entryAddress = entryAddress;
        v.header = header;
        v.dataByte = dataByte;
        v.adsr1 = adsr1;
        v.mode = mode;
        v.envelope = envelope;
        v.hiddenEnvelope = hiddenEnvelope;
        v.output = output;
        v.heard = heard;
        v.envx = envx;
        v.looped = looped;
        v.sounding = sounding;
    }

    std::int16_t* ring;
    int ringPos;
    int position;
    int pitch;
    int brrAddress;
    int brrOffset;
    int nextAddress;
    int entryAddress;
    std::uint8_t header;
    std::uint8_t dataByte;
    std::uint8_t adsr1;
    Mode mode;
    int envelope;
    int hiddenEnvelope;
    int output;
    int heard;
    std::uint8_t envx;
    bool looped;
    bool sounding;
};

template <class State>
DSP_STEP_INLINE int Dsp::takeNextAddress(State& v) {
    if (v.entryAddress >= 0) {
        const auto entry = static_cast<std::size_t>(v.entryAddress);
        v.nextAddress = ram_[entry] | ram_[(entry + 1) & 0xFFFF] << 8;
        v.entryAddress = -1;
    }
    return v.nextAddress;
}

template <class State>
DSP_STEP_INLINE void Dsp::readBrr(State& v) {
    v.header = ram_[v.brrAddress];
    v.dataByte = ram_[(v.brrAddress + v.brrOffset) & 0xFFFF];
}

namespace voice_work {

// A voice's step with pitch modulation: the previous voice's output in this sample scales it by
// 0..1.99.
constexpr int modulatedPitch(int pitch, int modulator) {
    return pitch + (((modulator >> 4) * pitch) >> 10);
}

// What the envelope stage makes of a voice's sample at envelope level `envelope`: its output,
// and what is heard of it, the output or, with envelopes held, the sample at the held level
// while the voice sounds.
struct StageOutput {
    int output;
    int heard;
};

// `sample()` gives the voice's sample, noise or interpolated. At level 0 nothing of it reaches
// the output, OUTX or the next voice's pitch modulation, so a silent voice's is not worked out
// (unless envelopes held make it heard).
template <class Sample>
DSP_STEP_INLINE StageOutput stageOutput(int envelope, bool sounding, bool envelopesHeard,
                                        const Sample& sample) {
    const bool silent = envelope == 0 && (envelopesHeard || !sounding);
    const int value = silent ? 0 : sample();
    const int output = (value * envelope) >> 11;
    return {output, envelopesHeard ? output : sounding ? (value * Dsp::kHeldEnvelope) >> 11 : 0};
}

}  // namespace voice_work

template <class State>
DSP_STEP_INLINE int Dsp::interpolate(const State& v) const {
    return voice_work::interpolateAt(
        &v.ring[static_cast<std::size_t>(v.ringPos + (v.position >> 12))],
        (v.position >> 4) & 0xFF);
}

template <bool Decodes, class State>
DSP_STEP_INLINE int Dsp::decodeInRun(State& v, int entry) {
    if constexpr (Decodes) {
        const int at = v.brrAddress + v.brrOffset;
        decodeGroup(v, ram_[static_cast<std::size_t>(at & 0xFFFF)],
                    ram_[static_cast<std::size_t>((at + 1) & 0xFFFF)]);
    }
    v.brrOffset += 2;
    if (v.brrOffset < 9) return 0;
    v.brrAddress = (v.brrAddress + 9) & 0xFFFF;
    v.brrOffset = 1;
    if ((v.header & 1) == 0) return 1;
    v.entryAddress = entry;
    v.brrAddress = takeNextAddress(v);
    return 2;
}

template <class State>
DSP_STEP_INLINE void Dsp::decodeStep(State& v) {
    v.looped = false;
    if (v.position >= 0x4000) {
        decodeGroup(v, v.dataByte, ram_[(v.brrAddress + v.brrOffset + 1) & 0xFFFF]);
        v.brrOffset += 2;
        if (v.brrOffset >= 9) {
            v.brrAddress = (v.brrAddress + 9) & 0xFFFF;
            if (v.header & 1) {
                v.brrAddress = takeNextAddress(v);
                v.looped = true;
            }
            v.brrOffset = 1;
        }
    }
    v.position = std::min((v.position & 0x3FFF) + v.pitch, 0x7FFF);
}

namespace brr_decoding {

// One sample of a group: the nibble scaled by the header's shift, plus the filter's share of
// the two samples before it, saturated to 16 bits and kept in 15 (values past 0x3FFF lose
// their sign).
template <int Filter>
inline int decodeSample(int nibble, int shift, int old, int older) {
    using dsp_arithmetic::clamp16;
    using dsp_arithmetic::wrap15;
    // Shifts 13-15 act as 12 on the nibble's sign alone.
    int s = shift <= 12 ? (nibble << shift) >> 1 : (nibble < 0 ? -0x800 : 0);
    if constexpr (Filter == 1) s += old + ((-old) >> 4);
    if constexpr (Filter == 2) s += old * 2 + ((-old * 3) >> 5) - older + (older >> 4);
    if constexpr (Filter == 3) s += old * 2 + ((-old * 13) >> 6) - older + ((older * 3) >> 4);
    return wrap15(clamp16(s));
}

// The four samples of a group into `slots` and the twelve slots after them, the filter chosen
// once for the group.
template <int Filter>
inline void decodeFour(std::int16_t* slots, int nibbles, int shift, int old, int older) {
    using dsp_arithmetic::wrap16;
    for (int n = 0; n < 4; ++n) {
        const int s = decodeSample<Filter>(wrap16(nibbles << (4 * n)) >> 12, shift, old, older);
        slots[n] = static_cast<std::int16_t>(s);
        slots[n + 12] = static_cast<std::int16_t>(s);
        older = old;
        old = s;
    }
}

}  // namespace brr_decoding

template <class State>
DSP_STEP_INLINE void Dsp::decodeGroup(State& v, std::uint8_t first, std::uint8_t second) {
    const int shift = v.header >> 4;
    const int nibbles = first << 8 | second;
    // The two samples before the group, read through the mirrored half of the ring.
    const int old = v.ring[static_cast<std::size_t>(v.ringPos + 11)];
    const int older = v.ring[static_cast<std::size_t>(v.ringPos + 10)];
    std::int16_t* slots = &v.ring[static_cast<std::size_t>(v.ringPos)];
    using namespace brr_decoding;
    switch ((v.header >> 2) & 3) {
        case 0:
            decodeFour<0>(slots, nibbles, shift, old, older);
            break;
        case 1:
            decodeFour<1>(slots, nibbles, shift, old, older);
            break;
        case 2:
            decodeFour<2>(slots, nibbles, shift, old, older);
            break;
        default:
            decodeFour<3>(slots, nibbles, shift, old, older);
            break;
    }
    v.ringPos = v.ringPos == 8 ? 0 : v.ringPos + 4;
}

// The envelope stage of a voice past its key-on delay and not being keyed on, as
// envelopeStep() runs it then: the output from this sample's level, then the envelope's next
// level, with the key-off bits, firing rates and noise in force at the stage.
template <class State>
DSP_STEP_INLINE void Dsp::playingEnvelope(State& v, int voice, const StageShared& shared,
                                          bool resetting, int& quietRate) {
    using dsp_arithmetic::wrap15;
    const int bit = 1 << voice;
    const voice_work::StageOutput out = voice_work::stageOutput(
        v.envelope, v.sounding, envelopesHeard_,
        [&] { return (nonLatch_ & bit) != 0 ? wrap15(shared.noise) : interpolate(v); });
    v.output = out.output;
    v.heard = out.heard;
    v.envx = static_cast<std::uint8_t>(v.envelope >> 4);
    nextEnvelope(v, voice, shared, resetting || (v.header & 3) == 1, quietRate);
}

template <class State>
DSP_STEP_INLINE void Dsp::nextEnvelope(State& v, int voice, const StageShared& shared,
                                       bool silenced, int& quietRate) {
    if (silenced) {
        v.mode = Mode::Release;
        v.envelope = 0;
        quietRate = -1;
    }
    if ((shared.keyOff & (1 << voice)) != 0) {
        v.mode = Mode::Release;
        quietRate = -1;
    }
    // A sample with the same mode and levels in and the same rate not firing changes nothing.
    if (quietRate < 0 || ((shared.firing >> quietRate) & 1) != 0) {
        const Mode mode = v.mode;
        const int level = v.envelope;
        const int hidden = v.hiddenEnvelope;
        const int rate = runEnvelope(v, voice, shared.firing);
        const bool same = v.mode == mode && v.envelope == level && v.hiddenEnvelope == hidden;
        quietRate = same ? rate : -1;
        if (v.mode == Mode::Release && v.envelope == 0) v.sounding = false;
    }
}

}  // namespace corvalen::spcplay::apu
