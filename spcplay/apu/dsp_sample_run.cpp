// Whole samples several at a time. Where the CPU does not touch the DSP for a while, the only
// things that pass between the voices in a sample are the previous voice's output (for pitch
// modulation), the mixing sums, which saturate voice after voice, and the ENDX, OUTX and ENVX
// latches, whose last values alone remain. So each voice can run through all of those samples
// in turn, keeping its state at hand, with its outputs and its share of each sample kept in
// between; then the shares are summed, voice after voice and saturating as the chip sums them,
// eight samples at once where the processor can; then the echo unit runs through the samples.
// The shared state the voices read at their stages (key-off bits, firing rates, noise) is worked
// out for every sample first.
//
// This holds while nothing else moves under the voices: no key-on on its way, the shared
// latches already equal to their registers, every voice past its key-on delay, and no RAM the
// voices read within the echo unit's writes.

#include <algorithm>
#include <type_traits>

#include "apu/dsp.hpp"
#include "apu/dsp_arithmetic.hpp"
#include "apu/dsp_mix_shares.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_voice_work.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Whether a write to `address` changes how its voice's envelope runs. A run takes the voices'
// other registers (their volumes and pitch) per sample instead.
bool envelopeRegister(std::uint8_t address) {
    const int r = address & 0x0F;
    return r == reg::kAdsr1 || r == reg::kAdsr2 || r == reg::kGain;
}

}  // namespace

struct Dsp::SampleRun {
    // Index i: the shared state as voices 1-7 see it in sample i (voice 0's envelope stage, at
    // the sample's last step, sees that of sample i + 1).
    std::array<StageShared, kRunLength + 1> shared;
    // The previous voice's output in each sample, which each voice replaces with its own.
    std::array<int, kRunLength> modulator;
    // What each voice has to be heard at in each sample, and its left and right volumes then:
    // its share of the sum is their product, cut to whole units ((heard * volume) >> 6), which
    // always fits in 16 bits.
    std::array<std::array<std::int16_t, kRunLength>, 8> heard;
    std::array<std::array<std::array<std::int16_t, kRunLength>, 2>, 8> volumes;
    // The voice that runs now: its pitch in each sample, before modulation.
    std::array<std::int16_t, kRunLength> pitches;
    // Main left, main right, echo left, echo right.
    std::array<std::array<std::int16_t, kRunLength>, 4> sums;
    std::uint8_t ran = 0;  // the voices that ran
    // The kept register writes that take effect inside the run, each at the start of sample
    // (cycle - start) / 32, all to registers of one voice (Dsp::takenInRun()).
    const PendingWrite* writes = nullptr;
    std::size_t writeCount = 0;
    std::uint64_t start = 0;

    // The writes' indices by voice, each voice's in order: voice v's are byVoice[first[v]] to
    // byVoice[first[v + 1]] - 1.
    std::array<std::uint8_t, kMostPending> byVoice;
    std::array<std::uint8_t, 9> first;

    std::size_t sampleOf(const PendingWrite& write) const {
        return static_cast<std::size_t>((write.cycle - start) / 32);
    }
    const PendingWrite& voiceWrite(int voice, std::size_t cursor) const {
        return writes[byVoice[first[static_cast<std::size_t>(voice)] + cursor]];
    }
    std::size_t voiceWrites(int voice) const {
        return std::size_t(first[static_cast<std::size_t>(voice) + 1]) -
               first[static_cast<std::size_t>(voice)];
    }
    // The sample of voice `voice`'s next write from its write number `cursor` on that changes
    // how its envelope runs, `cursor` moved to it; the run's length where there is none.
    std::size_t nextEnvelopeWrite(int voice, std::size_t& cursor, std::size_t samples) const {
        for (; cursor < voiceWrites(voice); ++cursor) {
            const PendingWrite& write = voiceWrite(voice, cursor);
            if (envelopeRegister(write.address)) return sampleOf(write);
        }
        return samples;
    }
};

