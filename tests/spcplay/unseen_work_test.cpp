// The unit's fast paths against its reference. The DSP runs whole samples voice by voice
// (runSample()), several samples each voice through all of them (dsp_sample_run.cpp), lets idle
// voices rest until something could observe them (dsp_resting.cpp), runs on past the CPU's
// writes to RAM it does not read (dsp_cpu_writes.cpp), keeps register writes for a sample's
// start (dsp_register_writes.cpp) and reads directory entries when they are used; the CPU takes
// the rounds of loops that only wait many at once. Switched off, every sample runs step by step
// through the one per-step path and every CPU instruction runs. The two must agree sample for
// sample, with envelopes heard or held, and so must the whole state of the unit, the put-off
// work brought up to date, at every check along the way.
//
// The seeded songs make idle voices meet all that wakes them: ENDX read and written, OUTX and
// ENVX written, their pitch, SRCN, ADSR1 and KON written, FLG, DIR and the echo registers
// changed, and their samples and the echo buffer rewritten while they rest; and their programs
// write their own variables between all of that. The music songs wait on timers, and the
// hand-made ones play every voice with echo, under a driver that spins between its ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apu/apu.hpp"
#include "music_song.hpp"
#include "random_song.hpp"
#include "sound_file.hpp"
#include "spc_apu_state.hpp"
#include "spc_layout.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

struct Song {
    std::string name;
    std::vector<std::uint8_t> file;
    std::size_t seconds;
};

// The state is compared this often (in frames), and at the end.
constexpr std::size_t kCheckEvery = 16000;

// Where the two runs of `song` first differ, in words; empty where they agree.
std::string firstDifference(const Song& song, bool envelopesHeard) {
    const std::vector<std::uint8_t> image = loadSoundData(song.file, "song.spc").image;
    auto fast = std::make_unique<apu::Apu>();
    auto reference = std::make_unique<apu::Apu>();
    for (apu::Apu* unit : {fast.get(), reference.get()}) {
        unit->load(apuStateOf(image));
        unit->setEnvelopesHeard(envelopesHeard);
    }
    reference->setPutsOffUnseenWork(false);
    const std::size_t frames = 32000 * song.seconds;
    std::vector<std::int16_t> fastOut(2 * frames);
    std::vector<std::int16_t> referenceOut(2 * frames);
    // Odd-sized pieces, so that samples are split at many places as well.
    constexpr std::size_t kPiece = 333;
    std::size_t nextCheck = kCheckEvery;
    for (std::size_t at = 0; at < frames;) {
        const std::size_t piece = std::min(kPiece, frames - at);
        fast->render(std::span(fastOut).subspan(2 * at, 2 * piece));
        reference->render(std::span(referenceOut).subspan(2 * at, 2 * piece));
        for (std::size_t i = 2 * at; i < 2 * (at + piece); ++i) {
            if (fastOut[i] != referenceOut[i]) {
                return "frame " + std::to_string(i / 2) + (i % 2 == 0 ? " left: " : " right: ") +
                       std::to_string(fastOut[i]) + " against " + std::to_string(referenceOut[i]);
            }
        }
        at += piece;
        if (at < nextCheck && at < frames) continue;
        nextCheck += kCheckEvery;
        const std::string when = "after frame " + std::to_string(at) + ", ";
        const std::uint64_t cycle = std::max(fast->cpuCycle(), reference->cpuCycle());
        fast->runCpuTo(cycle);
        reference->runCpuTo(cycle);
        if (fast->cpuCycle() != reference->cpuCycle()) {
            return when + "the CPU at cycle " + std::to_string(fast->cpuCycle()) + " against " +
                   std::to_string(reference->cpuCycle());
        }
        const apu::ApuCheckedState a = fast->checkedState();
        const apu::ApuCheckedState b = reference->checkedState();
        if (!(a.cpu == b.cpu)) return when + "the CPU's registers";
        if (a.outputPorts != b.outputPorts) return when + "the output ports";
        for (std::size_t i = 0; i < a.ram.size(); ++i) {
            if (a.ram[i] != b.ram[i]) return when + "RAM at " + std::to_string(i);
        }
        for (std::size_t i = 0; i < a.dsp.size(); ++i) {
            if (a.dsp[i].value != b.dsp[i].value) {
                return when + "the DSP's " + a.dsp[i].name + ": " + std::to_string(a.dsp[i].value) +
                       " against " + std::to_string(b.dsp[i].value);
            }
        }
    }
    return {};
}

// Eight voices on one looped block, with the echo buffer moved onto the block's first four bytes:
// the echo unit rewrites its header and first data bytes every sample, and the voices play what
// it wrote, so each sample's reads must come after the previous sample's echo write.
std::vector<std::uint8_t> tonesOverTheirOwnEcho() {
    std::vector<std::uint8_t> song = fixtures::makeToneSpc({.voices = 8, .echo = true});
    song[spc_layout::kDsp + 0x6D] = 0x04;  // ESA: the block's page
    song[spc_layout::kDsp + 0x7D] = 0x00;  // EDL: a buffer of one entry
    return song;
}

// The seeded songs and the exactness songs, each long enough to pass through its changes.
std::vector<Song> songs() {
    std::vector<Song> all;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        all.push_back(
            {"seeded random song " + std::to_string(seed), fixtures::makeRandomSpc(seed), 4});
    }
    // Voices that stand still at pitch 0 and rest so, directory entries rewritten under the
    // voices that read them, and registers read back after two kept writes.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        all.push_back(
            {"seeded random song with extras " + std::to_string(seed),
             fixtures::makeRandomSpc(
                 seed, {.stillVoices = true, .rewritesDirectory = true, .rereadsWrites = true}),
             4});
    }
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        all.push_back({"seeded music " + std::to_string(seed), fixtures::makeMusicSpc(seed), 6});
    }
    // Drivers' own waits, two of which read DSP registers between ticks (GAIN, ENDX).
    for (const auto wait : {fixtures::TickWait::CounterBitTest, fixtures::TickWait::CountsAddedUp,
                            fixtures::TickWait::PortsPolled}) {
        all.push_back({"music waiting as a driver waits", fixtures::makeMusicSpc(1, wait), 4});
    }
    // A voice reading on from $FFFF round to the bottom of RAM, while the program writes there.
    all.push_back({"music with a sample played once",
                   fixtures::makeMusicSpc(1, fixtures::TickWait::CountsAddedUp,
                                          fixtures::FirstInstrument::PlaysOnceLoopAtFFFF),
                   4});
    all.push_back({"one voice", fixtures::makeToneSpc({}), 4});
    all.push_back(
        {"eight voices with echo", fixtures::makeToneSpc({.voices = 8, .echo = true}), 3});
    all.push_back(
        {"the driver", fixtures::makeToneSpc({.voices = 8, .echo = true, .driver = true}), 3});
    all.push_back(
        {"the driver, quiet",
         fixtures::makeToneSpc(
             {.voices = 8, .echo = true, .driver = true, .driverVolumeMask = 0x07, .volume = 0x08}),
         3});
    all.push_back({"voices playing the echo buffer", tonesOverTheirOwnEcho(), 3});
    return all;
}

class FastPaths : public testing::TestWithParam<bool> {};

TEST_P(FastPaths, EverySongAndStateAsTheReferenceHasThemSampleForSample) {
    const bool envelopesHeard = GetParam();
    for (const Song& song : songs()) {
        SCOPED_TRACE(song.name);
        EXPECT_EQ(firstDifference(song, envelopesHeard), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Envelopes, FastPaths, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Heard" : "Held";
                         });

}  // namespace
}  // namespace corvalen::spcplay
