// The echo unit: a delay line of stereo 16-bit entries in RAM at ESA*0x100, EDL*2 KiB long,
// read back through an 8-tap FIR filter into the output and, scaled by EFB, into the entry
// written in place of the one just read. Its steps run from step 23 to step 31 of a sample.

#include <algorithm>
#include <utility>

#include "apu/dsp.hpp"
#include "apu/dsp_arithmetic.hpp"
#include "apu/dsp_echo_arithmetic.hpp"
#include "apu/dsp_echo_block.hpp"
#include "apu/dsp_echo_filter.hpp"
#include "apu/dsp_registers.hpp"
#include "apu/dsp_schedule.hpp"

namespace corvalen::spcplay::apu {

using dsp_arithmetic::wrap16;
using namespace echo_arithmetic;

int Dsp::firTap(int tap, int channel) const {
    // Tap 0 weighs the oldest of the eight entries, tap 7 the one just read.
    const auto entry = static_cast<std::size_t>(historyPos_ + 1 + tap);
    const int coefficient = static_cast<std::int8_t>(regs_[tap * 0x10 + reg::kFir]);
    return tapShare(echoHistory_[entry][static_cast<std::size_t>(channel)], coefficient);
}

// Each step takes the taps the chart gives it.
static_assert(tapStep(0) == sharedWorkStep(SharedWork::EchoReadLeft));
static_assert(tapStep(1) == sharedWorkStep(SharedWork::EchoReadRight) &&
              tapStep(2) == sharedWorkStep(SharedWork::EchoReadRight));
static_assert(tapStep(3) == sharedWorkStep(SharedWork::EchoMiddleTaps) &&
              tapStep(4) == sharedWorkStep(SharedWork::EchoMiddleTaps) &&
              tapStep(5) == sharedWorkStep(SharedWork::EchoMiddleTaps));
static_assert(tapStep(6) == sharedWorkStep(SharedWork::EchoLastTaps) &&
              tapStep(7) == sharedWorkStep(SharedWork::EchoLastTaps));

void Dsp::echoReadLeft() {
    historyPos_ = (historyPos_ + 1) & 7;
    // The entry read now is the one written at the end of this sample.
    echoAddress_ = (esaLatch_ * 0x100 + echoOffset_) & 0xFFFF;
    const int left = readChannel(ram_[static_cast<std::size_t>(echoAddress_)],
                                 ram_[static_cast<std::size_t>((echoAddress_ + 1) & 0xFFFF)]);
    const auto slot = static_cast<std::size_t>(historyPos_);
    echoHistory_[slot][0] = echoHistory_[slot + 8][0] = static_cast<std::int16_t>(left);
    echoIn_[0] = firTap(0, 0);
    echoIn_[1] = firTap(0, 1);
}

void Dsp::echoReadRight() {
    const int right = readChannel(ram_[static_cast<std::size_t>((echoAddress_ + 2) & 0xFFFF)],
                                  ram_[static_cast<std::size_t>((echoAddress_ + 3) & 0xFFFF)]);
    const auto slot = static_cast<std::size_t>(historyPos_);
    echoHistory_[slot][1] = echoHistory_[slot + 8][1] = static_cast<std::int16_t>(right);
    for (int channel = 0; channel < 2; ++channel) {
        echoIn_[static_cast<std::size_t>(channel)] += firTap(1, channel) + firTap(2, channel);
    }
}

void Dsp::echoMiddleTaps() {
    for (int channel = 0; channel < 2; ++channel) {
        echoIn_[static_cast<std::size_t>(channel)] +=
            firTap(3, channel) + firTap(4, channel) + firTap(5, channel);
    }
}

void Dsp::echoLastTaps() {
    for (int channel = 0; channel < 2; ++channel) {
        const auto c = static_cast<std::size_t>(channel);
        echoIn_[c] = filtered(echoIn_[c], firTap(6, channel), firTap(7, channel));
    }
}

void Dsp::echoSamples(const std::array<std::int16_t, kRunLength>* sums, int samples) {
    // Steps 23-31 of each sample as the echo unit's steps run them,
    // with the registers and latches, which nothing changes meanwhile, taken once.
    std::array<int, 8> fir{};
    for (std::size_t tap = 0; tap < 8; ++tap) {
        fir[tap] = static_cast<std::int8_t>(regs_[tap * 0x10 + reg::kFir]);
    }
    const echo_filter::Taps firTaps(fir);
    const int feedback = static_cast<std::int8_t>(regs_[reg::kEfb]);
    const int masterLeft = static_cast<std::int8_t>(regs_[reg::kMvolL]);
    const int masterRight = static_cast<std::int8_t>(regs_[reg::kMvolR]);
    const int echoLeft = static_cast<std::int8_t>(regs_[reg::kEvolL]);
    const int echoRight = static_cast<std::int8_t>(regs_[reg::kEvolR]);
    const bool muted = (regs_[reg::kFlg] & 0x40) != 0;
    const bool writes = (echoFlagsLatch_ & 0x20) == 0;
    const int start = esaLatch_ * 0x100;
    const int length = (regs_[reg::kEdl] & 0x0F) * 0x800;
    // Entries come round again only after the shorter of the two lengths in force (4 bytes at
    // the least): a block shorter than that reads none that it writes. With every coefficient 0
    // the filter gives 0 whatever it reads, so a block may then read what it wrote too. A few
    // samples go faster one at a time: the block's passes cost more to set up than they save
    // there.
    constexpr int kShortestBlock = 16;
    const bool silentFilter = std::all_of(fir.begin(), fir.end(), [](int c) { return c == 0; });
    if (samples >= kShortestBlock &&
        (!writes || silentFilter || std::max(std::min(echoLength_, length), 4) / 4 >= samples)) {
        echoBlock(sums, samples, fir, silentFilter);
        return;
    }
    // The history's eight entries, oldest first, are those after the newest's slot.
    echo_filter::Window window(&echoHistory_[static_cast<std::size_t>(historyPos_) + 1]);
    // The state the loop moves on, in locals: the echo writes into RAM may, for all the
    // compiler knows, change any member, which it would then read again every sample.
    std::uint8_t* const ram = ram_.data();
    std::int16_t* const out = out_;
    const std::size_t outFrames = outFrames_;
    std::size_t frames = framesWritten_;
    int offset = echoOffset_;
    int echoLength = echoLength_;
    int address = echoAddress_;
    int inLeft = echoIn_[0];
    int inRight = echoIn_[1];
    int left = finishedLeft_;
    for (std::size_t i = 0; i < static_cast<std::size_t>(samples); ++i) {
        address = (start + offset) & 0xFFFF;
        // An entry starts at a multiple of 4, so its four bytes never wrap round the end of RAM.
        std::uint8_t* const entry = ram + address;
        window.push(readChannel(entry[0], entry[1]), readChannel(entry[2], entry[3]));
        const echo_filter::TapSums taps = firTaps.sums(window);
        inLeft = filtered(taps.firstSix[0], taps.seventh[0], taps.last[0]);
        inRight = filtered(taps.firstSix[1], taps.seventh[1], taps.last[1]);

        left = channelOutput(sums[0][i], masterLeft, inLeft, echoLeft);
        const int right = channelOutput(sums[1][i], masterRight, inRight, echoRight);
        const int outLeft = feedbackEntry(sums[2][i], inLeft, feedback);
        const int outRight = feedbackEntry(sums[3][i], inRight, feedback);
        if (frames < outFrames) {
            out[frames * 2] = static_cast<std::int16_t>(muted ? 0 : left);
            out[frames * 2 + 1] = static_cast<std::int16_t>(muted ? 0 : right);
            ++frames;
        }

        advance(offset, echoLength, length);
        if (writes) {
            entry[0] = static_cast<std::uint8_t>(outLeft);
            entry[1] = static_cast<std::uint8_t>(outLeft >> 8);
            entry[2] = static_cast<std::uint8_t>(outRight);
            entry[3] = static_cast<std::uint8_t>(outRight >> 8);
        }
    }
    framesWritten_ = frames;
    echoOffset_ = offset;
    echoLength_ = echoLength;
    echoAddress_ = address;
    echoIn_ = {inLeft, inRight};
    finishedLeft_ = left;
    // Back into the ring, the newest in the slot after the last one's.
    historyPos_ = (historyPos_ + samples) & 7;
    std::array<echo_filter::Entry, 8> entries{};
    window.storeTo(entries.data());
    for (std::size_t age = 0; age < 8; ++age) {
        const std::size_t slot = (static_cast<std::size_t>(historyPos_) + 1 + age) & 7;
        echoHistory_[slot] = echoHistory_[slot + 8] = entries[age];
    }
    mainOut_ = {};
    echoOut_ = {};
}

void Dsp::echoBlock(const std::array<std::int16_t, kRunLength>* sums, int samples,
                    const std::array<int, 8>& fir, bool silentFilter) {
    const auto count = static_cast<std::size_t>(samples);
    const int start = esaLatch_ * 0x100;
    const int length = (regs_[reg::kEdl] & 0x0F) * 0x800;
    // Each channel's entries, the history's seven newest first, then those the block reads: the
    // filter of sample i weighs entries[i] to entries[i + 7].
    std::array<std::array<std::int16_t, kRunLength + 7>, 2> entries;
    std::array<std::uint16_t, kRunLength> addresses;
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t age = 0; age < 7; ++age) {
            entries[c][age] = echoHistory_[static_cast<std::size_t>(historyPos_) + 2 + age][c];
        }
    }
    std::uint8_t* const ram = ram_.data();
    // Sample i's entry, read, in the order of the samples.
    const auto read = [&](std::size_t i) {
        // An entry starts at a multiple of 4, so its four bytes never wrap round the end of RAM.
        const auto address = static_cast<std::uint16_t>((start + echoOffset_) & 0xFFFF);
        const std::uint8_t* const entry = ram + address;
        addresses[i] = address;
        entries[0][i + 7] = static_cast<std::int16_t>(readChannel(entry[0], entry[1]));
        entries[1][i + 7] = static_cast<std::int16_t>(readChannel(entry[2], entry[3]));
        advance(echoOffset_, echoLength_, length);
    };
    // A filter that reads reads first; a silent one's entries matter only to the history, and
    // are read in turn with the writes, which may have changed them.
    if (!silentFilter) {
        for (std::size_t i = 0; i < count; ++i) read(i);
    }

    std::array<std::array<std::int16_t, kRunLength>, 2> filtered;
    std::array<std::array<std::int16_t, kRunLength>, 2> heard;
    std::array<std::array<std::int16_t, kRunLength>, 2> written;
    for (std::size_t c = 0; c < 2; ++c) {
        if (silentFilter) {
            std::fill_n(filtered[c].begin(), count, 0);
        } else {
            echo_block::filter(entries[c].data(), fir, filtered[c].data(), count);
        }
        const int master = static_cast<std::int8_t>(regs_[reg::kMvolL + c * 0x10]);
        const int echo = static_cast<std::int8_t>(regs_[reg::kEvolL + c * 0x10]);
        echo_block::output(sums[c].data(), sums[c + 2].data(), filtered[c].data(), master, echo,
                           static_cast<std::int8_t>(regs_[reg::kEfb]), heard[c].data(),
                           written[c].data(), count);
    }

    const bool muted = (regs_[reg::kFlg] & 0x40) != 0;
    const std::size_t frames = std::min(count, outFrames_ - framesWritten_);
    for (std::size_t i = 0; i < frames; ++i) {
        out_[(framesWritten_ + i) * 2] = muted ? std::int16_t{0} : heard[0][i];
        out_[(framesWritten_ + i) * 2 + 1] = muted ? std::int16_t{0} : heard[1][i];
    }
    framesWritten_ += frames;
    const bool writes = (echoFlagsLatch_ & 0x20) == 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (silentFilter) read(i);
        if (!writes) continue;
        std::uint8_t* const entry = ram + addresses[i];
        entry[0] = static_cast<std::uint8_t>(written[0][i]);
        entry[1] = static_cast<std::uint8_t>(written[0][i] >> 8);
        entry[2] = static_cast<std::uint8_t>(written[1][i]);
        entry[3] = static_cast<std::uint8_t>(written[1][i] >> 8);
    }

    const std::size_t last = count - 1;
    echoAddress_ = addresses[last];
    echoIn_ = {filtered[0][last], filtered[1][last]};
    finishedLeft_ = heard[0][last];
    // The last sample's eight entries back into the ring, the newest in the slot after the last
    // one's.
    historyPos_ = (historyPos_ + samples) & 7;
    for (std::size_t age = 0; age < 8; ++age) {
        const std::size_t slot = (static_cast<std::size_t>(historyPos_) + 1 + age) & 7;
        echoHistory_[slot] =
            echoHistory_[slot + 8] = {entries[0][last + age], entries[1][last + age]};
    }
    mainOut_ = {};
    echoOut_ = {};
}

