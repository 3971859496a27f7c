// The engines as live playback uses them: they must go on sounding past the length in the
// song's tags (libgme would otherwise end the song there) and never run dry.

#include <gtest/gtest.h>

#include <cmath>

#include "sound_engine.hpp"
#include "sound_file.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

double level(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(to - from));
}

using EngineMaker = std::unique_ptr<SoundEngine> (*)(int);

class Engines : public ::testing::TestWithParam<EngineMaker> {};

TEST_P(Engines, KeepPlayingPastTheLengthInTheTags) {
    // Tagged 1 s plus a 100 ms fade; four seconds are rendered.
    SpcSong song =
        loadSoundData(fixtures::makeToneSpc({.lengthSeconds = 1, .fadeMs = 100}), "x.spc");
    auto engine = GetParam()(32000);
    engine->load(song.image);
    std::vector<std::int16_t> stereo(4 * 32000 * 2);
    for (std::size_t at = 0; at < stereo.size(); at += 1024)
        engine->render(std::span(stereo.data() + at, 1024));
    double first = level(stereo, 0, 64000);
    double last = level(stereo, stereo.size() - 64000, stereo.size());
    EXPECT_GT(first, 1000);
    EXPECT_NEAR(last, first, first * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Both, Engines, ::testing::Values(&makeApuEngine, &makeGmeEngine),
                         [](const ::testing::TestParamInfo<EngineMaker>& p) {
                             return p.param == &makeApuEngine ? "own" : "libgme";
                         });

}  // namespace
}  // namespace corvalen::spcplay
