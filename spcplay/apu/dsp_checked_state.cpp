// The DSP's whole state for the checks that hold its fast paths against its reference. A
// resting voice or a kept register write is state put off, not state lost: once brought up to
// where the DSP stands, every field must be what the reference has there.

#include <initializer_list>
#include <string>
#include <utility>

#include "apu/dsp.hpp"
#include "apu/dsp_schedule.hpp"

namespace corvalen::spcplay::apu {

namespace {

// Whether a value taken at step `from` of a sample and used up to step `to` (in the next sample
// where `to` comes first) is still to be used when the DSP stands at step `phase` (0: the start
// of a sample). Outside that stretch the value is never read before it is taken again, and the
// fast paths need not keep it.
bool inUse(int from, int to, int phase) {
    return from < to ? from < phase && phase <= to : from < phase || phase <= to;
}

}  // namespace

std::vector<DspField> Dsp::checkedState(std::uint64_t cycle) {
    runUntil(cycle);
    wake(0xFF);
    readPendingEntries();
    std::vector<DspField> fields;
    // Each a table of names and values, with `prefix` before the names.
    using Named = std::initializer_list<std::pair<const char*, long long>>;
    const auto add = [&fields](const std::string& prefix, Named named) {
        for (const auto& [name, value] : named) fields.push_back({prefix + name, value});
    };
    // The registers as the CPU reads them: a kept write is what it wrote last.
    std::array<std::uint8_t, 128> registers = regs_;
    for (std::size_t i = 0; i < pendingCount_; ++i) {
        registers[pending_[i].address] = pending_[i].value;
    }
    for (std::size_t i = 0; i < registers.size(); ++i) {
        add("register " + std::to_string(i), {{"", registers[i]}});
    }
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        const std::string voice = "voice " + std::to_string(i) + " ";
        for (std::size_t slot = 0; slot < v.ring.size(); ++slot) {
            add(voice + "ring " + std::to_string(slot), {{"", v.ring[slot]}});
        }
        // Read at the Brr stage, used by the envelope and decoding.
        const int index = static_cast<int>(i);
        const bool blockInUse =
            inUse(stageStep(index, Stage::Brr), stageStep(index, Stage::Left), phase_);
        add(voice, {{"ring position", v.ringPos},
                    {"pitch counter", v.position},
                    {"pitch", v.pitch},
                    {"block", v.brrAddress},
                    {"block offset", v.brrOffset},
                    {"next address", v.nextAddress},
                    {"header", blockInUse ? v.header : -1},
                    {"data byte", blockInUse ? v.dataByte : -1},
                    {"source", v.source},
                    {"adsr1", v.adsr1},
                    {"key-on delay", v.keyOnDelay},
                    {"mode", static_cast<int>(v.mode)},
                    {"envelope", v.envelope},
                    {"hidden envelope", v.hiddenEnvelope},
                    {"output", v.output},
                    {"heard", v.heard},
                    {"envx", v.envx},
                    {"looped", v.looped},
                    {"sounding", v.sounding}});
    }
    // The shared latches, where a voice's value in them is still to reach its register.
    const auto latchInUse = [this](Stage from, Stage to) {
        for (int voice = 0; voice < 8; ++voice) {
            if (inUse(stageStep(voice, from), stageStep(voice, to), phase_)) return true;
        }
        return false;
    };
    add("", {{"cycle", static_cast<long long>(cycle_)},
             {"step", phase_},
             {"sample", static_cast<long long>(sample_)},
             {"DIR latch", dirLatch_},
             {"ESA latch", esaLatch_},
             {"PMON latch", pmonLatch_},
             {"NON latch", nonLatch_},
             {"EON latch", eonLatch_},
             {"FLG latch", echoFlagsLatch_},
             {"KON latch", keyOnLatch_},
             {"KOFF latch", keyOffLatch_},
             {"ENDX latch", latchInUse(Stage::Right, Stage::EnvxLatch) ? endxLatch_ : -1},
             {"OUTX latch", latchInUse(Stage::OutxLatch, Stage::Outx) ? outxLatch_ : -1},
             {"ENVX latch", latchInUse(Stage::EnvxLatch, Stage::Envx) ? envxLatch_ : -1},
             {"new KON", newKeyOn_},
             {"poll sample", pollSample_},
             {"rate counter", counter_},
             {"noise", noise_},
             {"echo history position", historyPos_},
             {"echo offset", echoOffset_},
             {"echo length", echoLength_},
             {"echo address", echoAddress_},
             {"finished left", finishedLeft_}});
    for (std::size_t i = 0; i < echoHistory_.size(); ++i) {
        add("echo history " + std::to_string(i),
            {{" left", echoHistory_[i][0]}, {" right", echoHistory_[i][1]}});
    }
    for (std::size_t c = 0; c < 2; ++c) {
        add(c == 0 ? "left " : "right ", {{"echo input", echoIn_[c]},
                                          {"echo output", echoOut_[c]},
                                          {"main output", mainOut_[c]}});
    }
    return fields;
}

}  // namespace corvalen::spcplay::apu