int Dsp::mainOutput(int channel) const {
    const auto c = static_cast<std::size_t>(channel);
    const int master = static_cast<std::int8_t>(regs_[reg::kMvolL + channel * 0x10]);
    const int echo = static_cast<std::int8_t>(regs_[reg::kEvolL + channel * 0x10]);
    return channelOutput(mainOut_[c], master, echoIn_[c], echo);
}

void Dsp::echoLeftOutput() {
    finishedLeft_ = mainOutput(0);
    const int feedback = static_cast<std::int8_t>(regs_[reg::kEfb]);
    for (auto c : {std::size_t{0}, std::size_t{1}}) {
        echoOut_[c] = feedbackEntry(echoOut_[c], echoIn_[c], feedback);
    }
}

void Dsp::echoRightOutput() {
    int left = finishedLeft_;
    int right = mainOutput(1);
    mainOut_ = {};
    // Mute silences the output only; everything inside goes on.
    if ((regs_[reg::kFlg] & 0x40) != 0) {
        left = 0;
        right = 0;
    }
    if (framesWritten_ < outFrames_) {
        out_[framesWritten_ * 2] = static_cast<std::int16_t>(left);
        out_[framesWritten_ * 2 + 1] = static_cast<std::int16_t>(right);
        ++framesWritten_;
    }
}

