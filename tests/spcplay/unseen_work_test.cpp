// The DSP puts off work nothing can observe yet: idle voices rest until something could observe
// them (dsp_resting.cpp), the CPU's writes to RAM the DSP does not read let it run on
// (dsp_cpu_writes.cpp), whole samples the CPU does not touch run each voice through several of
// them at once (dsp_sample_run.cpp), and a register write lands at the start of a sample where no
// step between reads the register (dsp_register_writes.cpp), as do the CPU's reads of registers
// the DSP does not change. That must change nothing: every song sounds the same,
// sample for sample, as when every voice runs every step, sample by sample, and the DSP catches
// up before every write. The seeded songs make idle voices meet all that wakes them: ENDX read
// and written, OUTX and ENVX written, their pitch, SRCN, ADSR1 and KON written, FLG, DIR and the
// echo registers changed, and their samples and the echo buffer rewritten while they rest; and
// their programs write their own variables between all of that.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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

std::vector<std::int16_t> render(const std::vector<std::uint8_t>& spcFile, bool putsOff) {
    const std::vector<std::uint8_t> image = loadSoundData(spcFile, "song.spc").image;
    auto apu = std::make_unique<apu::Apu>();
    apu->load(apuStateOf(image));
    apu->setPutsOffUnseenWork(putsOff);
    // Odd-sized pieces, so that samples are split at many places as well.
    std::vector<std::int16_t> stereo(2 * 32000 * 4);
    for (std::size_t at = 0; at < stereo.size();) {
        const std::size_t piece = std::min<std::size_t>(2 * 333, stereo.size() - at);
        apu->render(std::span(stereo).subspan(at, piece));
        at += piece;
    }
    return stereo;
}

// The first frame where the two differ, or -1.
long firstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i / 2);
    }
    return -1;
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

TEST(UnseenWork, SongsSoundTheSameWhenTheDspDoesEverythingAtOnce) {
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> songs;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        songs.emplace_back("seeded random song", fixtures::makeRandomSpc(seed));
    }
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        songs.emplace_back("seeded music", fixtures::makeMusicSpc(seed));
    }
    // Drivers' own waits, two of which read DSP registers between ticks (GAIN, ENDX).
    for (const auto wait : {fixtures::TickWait::CounterBitTest, fixtures::TickWait::CountsAddedUp,
                            fixtures::TickWait::PortsPolled}) {
        songs.emplace_back("music waiting as a driver waits", fixtures::makeMusicSpc(1, wait));
    }
    // A voice reading on from $FFFF round to the bottom of RAM, while the program writes there.
    songs.emplace_back("music with a sample played once",
                       fixtures::makeMusicSpc(1, fixtures::TickWait::CountsAddedUp,
                                              fixtures::FirstInstrument::PlaysOnceLoopAtFFFF));
    songs.emplace_back("the driver",
                       fixtures::makeToneSpc({.voices = 8, .echo = true, .driver = true}));
    songs.emplace_back("voices playing the echo buffer", tonesOverTheirOwnEcho());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << songs[i].first << ", song " << i);
        EXPECT_EQ(firstDifference(render(songs[i].second, true), render(songs[i].second, false)),
                  -1);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
