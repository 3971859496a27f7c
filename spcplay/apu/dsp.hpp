#pragma once

// The sound unit's DSP: eight voices that decode BRR samples from the shared RAM, interpolate
// them at their own pitch, shape them with an ADSR or GAIN envelope and mix them, plus an echo
// unit that keeps a delay line in the same RAM and filters it through an 8-tap FIR.
//
// The chip works through a fixed schedule of 32 steps per output sample, one step per CPU
// cycle: every voice and the echo unit read their registers and RAM at their own step. Where
// the CPU touches the chip in the middle of a sample, the emulation follows that schedule step
// by step, so a register the CPU writes then is seen by the steps after the write and not by
// the ones before it. A sample the CPU does not touch runs voice by voice instead (the same
// result, in less work), several such samples each voice through all of them in turn
// (dsp_sample_run.cpp), and idle voices rest until something could tell (dsp_resting.cpp). A
// write to a register the chip reads at one step only needs no stop in the middle of its
// sample: it takes effect at the start of that sample or the next (dsp_register_writes.cpp).
//
// Time: the chip counts one step per clock, and a loaded chip stands at step 1: step n
// (0..31) of sample k runs at clock origin + 32*k + n - 1, where origin is the clock given to
// loadRegisters() (the first sample has no step 0). runUntil(c) runs every step of the clocks
// before c; a register access at c comes after them. The CPU reaches the chip at the end of
// the bus cycle that makes the access, so cycle c's access is taken at clock c + 1. Both
// alignments are those of the chip's per-clock model that saved states are played with: with
// them, every mid-sample write lands on the same sample as there. Each sample's stereo frame is
// complete at step 28, when the right channel has been mixed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "apu/apu_memory.hpp"
#include "apu/dsp_bus.hpp"
#include "apu/dsp_rate_counter.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"

namespace corvalen::spcplay::apu {

// One named value of the DSP's state, for the checks.
struct DspField {
    std::string name;
    long long value;
};

class Dsp final : public DspBus {
  public:
    // With envelopes switched off, a playing voice is heard at this envelope level (of 0x7FF):
    // three quarters of full scale. It is below what any voice can reach with its own
    // envelope, so eight voices at full volume clip no more than the chip itself would.
    static constexpr int kHeldEnvelope = 0x600;

    // The global rate counter's values (dsp_rate_counter.hpp).
    static constexpr int kCounterRange = rate_counter::kCounterRange;

    // Starts with every register 0 but FLG at its reset value 0xE0 (all voices off, output
    // muted, echo writes off), at cycle 0.
    explicit Dsp(ApuRam& ram);

    // Starts from a saved register file, at clock `cycle`, step 1. Every voice starts idle, and
    // voices flagged in the saved KON are keyed on at the first key-on poll (the second
    // sample); the noise generator starts at 0x4000, the rate counter, the key-on poll phase
    // and the echo position at their reset values. With echo writes on (FLG bit 5 clear), the
    // echo region (ESA*0x100, EDL*0x800 bytes, cut at the end of RAM) is filled with 0xFF.
    void loadRegisters(const std::uint8_t (&registers)[128], std::uint64_t cycle = 0);

    // Frames from now on go to `stereo` (left, right, ...), at most `frames` of them; further
    // frames are dropped. A null buffer drops every frame.
    void setOutput(std::int16_t* stereo, std::size_t frames);
    std::size_t framesWritten() const { return framesWritten_; }

    // When false, each voice is heard at kHeldEnvelope from the end of its key-on delay until
    // its real envelope has released to zero (key-off, FLG reset, or the end of a sample that
    // does not loop). The real envelopes keep running: ENVX, OUTX, pitch modulation and all
    // else the song can read or hear through are exactly as with envelopes on.
    void setEnvelopesHeard(bool heard) { envelopesHeard_ = heard; }

    // Whether the DSP may put off work that nothing can observe yet: idle voices resting
    // (dsp_resting.cpp), running on past the CPU's writes to RAM it does not read
    // (dsp_cpu_writes.cpp), whole samples run voice by voice and several samples each voice
    // through all of them (dsp_sample_run.cpp), register writes kept for a sample's start
    // (dsp_register_writes.cpp), and directory entries read when used. On by default. Off is
    // the reference the checks hold every one of those against: every sample runs step by step
    // through the one per-step path (runSteps()), every voice every step, each entry read at
    // its step, and the DSP catches up before every register access and every RAM access of
    // the CPU's.
    void setPutsOffUnseenWork(bool putsOff) {
        putsOffUnseenWork_ = putsOff;
        forgetReadBound();
        if (!putsOff) {
            wake(0xFF);
            readPendingEntries();
        }
        updateWriteWindow();
    }