int Dsp::samplesVoiceByVoice(std::uint64_t wholeSamples, std::uint64_t now) const {
    if (!putsOffUnseenWork_ || (newKeyOn_ | keyOnLatch_) != 0) return 0;
    // The run ends at the first kept write it cannot take.
    for (std::size_t i = 0; i < pendingCount_; ++i) {
        if (!takenInRun(pending_[i].address)) {
            wholeSamples = std::min(wholeSamples, (pending_[i].cycle - now) / 32);
            break;
        }
    }
    if (dirLatch_ != regs_[reg::kDir] || pmonLatch_ != (regs_[reg::kPmon] & 0xFE) ||
        nonLatch_ != regs_[reg::kNon] || eonLatch_ != regs_[reg::kEon] ||
        esaLatch_ != regs_[reg::kEsa] || echoFlagsLatch_ != regs_[reg::kFlg]) {
        return 0;
    }
    const int samples = static_cast<int>(std::min<std::uint64_t>(wholeSamples, kRunLength));
    if (samples < 2) return 0;
    // A voice decodes at most a group a sample, so it reads at most this far on in its blocks.
    const auto reach = static_cast<std::uint32_t>(9 * (samples / 4 + 2));
    for (int voice = 0; voice < 8; ++voice) {
        const Voice& v = voices_[static_cast<std::size_t>(voice)];
        if ((resting_ & (1 << voice)) != 0) continue;
        if (v.keyOnDelay != 0) return 0;
        // An idle voice due to try resting does so in a sample of its own.
        if (v.envelope == 0 && v.mode == Mode::Release && sample_ >= v.restRetry) return 0;
        const auto base = static_cast<std::size_t>(voice * 0x10);
        // Voice 1 takes SRCN at the end of its sample, for the next one.
        if (voice == 1 && v.source != regs_[base + reg::kSrcn]) return 0;
        if (writeWindow_.size == 0) continue;
        const int entry = (dirLatch_ * 0x100 + regs_[base + reg::kSrcn] * 4 + 2) & 0xFFFF;
        const int loop = ram_[static_cast<std::size_t>(entry)] |
                         ram_[static_cast<std::size_t>((entry + 1) & 0xFFFF)] << 8;
        const DspWriteWindow reads[] = {
            {.start = static_cast<std::uint16_t>(v.brrAddress), .size = reach},
            {.start = static_cast<std::uint16_t>(entry), .size = 2},
            {.start = static_cast<std::uint16_t>(loop), .size = reach},
        };
        for (const DspWriteWindow& r : reads) {
            if (overlap(r, writeWindow_)) return 0;
        }
    }
    return samples;
}

