// The player renders the same bytes on every system: the Windows build (its compiler, its C
// run time, libsoxr built for it) and the arm64 one (the engine's plain C++ paths where amd64
// takes SSE2) must not sound one sample apart from the amd64 Linux one. The figures below are
// what the amd64 Linux player wrote; the same test runs in every build.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player_process.hpp"
#include "random_song.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "words.hpp"

namespace corvalen::spcplay {
namespace {

// FNV-1a, 64 bits: enough to tell two renders apart, and written out in a line.
std::uint64_t fingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

TEST(RenderMatch, EveryFormatIsTheSameBytesAsOnLinux) {
    corvalen::testing::TempFolder folder;
    fixtures::writeFile(folder / "tone.spc", fixtures::makeToneSpc());
    fixtures::writeFile(folder / "busy.spc", fixtures::makeToneSpc({.voices = 8, .echo = true}));
    fixtures::writeFile(folder / "random.spc", fixtures::makeRandomSpc(2));
    const struct {
        std::string song;
        std::string options;
        std::uint64_t expected;
    } cases[] = {
        {"tone.spc", "", 0xe46a8af3c1d93ab2u},            // the chip's own samples, mono
        {"tone.spc", "-z -r 3", 0x493f2a9126b7b85eu},     // resampled up, stereo
        {"busy.spc", "-8 -r 0", 0x89dbd28e6f741814u},     // resampled down, 8-bit
        {"busy.spc", "-x -z -r 2", 0xe9b772e419d9d7d5u},  // envelopes off
        {"random.spc", "-z", 0xb467406a50b90212u},  // a song that drives the CPU and DSP every way
        {"random.spc", "-q -r 1", 0xb38499f7330bd830u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song + " " + c.options);
        std::vector<std::string> arguments = {"--wav", "out.wav", "--seconds", "3"};
        for (const std::string& word : corvalen::testing::splitOnBlanks(c.options))
            arguments.push_back(word);
        arguments.push_back(c.song);
        const testing::RunResult run = testing::runPlayer(arguments, folder.path());
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(fingerprint(corvalen::testing::readFile(folder / "out.wav")), c.expected);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