    // For the checks: every value of the DSP's state once it has run every step before CPU
    // cycle `cycle`, its resting voices woken and every directory entry read: the same in the
    // reference and with the work put off (dsp_checked_state.cpp).
    std::vector<DspField> checkedState(std::uint64_t cycle);

    // Runs every step before CPU cycle `cycle`, taking the register writes kept for the sample
    // starts on the way.
    void runUntil(std::uint64_t cycle);
    // The CPU cycle of the next step to run.
    std::uint64_t cycle() const { return cycle_; }
    // The start of the last sample that begins at or before CPU cycle `cycle`; where the DSP
    // stands if that is still before it.
    std::uint64_t sampleStartBefore(std::uint64_t cycle) const {
        if (cycle <= cycle_) return cycle_;
        // Counted from the DSP, which may stand less than a sample after clock 0.
        const std::uint64_t into = (cycle - cycle_ + std::uint64_t(phase_)) % 32;
        return into > cycle - cycle_ ? cycle_ : cycle - into;
    }

    // (dsp_register_writes.cpp)
    std::uint8_t readRegister(std::uint8_t address, std::uint64_t cycle) override;
    void writeRegister(std::uint8_t address, std::uint8_t value, std::uint64_t cycle) override;
    void catchUp(std::uint64_t cycle) override { runUntil(cycle); }
    // (dsp_cpu_writes.cpp)
    void catchUpForWrite(std::uint64_t cycle, std::uint16_t address) override;
    const DspWriteWindow& writeWindow() const override { return writeWindow_; }
    const DspWriteBound& writeBound() const override { return writeBound_; }
    // (dsp_end_flags.cpp)
    std::uint64_t endFlagsClearUntil(std::uint64_t cycle, std::uint64_t until) override;

  private:
    enum class Mode : std::uint8_t { Release, Attack, Decay, Sustain };

    using RoundStartSamples = std::array<std::int16_t, 2>;
    // Where a resting voice's undecoded groups start: the block and offset, and the loop
    // address as it held it then.
    struct OwedStart {
        int brrAddress = 0;
        int brrOffset = 1;
        int nextAddress = 0;
        int entryAddress = -1;
    };
    struct Voice {
        // The last 12 decoded samples (15-bit), a ring stored twice so that the four samples
        // under interpolation are always contiguous.
        std::array<std::int16_t, 24> ring{};
        int ringPos = 0;      // slot of the oldest sample, where the next group of four goes
        int position = 0;     // pitch counter: bits 14-12 pick the sample, bits 11-4 the weights
        int pitch = 0;        // this sample's step, assembled from PITCHL, PITCHH and PMON
        int brrAddress = 0;   // the block being decoded
        int brrOffset = 1;    // its next data byte (1..8)
        int nextAddress = 0;  // start or loop address from the sample directory
        // Where that address is to be read from, while it is not yet read (else -1): see
        // readEntry().
        int entryAddress = -1;
        std::uint8_t header = 0;
        std::uint8_t dataByte = 0;
        std::uint8_t source = 0;  // SRCN as taken at its step
        std::uint8_t adsr1 = 0;   // ADSR1 as taken at its step
        int keyOnDelay = 0;
        Mode mode = Mode::Release;
        int envelope = 0;
        int hiddenEnvelope = 0;  // last computed level before clipping, for bent increase
        int output = 0;          // 15-bit sample after the envelope
        int heard = 0;           // what is mixed: output, or the held level's output
        std::uint8_t envx = 0;
        bool looped = false;
        bool sounding = false;  // between key-on delay and release to zero
        // While the voice rests (see dsp_resting.cpp): the first sample it has not run (for voice
        // 0, the chip's sample in which that one's Source stage falls), and the RAM its
        // decoding reads meanwhile.
        std::uint64_t restingSince = 0;
        std::array<DspWriteWindow, 3> restingReads{};
        std::uint64_t restRetry = 0;  // the first sample it may start resting in again
        // While it rests: the two samples its loop starts from at the start of some time round
        // it, found to come round again every `roundGroups` groups (0 while not known), for as
        // long as the RAM it reads stays as it is (restSamples()).
        RoundStartSamples roundStart{};
        std::uint64_t roundGroups = 0;
        // While it rests on between wakes, the groups it has gone through but not decoded yet
        // (restUntil()): its ring and ring slot stand as they did where they start, `owedFrom`.
        std::uint64_t owedGroups = 0;
        OwedStart owedFrom{};
    };