void Dsp::runVoiceByVoice(int samples, std::uint64_t now) {
    SampleRun run;
    const auto count = static_cast<std::size_t>(samples);
    run.writes = pending_.data();
    run.start = now;
    while (run.writeCount < pendingCount_ &&
           pending_[run.writeCount].cycle < now + 32 * std::uint64_t(count)) {
        ++run.writeCount;
    }
    // Sorted by voice (the run takes only writes to a voice's own registers).
    run.first = {};
    for (std::size_t i = 0; i < run.writeCount; ++i) ++run.first[(pending_[i].address >> 4) + 1u];
    for (std::size_t voice = 0; voice < 8; ++voice) run.first[voice + 1] += run.first[voice];
    std::array<std::uint8_t, 8> next{};
    std::copy_n(run.first.begin(), 8, next.begin());
    for (std::size_t i = 0; i < run.writeCount; ++i) {
        run.byVoice[next[pending_[i].address >> 4]++] = static_cast<std::uint8_t>(i);
    }
    // Steps 30 and 31 of each sample as pollKeysAndCounters() runs them, in locals: the key
    // poll's phase, the poll (no key-on is on its way), the rate counter and the noise.
    bool poll = pollSample_;
    std::uint8_t keyOff = keyOffLatch_;
    int counter = counter_;
    std::uint32_t firing = firingRates_;
    int noise = noise_;
    const int noiseRate = regs_[reg::kFlg] & 0x1F;
    for (std::size_t i = 0; i < count; ++i) {
        run.shared[i] = {
            .firing = firing, .noise = noise, .keyOff = poll ? keyOff : std::uint8_t{0}};
        poll = !poll;
        if (poll) keyOff = regs_[reg::kKoff];
        counter = counter == 0 ? kCounterRange - 1 : counter - 1;
        firing = rate_counter::firingAt(counter);
        if (((firing >> noiseRate) & 1) != 0) noise = nextNoise(noise);
    }
    run.shared[count] = {
        .firing = firing, .noise = noise, .keyOff = poll ? keyOff : std::uint8_t{0}};
    pollSample_ = poll;
    keyOffLatch_ = keyOff;
    counter_ = counter;
    firingRates_ = firing;
    noise_ = noise;
    for (auto& channel : run.sums) std::fill_n(channel.begin(), count, 0);
    run.sums[0][0] = static_cast<std::int16_t>(mainOut_[0]);
    run.sums[1][0] = static_cast<std::int16_t>(mainOut_[1]);
    run.sums[2][0] = static_cast<std::int16_t>(echoOut_[0]);
    run.sums[3][0] = static_cast<std::int16_t>(echoOut_[1]);

    firstVoiceRun(run, samples);
    voiceRun<1>(run, samples);
    voiceRun<2>(run, samples);
    voiceRun<3>(run, samples);
    voiceRun<4>(run, samples);
    voiceRun<5>(run, samples);
    voiceRun<6>(run, samples);
    voiceRun<7>(run, samples);
    // The last voice to run wrote the latches last; ENDX's holds every flag gathered.
    if (run.ran != 0) endxLatch_ = regs_[reg::kEndx];

    // The voices' shares into the sums, voice after voice, as the chip adds them.
    std::array<mix_shares::Voice, 8> mixed{};
    std::size_t mixedCount = 0;
    for (std::size_t voice = 0; voice < 8; ++voice) {
        if ((run.ran >> voice & 1) == 0) continue;
        mixed[mixedCount++] = {
            .heard = run.heard[voice].data(),
            .volumes = {run.volumes[voice][0].data(), run.volumes[voice][1].data()},
            .echo = (eonLatch_ >> voice & 1) != 0};
    }
    mix_shares::add(
        {run.sums[0].data(), run.sums[1].data(), run.sums[2].data(), run.sums[3].data()},
        mixed.data(), mixedCount, count);

    // Steps 23-31 of each sample: the echo unit, and the frame.
    echoSamples(run.sums.data(), samples);
    if (run.writeCount != 0) dropKeptWrites(run.writeCount);
}

void Dsp::fillLanes(SampleRun& run, int voice) const {
    // The registers as they stand, then each lane as a write leaves it from its sample on. A
    // lane filled whole has a fixed length, which lets the compiler store it in wide pieces.
    const auto v = static_cast<std::size_t>(voice);
    const auto fill = [](std::array<std::int16_t, kRunLength>& lane, std::size_t from, int value) {
        for (std::size_t i = from; i < kRunLength; ++i) lane[i] = static_cast<std::int16_t>(value);
    };
    std::array<std::uint8_t, 4> held{};  // VOLL, VOLR, PITCHL, PITCHH
    std::copy_n(regs_.begin() + static_cast<std::ptrdiff_t>(v * 0x10), 4, held.begin());
    const auto pitch = [&held] { return held[2] | (held[3] & 0x3F) << 8; };
    fill(run.volumes[v][0], 0, static_cast<std::int8_t>(held[0]));
    fill(run.volumes[v][1], 0, static_cast<std::int8_t>(held[1]));
    fill(run.pitches, 0, pitch());
    for (std::size_t cursor = 0; cursor < run.voiceWrites(voice); ++cursor) {
        const PendingWrite& write = run.voiceWrite(voice, cursor);
        const auto r = static_cast<std::size_t>(write.address & 0x0F);
        if (r >= held.size()) continue;
        held[r] = write.value;
        const std::size_t from = run.sampleOf(write);
        if (r < 2) {
            fill(run.volumes[v][r], from, static_cast<std::int8_t>(write.value));
        } else {
            fill(run.pitches, from, pitch());
        }
    }
}

