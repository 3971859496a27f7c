// The player's engine against libgme's, both at the chip's 32000 Hz: on the test songs the two
// must sound alike. libgme plays louder than the chip (it scales its output) and may start a
// few samples apart, so its output is compared after finding that lag and that gain.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_engine.hpp"
#include "sound_file.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

constexpr int kRate = 32000;
constexpr std::size_t kSeconds = 4;
constexpr int kLargestLag = 8;  // frames either way
constexpr double kClipped = 32000;
constexpr double kMarginDb = 6;
// libgme's output over the chip's own, measured on the one-voice tone.
constexpr double kLibgmeGain = 1.3984;

std::vector<std::int16_t> render(SoundEngine& engine, const std::vector<std::uint8_t>& spcFile) {
    engine.load(loadSoundData(spcFile, "song.spc").image);
    std::vector<std::int16_t> stereo(kSeconds * kRate * 2);
    for (std::size_t at = 0; at < stereo.size(); at += 2048)
        engine.render(std::span(stereo.data() + at, 2048));
    return stereo;
}

struct Match {
    int lag = 0;       // libgme's frame i + lag pairs with our frame i
    double gain = 0;   // libgme's level over ours, by least squares
    double snrDb = 0;  // libgme's power over the power of what the gain leaves unexplained
};

// Pairs our frames with libgme's `lag` frames later. Samples where either side is at full
// scale are left out: there libgme's gain has clipped what ours still holds.
Match compareAt(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& theirs,
                int lag) {
    double cross = 0, ourPower = 0, theirPower = 0;
    const std::size_t frames = ours.size() / 2 - 2 * kLargestLag;
    for (std::size_t i = 2 * kLargestLag; i < 2 * (kLargestLag + frames); ++i) {
        const double o = ours[i];
        const double t = theirs[std::size_t(std::ptrdiff_t(i) + 2 * lag)];
        if (std::abs(t) >= kClipped || std::abs(o) >= kClipped / kLibgmeGain) continue;
        cross += o * t;
        ourPower += o * o;
        theirPower += t * t;
    }
    Match m;
    m.lag = lag;
    m.gain = cross / ourPower;
    const double residual = theirPower - m.gain * cross;
    m.snrDb = 10 * std::log10(theirPower / std::max(residual, 1e-9));
    return m;
}

// The lag with the strongest correlation, over a small window.
Match bestMatch(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& theirs) {
    Match best = compareAt(ours, theirs, 0);
    for (int lag = -kLargestLag; lag <= kLargestLag; ++lag) {
        Match m = compareAt(ours, theirs, lag);
        if (m.snrDb > best.snrDb) best = m;
    }
    return best;
}

// Each song must come within 6 dB of the SNR it measured when these figures were set. Where the
// chip's own output stays below full scale, libgme is our output times its gain up to the last bits
// of its rounding. Where the chip clips the two part: the chip saturates the voices' sums (the
// main one and the echo one) at 16 bits after each voice, libgme adds the voices in full and
// saturates later, so where voices of opposite sign or the echo pull a saturated sum back down
// ours is lower. Eight voices in phase differ in the main sum only; the driver's voices drift out
// of phase and both sums differ, which is most of its gap (each voice saturated as libgme does
// it, ours measured 50.6 dB). What is left in the quiet driver lies on libgme's side: on these
// songs our output is sample for sample that of a per-clock model of the unit (exactness_test.cpp
// checks songs that way).
struct OracleCase {
    const char* name;
    fixtures::ToneSong song;
    double measuredSnrDb;
    bool belowFullScale;  // whether the gain is checked
};

TEST(Oracle, OurEngineSoundsAsLibgmeDoes) {
    const OracleCase cases[] = {
        {"one voice", {}, 78.4, true},
        {"eight quiet voices with echo", {.voices = 8, .echo = true, .volume = 0x08}, 58.6, true},
        {"eight full voices with echo, clipping", {.voices = 8, .echo = true}, 32.5, false},
        {"a driver program, pitch modulation and noise",
         {.voices = 8, .echo = true, .driver = true},
         16.8,
         false},
        {"the same driver, quiet",
         {.voices = 8, .echo = true, .driver = true, .driverVolumeMask = 0x07, .volume = 0x08},
         54.5,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = fixtures::makeToneSpc(c.song);
        auto ours = makeApuEngine(kRate);
        auto theirs = makeGmeEngine(kRate);
        const Match m = bestMatch(render(*ours, file), render(*theirs, file));
        EXPECT_GE(m.snrDb, c.measuredSnrDb - kMarginDb) << "lag " << m.lag << ", gain " << m.gain;
        if (c.belowFullScale) {
            EXPECT_NEAR(m.gain, kLibgmeGain, 0.001) << "lag " << m.lag;
        }
        // libgme starts 3 frames later than the chip's own samples on every song.
        EXPECT_EQ(m.lag, 3);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