    template <int T>
    void step();
    template <int T, bool voices = false>
    void sharedStep();
    template <int V, int T>
    void voiceStep();
    // A whole sample that no CPU access falls into, voice by voice (see runSample()).
    void runSample();
    // Every stage of voice V (1..7) in the current sample, in schedule order.
    struct MixSums {
        int mainLeft;
        int mainRight;
        int echoLeft;
        int echoRight;
    };
    template <int V>
    [[gnu::always_inline]] void voiceSample(MixSums& sums);
    template <int V>
    void idleSample(Voice& v);
    template <int V>
    void playingSample(Voice& v, MixSums& sums);
    // Several whole samples at once, each voice through all of them in turn
    // (dsp_sample_run.cpp): how many of the next `wholeSamples` may run so (0 if they may
    // not), and running them.
    static constexpr int kRunLength = 128;
    struct SampleRun;
    struct RunningVoice;
    // They start at clock `now`, and take the kept writes to a voice's own registers that fall
    // inside them.
    int samplesVoiceByVoice(std::uint64_t wholeSamples, std::uint64_t now) const;
    void runVoiceByVoice(int samples, std::uint64_t now);
    void firstVoiceRun(SampleRun& run, int samples);
    // Voice `voice`'s volumes and pitch in each sample of the run, as its registers and the
    // run's writes to them give them.
    void fillLanes(SampleRun& run, int voice) const;
    // A running voice's writes in the run: those that change how its envelope runs up to the
    // start of sample `sample`, from its write number `cursor` on; and, once it has run, the
    // others, which its lanes took at their samples.
    void takeEnvelopeWrites(const SampleRun& run, int voice, std::size_t sample,
                            std::size_t& cursor);
    void takeLaneWrites(const SampleRun& run, int voice);
    // A resting voice's writes in the run, each at its sample.
    void takeRestingWrites(const SampleRun& run, int voice);
    template <int V>
    void voiceRun(SampleRun& run, int samples);
    // The CPU's write of `value` to register `address` (below 0x80), where the DSP stands.
    void applyWrite(std::uint8_t address, std::uint8_t value);
    // Register writes kept for the start of a later sample (dsp_register_writes.cpp).
    void keepWrite(std::uint64_t start, std::uint8_t address, std::uint8_t value);
    // Applies those kept for clock `now` or before, where the DSP stands.
    void takeKeptWrites(std::uint64_t now);
    // Forgets the first `count`, taken.
    void dropKeptWrites(std::size_t count);
    // Whether a run of samples voice by voice may take `write` at its sample's start inside
    // the run: one to a register only its voice reads, and that leaves a resting voice resting.
    bool takenInRun(std::uint8_t address) const;
    // Steps `from` to `to` - 1 of the current sample (0 <= from < to <= 32).
    void runSteps(int from, int to);

