// The music songs wait for their ticks in the loop shapes of real sound drivers (for the
// benchmark and the checks), and each shape must still play the song: the same notes at the
// same times, only a few cycles apart. A wrong branch in a hand-assembled loop shows here as a
// song that is silent, stuck on one tick, or running at another tempo. (Notes a few cycles
// apart can meet another voice's wave at another phase, so a quarter second may sound up to
// about a tenth louder or softer; over the six seconds it evens out.)

#include "music_song.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound_engine.hpp"
#include "sound_file.hpp"

namespace corvalen::spcplay {
namespace {

constexpr int kRate = 32000;
constexpr std::size_t kWindowFrames = kRate / 4;
constexpr std::size_t kWindows = 24;  // six seconds: three rows of notes a second

// The song's loudness in each quarter second.
std::vector<double> loudness(const std::vector<std::uint8_t>& spcFile) {
    const auto engine = makeApuEngine(kRate);
    engine->load(loadSoundData(spcFile, "song.spc").image);
    std::vector<std::int16_t> stereo(kWindowFrames * 2);
    std::vector<double> levels;
    for (std::size_t window = 0; window < kWindows; ++window) {
        engine->render(stereo);
        double sum = 0;
        for (const std::int16_t sample : stereo) sum += double(sample) * sample;
        levels.push_back(std::sqrt(sum / double(stereo.size())));
    }
    return levels;
}

// The same song, a few cycles apart: each quarter second within a fifth, the whole within 3 %.
void expectSameLoudness(const std::vector<double>& levels, const std::vector<double>& expected) {
    double total = 0;
    double expectedTotal = 0;
    for (std::size_t window = 0; window < kWindows; ++window) {
        SCOPED_TRACE(window);
        EXPECT_NEAR(levels[window], expected[window], 0.2 * expected[window] + 20);
        total += levels[window];
        expectedTotal += expected[window];
    }
    EXPECT_NEAR(total, expectedTotal, 0.03 * expectedTotal);
}

TEST(MusicSong, EveryWaitForTheTickPlaysTheSameSong) {
    using fixtures::FirstInstrument;
    using fixtures::TickWait;
    for (const auto first : {FirstInstrument::Loops, FirstInstrument::PlaysOnceLoopAtFFFF,
                             FirstInstrument::PlaysOnceThenHeldAtFFFF}) {
        SCOPED_TRACE(static_cast<int>(first));
        const std::vector<double> expected =
            loudness(fixtures::makeMusicSpc(1, TickWait::CounterNotZero, first));
        ASSERT_GT(expected[8], 100.0) << "the song itself plays nothing";
        for (const auto wait : {TickWait::CounterBitTest, TickWait::CountsAddedUp,
                                TickWait::CountsAddedUpInCalls, TickWait::PortsPolled}) {
            SCOPED_TRACE(static_cast<int>(wait));
            expectSameLoudness(loudness(fixtures::makeMusicSpc(1, wait, first)), expected);
        }
    }
}

TEST(MusicSong, AFirstInstrumentPlayedOnceSoundsShorter) {
    // The notes on the first instrument stop after one pass through its 128 samples; the
    // song keeps its other notes, so it is softer but not silent.
    const std::vector<double> looping = loudness(fixtures::makeMusicSpc(1));
    const std::vector<double> once = loudness(fixtures::makeMusicSpc(
        1, fixtures::TickWait::CounterNotZero, fixtures::FirstInstrument::PlaysOnceLoopAtFFFF));
    double loopingTotal = 0;
    double onceTotal = 0;
    for (std::size_t window = 0; window < kWindows; ++window) {
        loopingTotal += looping[window];
        onceTotal += once[window];
    }
    EXPECT_LT(onceTotal, 0.95 * loopingTotal);
    EXPECT_GT(onceTotal, 0.2 * loopingTotal);
}

}  // namespace
}  // namespace corvalen::spcplay