void Dsp::echoAdvance() {
    // ESA is taken here for the next sample's read and write.
    const std::uint8_t esa = esaLatch_;
    const int length = echoLength_;
    const std::uint8_t flags = echoFlagsLatch_;
    esaLatch_ = regs_[reg::kEsa];
    advance(echoOffset_, echoLength_, (regs_[reg::kEdl] & 0x0F) * 0x800);
    echoWrite(0);
    echoFlagsLatch_ = regs_[reg::kFlg];
    // The window depends on the registers, which only the CPU changes (and then recomputes it),
    // and on these latches.
    if (esa != esaLatch_ || length != echoLength_ || flags != echoFlagsLatch_) updateWriteWindow();
}

void Dsp::updateWriteWindow() {
    // Until the DSP catches up, its latches can only move to the registers' values, which
    // change only through the CPU. So the window covers both: the buffer at the latched ESA
    // and at the register's (all of RAM while they differ), as long as the current length or
    // EDL's (at least the 4 bytes of a zero length), unless echo writes are off both ways. A
    // latch taking its register's value can only shrink the window, so it is enough to
    // recompute it once a sample, after the latches have moved, and on register writes.
    // The reference lets the CPU's every RAM read wait for the DSP.
    if (!putsOffUnseenWork_) {
        writeWindow_ = {.start = 0, .size = 0x10000};
        return;
    }
    if ((echoFlagsLatch_ & regs_[reg::kFlg] & 0x20) != 0) {
        writeWindow_ = {};
        return;
    }
    if (esaLatch_ != regs_[reg::kEsa]) {
        writeWindow_ = {.start = 0, .size = 0x10000};
        return;
    }
    const int length = std::max({echoLength_, (regs_[reg::kEdl] & 0x0F) * 0x800, 4});
    writeWindow_ = {.start = static_cast<std::uint16_t>(esaLatch_ * 0x100),
                    .size = static_cast<std::uint32_t>(length)};
}

void Dsp::echoWrite(int channel) {
    const auto c = static_cast<std::size_t>(channel);
    if ((echoFlagsLatch_ & 0x20) == 0) {
        const int address = echoAddress_ + channel * 2;
        ram_[static_cast<std::size_t>(address & 0xFFFF)] = static_cast<std::uint8_t>(echoOut_[c]);
        ram_[static_cast<std::size_t>((address + 1) & 0xFFFF)] =
            static_cast<std::uint8_t>(echoOut_[c] >> 8);
    }
    echoOut_[c] = 0;
}

}  // namespace corvalen::spcplay::apu