    // Where voice v's loop address is read from, once its key-on delay is over.
    int loopEntry(const Voice& v) const { return (dirLatch_ * 0x100 + v.source * 4 + 2) & 0xFFFF; }
    // The pitch in voice `voice`'s registers, before pitch modulation.
    int registerPitch(int voice) const {
        const auto base = static_cast<std::size_t>(voice * 0x10);
        return regs_[base + reg::kPitchL] | (regs_[base + reg::kPitchH] & 0x3F) << 8;
    }
    void readEntry(Voice& v, int voice);
    template <class State>
    int takeNextAddress(State& v);
    // Reads every directory entry left for later: the RAM may change after this.
    void readPendingEntries();
    void readPitchHigh(Voice& v, int voice);
    template <class State>
    void readBrr(State& v);
    void envelopeStep(Voice& v, int voice);
    // The envelope's next level, with the rates that fire this sample (a bit each); returns
    // the rate that lets the level through (0, which never fires, in release).
    template <class State>
    int runEnvelope(State& v, int voice, std::uint32_t firing);
    // What a voice's envelope stage takes from the shared state: the key-off bits in force
    // (none but on a key poll sample), the rates that fire and the noise; besides, whether FLG
    // holds the chip in its soft reset.
    struct StageShared {
        std::uint32_t firing;
        int noise;
        std::uint8_t keyOff;
    };
    // `quietRate`: once a sample has left the envelope's mode and levels as they were, the
    // rate whose firing alone can change them while the registers stay as they are (a sample
    // like it changes nothing either); -1 until then.
    template <class State>
    void playingEnvelope(State& v, int voice, const StageShared& shared, bool resetting,
                         int& quietRate);
    // Its second half: the envelope's next level, the voice `silenced` by a block that ends
    // without a loop or by a soft reset.
    template <class State>
    void nextEnvelope(State& v, int voice, const StageShared& shared, bool silenced,
                      int& quietRate);
    template <class State>
    void decodeStep(State& v);
    // Decoding as a run or a resting voice does it, the block bytes read now (nothing writes
    // them meanwhile): the next group, then on to the next block (1), or to the loop address
    // from directory entry `entry` (2); 0 within the block. The header must be the block's.
    // Without `Decodes`, the voice only goes through the group, its ring left as it is.
    template <bool Decodes = true, class State>
    int decodeInRun(State& v, int entry);
    template <class State>
    void decodeGroup(State& v, std::uint8_t first, std::uint8_t second);
    template <class State>
    int interpolate(const State& v) const;
    void mix(const Voice& v, int voice, int channel);
    void updateEndx(const Voice& v, int voice);

    // Voices at rest (dsp_resting.cpp).
    // Whether voice `voice`, idle after this sample, can rest from the next one on; if so,
    // records what it reads meanwhile.
    bool mayRest(Voice& v, int voice);
    // Brings the resting voices in `voices` up to the current step and lets them run again.
    void wake(std::uint8_t voices) {
        if ((voices & resting_) != 0) wakeVoices(voices & resting_);
    }
    void wakeVoices(std::uint8_t voices);
    // Wakes the voices that the CPU's write of `value` to register `address` concerns.
    void wakeForRegisterWrite(std::uint8_t address, std::uint8_t value);
    // Whether resting voice `voice` may take a write of `address` (one of its PITCHL, PITCHH or
    // ADSR1) resting on, once brought up to the sample where the write lands: voices 1-7,
    // whose samples lie whole within the chip's, and for a pitch, one whose reads are known at
    // any pitch (not one that went to rest at pitch 0, reading nothing).
    bool restsThroughWrite(int voice, std::uint8_t address) const {
        return voice != 0 && ((address & 0x0F) == reg::kAdsr1 ||
                              voices_[static_cast<std::size_t>(voice)].restingReads[0].size != 0);
    }
    // Brings resting voice `voice` up to the start of sample `sample`, resting on (voice 0: its
    // own sample, from its Source stage).
    void restUntil(int voice, std::uint64_t sample);
    // The first sample of resting voice `voice` whose last stage has not run by now.
    std::uint64_t restingSampleNow(int voice) const;
    // Brings the resting voices' end flags in ENDX up to date, for a read of ENDX, or for a write
    // (`written`) that clears them, leaving the voices resting.
    void restThroughEndx(bool written);
    // End flags foretold (dsp_end_flags.cpp). From a sample's start, where nothing kept for
    // later changes a voice's way through its blocks before clock `cycle`: the voices whose
    // flags the steps before it write into ENDX (`risen`), and the clock of the first step
    // that latches a new flag, if one before it does (else UINT64_MAX). False where that cannot
    // be told so.
    struct EndFlagsAhead {
        std::uint8_t risen;
        std::uint64_t firstLatch;
    };
    bool foretellEndFlags(std::uint64_t cycle, EndFlagsAhead& ahead) const;
    // The same once the DSP has run to the start of `cycle`'s sample, if it stood in the middle
    // of an earlier one, and with `restingUp` brought the resting voices up to it (without, the
    // flags they raised since they were last brought up are in `risen` too).
    bool foretellFromSampleStart(std::uint64_t cycle, EndFlagsAhead& ahead, bool restingUp);
    // Works out what RAM the DSP may read from where it stands (readStretches_, in order of
    // their starts), and the voices it counts as decoding (boundDecoding_).
    void readSoon();
    // From those, the bytes below all of them, and a stretch above that they leave alone, the
    // one with `address` in it if there is one.
    struct ReadBound {
        int lowest;
        int gapStart;
        int gapEnd;
    };
    ReadBound gapAround(std::uint16_t address) const;
    // How many bytes a voice decodes from the block at `address` in the time a bound holds: up to
    // the end of the first block whose header ends the sample (`header` too, for the first), or
    // where that is far on, all it can read in the time.
    int blocksRead(int address, std::uint8_t header) const;
    // Whether the CPU's write at `address` may change what resting voice `v` has read or will.
    bool restingReadsChange(const Voice& v, std::uint16_t address) const;
    // An idle voice's sample from its Brr stage on, with the directory entry and pitch its
    // earlier stages took: it decodes on, silent. True when it left a block with the end flag.
    bool idleDecode(Voice& v, int entry, int pitch);
    // A resting voice's whole sample, or its stages before step `end` of it.
    bool restSample(Voice& v, int voice);
    // `count` whole samples of it at `pitch`; whether one left a block with the end flag.
    // Unless it `decodes`, it only goes through its groups and owes their decoding.
    bool restSamples(Voice& v, int voice, std::uint64_t count, int pitch, bool decodes);
    // Decodes the groups a resting voice went through undecoded, into its ring.
    void payOwedGroups(Voice& v, int voice);
    // Takes a resting voice that has just gone round its loop, which from there decodes the same
    // `groups` groups every time round, on by as many whole rounds as end within the next
    // `remaining` samples, to just after the sample that ends the last; returns the samples.
    // Unless it `movesRing`, the ring is left as it is (the voice owes the groups).
    std::uint64_t skipRounds(RunningVoice& r, std::uint64_t groups, std::uint64_t remaining,
                             bool movesRing);
    // Moves a resting voice on past the groups of its next `count` samples that leave nothing
    // it keeps (dsp_resting.cpp): the samples and groups passed, and the last of those samples
    // that took the loop address (kNoSample if none did).
    static constexpr std::uint64_t kNoSample = UINT64_MAX;
    struct PassedGroups {
        std::uint64_t samples;
        std::uint64_t groups;
        std::uint64_t lastLoop;
    };
    PassedGroups passGroupsUnheard(RunningVoice& r, int entry, std::uint64_t count);
    // Whether `stage` of the voice's sample `sample` (counted as restingSince) has run by now.
    bool stageDone(int voice, Stage stage, std::uint64_t sample) const;
    // The stages of sample `sample` that have run by now.
    void restStages(Voice& v, int voice, std::uint64_t sample);

