// The player's engine at the chip's 32000 Hz on songs made from a seed (random_song.hpp) and
// on the hand-made test songs, against what an independent per-clock model of the sound unit
// plays for the same files: blargg's snes_spc 0.9.0 built in its most exact mode
// (SPC_MORE_ACCURACY), whose DSP timing was measured on the console. Each hash below is of
// that model's own output (16-bit little endian, left then right), taken from its fifth frame
// on, as it starts four frames of silence later than the chip. The model is not part of this
// build, so the table keeps its verdict: a hash that changes must be checked against the model
// again, never copied from new output.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music_song.hpp"
#include "random_song.hpp"
#include "sound_engine.hpp"
#include "sound_file.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

constexpr std::size_t kFrames = 3 * 32000;

std::uint64_t fnv1a(const std::vector<std::int16_t>& samples) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const std::int16_t sample : samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        for (const std::uint8_t byte : {std::uint8_t(bits & 0xFF), std::uint8_t(bits >> 8)}) {
            hash ^= byte;
            hash *= 0x100000001B3u;
        }
    }
    return hash;
}

// What our engine plays for `spcFile` in the first three seconds, hashed.
std::uint64_t ourHash(const std::vector<std::uint8_t>& spcFile) {
    const auto engine = makeApuEngine(32000);
    engine->load(loadSoundData(spcFile, "song.spc").image);
    std::vector<std::int16_t> stereo(kFrames * 2);
    engine->render(stereo);
    return fnv1a(stereo);
}

struct ModelHash {
    std::uint32_t seed;
    std::uint64_t hash;
};

TEST(Exactness, SongsNeverSeenSoundAsThePerClockModelPlaysThemSampleForSample) {
    const ModelHash cases[] = {
        {1, 0xB17FAFA0B211CDF6},  {2, 0xA29B367C7DE9A2C2},  {3, 0x4AFB283B4E71C4EA},
        {4, 0x696CC7C9D54B84DF},  {5, 0x2EE12F81D49CA19F},  {6, 0x41444E16C06B6877},
        {7, 0x4BB8B917221990A0},  {8, 0xE37C3F81951E3FE3},  {9, 0xF0C81602A4CA328A},
        {10, 0x443FBA714EAC1439}, {11, 0xCD1F4E104C6AA757}, {12, 0xE93914ABDBD149C9},
    };
    for (const ModelHash& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(ourHash(fixtures::makeRandomSpc(c.seed)), c.hash);
    }
}

struct FixtureHash {
    const char* name;
    fixtures::ToneSong song;
    std::uint64_t hash;
};

TEST(Exactness, TheHandMadeSongsSoundAsThePerClockModelPlaysThemToo) {
    const FixtureHash cases[] = {
        {"one voice", {}, 0x8F11864F739760E6},
        {"eight voices with echo", {.voices = 8, .echo = true}, 0x7ED924B8EEF84496},
        {"the driver", {.voices = 8, .echo = true, .driver = true}, 0x9DE9203B05A57C7F},
        {"the driver, quiet",
         {.voices = 8, .echo = true, .driver = true, .driverVolumeMask = 0x07, .volume = 0x08},
         0x843E2DFAE1F3DB63},
    };
    for (const FixtureHash& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ourHash(fixtures::makeToneSpc(c.song)), c.hash);
    }
}

TEST(Exactness, SeededMusicSoundsAsThePerClockModelPlaysIt) {
    // Ordinary music (music_song.hpp): a timer-paced sequencer, six voices, echo.
    const ModelHash cases[] = {
        {1, 0xE99FF99C13CDE88E},
        {2, 0x1DC9B92797C932CF},
        {3, 0x590C2504891FC385},
    };
    for (const ModelHash& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(ourHash(fixtures::makeMusicSpc(c.seed)), c.hash);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