void Dsp::takeRestingWrites(const SampleRun& run, int voice) {
    for (std::size_t cursor = 0; cursor < run.voiceWrites(voice); ++cursor) {
        const PendingWrite& write = run.voiceWrite(voice, cursor);
        // The voice comes up to the write's sample first (applyWrite() would take the run's
        // first).
        restUntil(voice, sample_ + run.sampleOf(write));
        applyWrite(write.address, write.value);
    }
}

void Dsp::takeEnvelopeWrites(const SampleRun& run, int voice, std::size_t sample,
                             std::size_t& cursor) {
    for (; cursor < run.voiceWrites(voice); ++cursor) {
        const PendingWrite& write = run.voiceWrite(voice, cursor);
        if (run.sampleOf(write) > sample) break;
        if (envelopeRegister(write.address)) applyWrite(write.address, write.value);
    }
}

void Dsp::takeLaneWrites(const SampleRun& run, int voice) {
    for (std::size_t cursor = 0; cursor < run.voiceWrites(voice); ++cursor) {
        const PendingWrite& write = run.voiceWrite(voice, cursor);
        if (!envelopeRegister(write.address)) applyWrite(write.address, write.value);
    }
}

// Voice 0's sample runs from step 18 to step 5 of the next: each round here is its stages from
// step 0 to step 5 (decoding, mixing and the latches, with what it took in the sample before),
// then those from step 18 on (the next sample's reads, and its envelope at step 31).
void Dsp::firstVoiceRun(SampleRun& run, int samples) {
    std::size_t cursor = 0;
    if ((resting_ & 1) != 0) {
        std::fill_n(run.modulator.begin(), samples, voices_[0].output);
        takeRestingWrites(run, 0);
        return;
    }
    Voice& voice = voices_[0];
    RunningVoice v(voice);
    const bool resetting = (regs_[reg::kFlg] & 0x80) != 0;
    const std::uint8_t source = regs_[reg::kSrcn];
    const int entry = (dirLatch_ * 0x100 + source * 4 + 2) & 0xFFFF;
    const int loopAddress = ram_[static_cast<std::size_t>(entry)] |
                            ram_[static_cast<std::size_t>((entry + 1) & 0xFFFF)] << 8;
    std::uint8_t outx = 0;
    std::uint8_t envx = 0;
    bool looped = false;
    const auto count = static_cast<std::size_t>(samples);
    fillLanes(run, 0);
    for (std::size_t i = 0;;) {
        // Up to the next write that changes how its envelope runs.
        const std::size_t end = run.nextEnvelopeWrite(0, cursor, count);
        const std::uint8_t adsr1 = regs_[reg::kAdsr1];
        int quietRate = -1;  // registers that may differ from the last stretch's
        for (; i < end; ++i) {
            run.modulator[i] = v.output;
            outx = static_cast<std::uint8_t>(v.output >> 7);
            envx = v.envx;
            decodeStep(v);
            looped |= v.looped;
            run.heard[0][i] = static_cast<std::int16_t>(v.heard);
            v.nextAddress = loopAddress;
            v.adsr1 = adsr1;
            v.pitch = run.pitches[i];
            readBrr(v);
            playingEnvelope(v, 0, run.shared[i + 1], resetting, quietRate);
        }
        if (end == count) break;
        takeEnvelopeWrites(run, 0, end, cursor);
    }
    takeLaneWrites(run, 0);
    v.storeInto(voice);
    voice.source = source;
    if (looped) regs_[reg::kEndx] |= 1;
    regs_[reg::kOutx] = outxLatch_ = outx;
    regs_[reg::kEnvx] = envxLatch_ = envx;
    run.ran |= 1;
}