    bool rateFires(int rate) const { return ((firingRates_ >> rate) & 1) != 0; }
    // Sets firingRates_ from the rate counter.
    void updateFiringRates() { firingRates_ = rate_counter::firingAt(counter_); }
    void pollKeysAndCounters();
    // The noise generator's next value: a 15-bit shift register fed back from its two lowest
    // bits.
    static int nextNoise(int noise) {
        return (((noise << 14) ^ (noise << 13)) & 0x4000) | noise >> 1;
    }

    void echoReadLeft();
    void echoReadRight();
    void echoMiddleTaps();
    void echoLastTaps();
    void echoLeftOutput();
    void echoRightOutput();
    void echoAdvance();
    // Steps 23-31 of `samples` whole samples run voice by voice, given the voices' sums in
    // each (main left, main right, echo left, echo right).
    void echoSamples(const std::array<std::int16_t, kRunLength>* sums, int samples);
    // The same for a block of samples that reads none of the entries it writes, or whose
    // filter's coefficients `fir` are all 0 (`silentFilter`).
    void echoBlock(const std::array<std::int16_t, kRunLength>* sums, int samples,
                   const std::array<int, 8>& fir, bool silentFilter);
    // Recomputed when ESA, EDL or FLG are written and once a sample after the latches move.
    void updateWriteWindow();
    void echoWrite(int channel);
    int firTap(int tap, int channel) const;
    int mainOutput(int channel) const;

    ApuRam& ram_;
    std::array<std::uint8_t, 128> regs_{};
    std::array<Voice, 8> voices_{};

    std::uint64_t cycle_ = 0;
    int phase_ = 0;             // step within the sample, 0..31
    std::uint64_t sample_ = 0;  // samples completed since loading
    std::uint8_t resting_ = 0;  // voices whose work is put off until something can observe it
    // Whether the RAM the DSP may read soon is known, for the CPU's writes.
    bool readBoundKnown_ = false;
    // Where the CPU's writes fall outside it (dsp_cpu_writes.cpp).
    DspWriteBound writeBound_;
    void closeWriteBound() {
        writeBound_.below = 0;
        writeBound_.gapStart = writeBound_.gapEnd = 0;
    }
    void forgetReadBound() {
        readBoundKnown_ = false;
        closeWriteBound();
    }
    std::uint64_t boundUntil_ = 0;  // the clock up to which writeBound_ holds
    // The clock before which it is not worked out again, and how many times in a row it did not
    // let through the write it was worked out for (dsp_cpu_writes.cpp).
    std::uint64_t boundRetry_ = 0;
    int boundMisses_ = 0;
    // The voices it counts as reading on through their blocks: a new pitch for one of them
    // leaves it as it is.
    std::uint8_t boundDecoding_ = 0;
    // The CPU's register writes that take effect at the start of a sample the DSP has not run
    // yet, in that order, and those of one sample in the order written (see
    // dsp_register_writes.cpp).
    struct PendingWrite {
        std::uint64_t cycle;  // the start of the sample
        std::uint8_t address;
        std::uint8_t value;
    };
    static constexpr std::size_t kMostPending = 32;
    std::array<PendingWrite, kMostPending> pending_{};
    std::size_t pendingCount_ = 0;
    // Whether one of them moves the voices' directory entries (DIR, SRCN); the voices given a
    // pitch other than 0 by one of them.
    bool pendingMovesEntries_ = false;
    std::uint8_t pendingPitch_ = 0;
    // How many of them each register has.
    std::array<std::uint8_t, 128> pendingFor_{};

    // Values the chip latches from its registers at fixed steps.
    std::uint8_t dirLatch_ = 0;
    std::uint8_t esaLatch_ = 0;
    std::uint8_t pmonLatch_ = 0;
    std::uint8_t nonLatch_ = 0;
    std::uint8_t eonLatch_ = 0;
    std::uint8_t echoFlagsLatch_ = 0;
    DspWriteWindow writeWindow_;
    std::uint8_t keyOnLatch_ = 0;
    std::uint8_t keyOffLatch_ = 0;
    std::uint8_t endxLatch_ = 0;  // ENDX, OUTX and ENVX on their way to the registers
    std::uint8_t outxLatch_ = 0;
    std::uint8_t envxLatch_ = 0;
    std::uint8_t newKeyOn_ = 0;  // KON bits written since they were last taken
    bool pollSample_ = false;    // KON/KOFF are taken on every other sample

    int counter_ = 0;                // global rate counter
    std::uint32_t firingRates_ = 0;  // bit r: rate r steps this sample
    int noise_ = 0x4000;

    // The last eight entries read, stored twice (slots n and n + 8) so that the eight taps
    // always lie side by side.
    std::array<std::array<std::int16_t, 2>, 16> echoHistory_{};
    int historyPos_ = 0;
    int echoOffset_ = 0;
    int echoLength_ = 0;
    int echoAddress_ = 0;
    std::array<int, 2> echoIn_{};   // FIR sum
    std::array<int, 2> echoOut_{};  // what goes into the echo buffer
    std::array<int, 2> mainOut_{};  // voices' sum, then the finished left sample
    int finishedLeft_ = 0;

    bool envelopesHeard_ = true;
    bool putsOffUnseenWork_ = true;
    std::int16_t* out_ = nullptr;
    std::size_t outFrames_ = 0;
    std::size_t framesWritten_ = 0;

    // What the bound for the CPU's writes (writeBound_) was worked out from, while it is known:
    // the RAM the DSP may read until boundUntil_, as [start, end) stretches within RAM (one that
    // runs past its end split in two), in order of their starts.
    struct ReadStretch {
        int start;
        int end;
    };
    static constexpr std::size_t kMostReadStretches = 160;
    // Kept apart from the rest of the state, which the DSP's every step reads.
    std::vector<ReadStretch> readStretches_ = std::vector<ReadStretch>(kMostReadStretches);
    std::size_t readStretchCount_ = 0;
    std::uint64_t readStretchesAt_ = 0;  // where the DSP stood then
};

}  // namespace corvalen::spcplay::apu