// A voice's stages through the samples of the run, as playingSample() runs them one sample at
// a time, with what stays put taken once. Nothing writes the RAM the voice reads meanwhile, so
// its block's header, read at every sample's Brr stage, changes only with the block.
template <int V>
void Dsp::voiceRun(SampleRun& run, int samples) {
    using dsp_arithmetic::wrap15;
    constexpr int bit = 1 << V;
    constexpr std::size_t base = V * 0x10;
    std::size_t cursor = 0;
    if ((resting_ & bit) != 0) {
        std::fill_n(run.modulator.begin(), samples, voices_[V].output);
        takeRestingWrites(run, V);
        return;
    }
    Voice& voice = voices_[V];
    voice.source = regs_[base + reg::kSrcn];
    const int entry = loopEntry(voice);
    RunningVoice v(voice);
    const bool modulated = (pmonLatch_ & bit) != 0;
    const bool noisy = (nonLatch_ & bit) != 0;
    const bool resetting = (regs_[reg::kFlg] & 0x80) != 0;
    const bool heardAsIs = envelopesHeard_;
    v.header = ram_[static_cast<std::size_t>(v.brrAddress)];
    // A block that ends without a loop, or a soft reset, silences the voice at once.
    bool silenced = resetting || (v.header & 3) == 1;
    const std::int16_t* ring = v.ring + v.ringPos;  // the oldest of the twelve samples
    int lastEnvelope = v.envelope;
    int output = v.output;
    int heard = v.heard;
    bool looped = false;
    std::size_t lastLoop = kRunLength;  // the last sample that took the loop address
    const auto count = static_cast<std::size_t>(samples);
    fillLanes(run, V);
    // Most voices play without pitch modulation or noise and with envelopes not held: for them
    // the stretch runs in a loop of its own, without those three tests in every sample.
    const bool plain = !modulated && !noisy && !heardAsIs;
    std::size_t i = 0;
    int quietRate = -1;
    const auto stretch = [&](auto plainTag, std::size_t end) {
        constexpr bool kPlain = decltype(plainTag)::value;
        for (; i < end; ++i) {
            const StageShared& shared = run.shared[i];
            const int pitch = run.pitches[i];
            const int step =
                !kPlain && modulated ? voice_work::modulatedPitch(pitch, run.modulator[i]) : pitch;
            // The envelope stage (see playingEnvelope()).
            lastEnvelope = v.envelope;
            const voice_work::StageOutput out =
                voice_work::stageOutput(v.envelope, v.sounding, !kPlain && heardAsIs, [&] {
                    return !kPlain && noisy ? wrap15(shared.noise)
                                            : voice_work::interpolateAt(ring + (v.position >> 12),
                                                                        (v.position >> 4) & 0xFF);
                });
            output = out.output;
            heard = out.heard;
            nextEnvelope(v, V, shared, silenced, quietRate);
            run.modulator[i] = output;
            // Decoding and the pitch counter (see decodeStep()).
            if (v.position >= 0x4000) {
                const int moved = decodeInRun(v, entry);
                ring = v.ring + v.ringPos;
                if (moved != 0) {
                    v.header = ram_[static_cast<std::size_t>(v.brrAddress)];
                    silenced = resetting || (v.header & 3) == 1;
                }
                if (moved == 2) {
                    looped = true;
                    lastLoop = i;
                }
            }
            v.position = std::min((v.position & 0x3FFF) + step, 0x7FFF);
            v.pitch = step;
            run.heard[V][i] = static_cast<std::int16_t>(heard);
        }
    };
    for (;;) {
        // Up to the next write that changes how its envelope runs.
        const std::size_t end = run.nextEnvelopeWrite(V, cursor, count);
        v.adsr1 = regs_[base + reg::kAdsr1];
        quietRate = -1;  // registers that may differ from the last stretch's
        if (plain) {
            stretch(std::true_type{}, end);
        } else {
            stretch(std::false_type{}, end);
        }
        if (end == count) break;
        takeEnvelopeWrites(run, V, end, cursor);
    }
    takeLaneWrites(run, V);
    v.output = output;
    v.heard = heard;
    v.envx = static_cast<std::uint8_t>(lastEnvelope >> 4);
    v.looped = lastLoop == count - 1;
    // Every sample's Entry stage names the entry; only the last one's may still be unread.
    v.entryAddress = v.looped ? -1 : entry;
    // As the next sample's Brr stage reads them again, before it uses them.
    readBrr(v);
    v.storeInto(voice);
    if (looped) regs_[reg::kEndx] |= bit;
    regs_[base + reg::kOutx] = outxLatch_ = static_cast<std::uint8_t>(v.output >> 7);
    regs_[base + reg::kEnvx] = envxLatch_ = v.envx;
    run.ran |= bit;
}

}  // namespace corvalen::spcplay::apu
