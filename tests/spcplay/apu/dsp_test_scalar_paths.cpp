// The DSP's plain C++ paths against its SSE2 ones. A build for a processor without SSE2 plays
// through the plain ones alone, so they must give the same results, value for value, on the
// values the chip can meet and at their extremes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "apu/dsp_echo_block.hpp"
#include "apu/dsp_echo_filter.hpp"
#include "apu/dsp_interpolation.hpp"
#include "apu/dsp_mix_shares.hpp"

namespace corvalen::spcplay::apu {
namespace {

#if defined(__SSE2__)

// Decoded samples and echo entries keep 15 bits; the extremes and the values near 0 come
// first, then random ones.
std::int16_t sampleValue(std::mt19937& dice, int i) {
    constexpr std::array<std::int16_t, 6> kEdges = {-0x4000, 0x3FFF, -1, 0, 1, -0x3FFF};
    if (i < static_cast<int>(kEdges.size())) return kEdges[static_cast<std::size_t>(i)];
    return static_cast<std::int16_t>(static_cast<int>(dice() % 0x8000) - 0x4000);
}

TEST(ScalarPaths, InterpolationGivesWhatTheSse2OneGivesForEveryRow) {
    std::mt19937 dice(7);
    for (int round = 0; round < 400; ++round) {
        // Rounds 0-5 put one edge value in all four places; the others mix edges and random
        // values.
        std::array<std::int16_t, 4> samples{};
        for (auto& sample : samples) {
            sample = sampleValue(dice, round < 6 ? round : static_cast<int>(dice() % 12));
        }
        for (int row = 0; row < 256; ++row) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", row " << row);
            ASSERT_EQ(voice_work::interpolateAtScalar(samples.data(), row),
                      voice_work::interpolateAtSse2(samples.data(), row));
        }
    }
}

TEST(ScalarPaths, EchoFilterGivesWhatTheSse2OneGivesSampleAfterSample) {
    std::mt19937 dice(11);
    // Coefficients at their extremes and at random.
    const std::array<std::array<int, 8>, 3> firs = {{
        {-128, -128, -128, -128, -128, -128, -128, -128},
        {127, 127, 127, 127, 127, 127, 127, 127},
        {0x7F, 0, 0, 0, 0, 0, 0, 0},
    }};
    for (int round = 0; round < 40; ++round) {
        std::array<int, 8> fir{};
        for (std::size_t tap = 0; tap < 8; ++tap) {
            fir[tap] = round < 3 ? firs[static_cast<std::size_t>(round)][tap]
                                 : static_cast<int>(dice() % 256) - 128;
        }
        std::array<echo_filter::Entry, 8> start{};
        for (auto& entry : start) entry = {sampleValue(dice, 99), sampleValue(dice, 99)};
        echo_filter::ScalarWindow scalarWindow(start.data());
        echo_filter::Sse2Window sse2Window(start.data());
        const echo_filter::ScalarTaps scalarTaps(fir);
        const echo_filter::Sse2Taps sse2Taps(fir);
        for (int sample = 0; sample < 64; ++sample) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", sample " << sample);
            const int left = sampleValue(dice, sample);
            const int right = sampleValue(dice, (sample + 3) % 64);
            scalarWindow.push(left, right);
            sse2Window.push(left, right);
            ASSERT_EQ(scalarTaps.sums(scalarWindow), sse2Taps.sums(sse2Window));
        }
        std::array<echo_filter::Entry, 8> scalarEntries{};
        std::array<echo_filter::Entry, 8> sse2Entries{};
        scalarWindow.storeTo(scalarEntries.data());
        sse2Window.storeTo(sse2Entries.data());
        EXPECT_EQ(scalarEntries, sse2Entries);
    }
}

TEST(ScalarPaths, EchoBlockGivesWhatTheSse2OneGivesAtEveryBlockLength) {
    std::mt19937 dice(17);
    // The first rounds put every coefficient at an extreme (the filter's sum then wraps and
    // saturates most), the others at random; the volumes likewise.
    static constexpr std::array<int, 4> kExtremes = {-128, 127, -128, 0x7F};
    const auto level = [&dice](int round, std::size_t i) {
        return round < 4 ? kExtremes[static_cast<std::size_t>(round) ^ (i & 1)]
                         : static_cast<int>(dice() % 256) - 128;
    };
    for (int round = 0; round < 24; ++round) {
        std::array<int, 8> fir{};
        for (std::size_t tap = 0; tap < 8; ++tap) fir[tap] = level(round, tap);
        const int master = level(round, 0);
        const int echoVolume = level(round, 1);
        const int feedback = level(round, 2);
        for (std::size_t count = 0; count <= 40; ++count) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " samples");
            std::array<std::int16_t, 47> entries{};
            for (std::size_t i = 0; i < count + 7; ++i) {
                entries[i] = sampleValue(dice, static_cast<int>((i + count) % 50));
            }
            // The voices' sums saturate at 16 bits; the edges now and then.
            std::array<std::int16_t, 40> main{};
            std::array<std::int16_t, 40> echoed{};
            for (std::size_t i = 0; i < count; ++i) {
                main[i] = static_cast<std::int16_t>(i % 6 == 0 ? 0x7FFF : dice());
                echoed[i] = static_cast<std::int16_t>(i % 5 == 0 ? -0x8000 : dice());
            }
            std::array<std::int16_t, 40> scalarFiltered{};
            std::array<std::int16_t, 40> sse2Filtered{};
            echo_block::filterScalar(entries.data(), fir, scalarFiltered.data(), count);
            echo_block::filterSse2(entries.data(), fir, sse2Filtered.data(), count);
            ASSERT_EQ(scalarFiltered, sse2Filtered);
            std::array<std::int16_t, 40> scalarHeard{};
            std::array<std::int16_t, 40> scalarWritten{};
            std::array<std::int16_t, 40> sse2Heard{};
            std::array<std::int16_t, 40> sse2Written{};
            echo_block::outputScalar(main.data(), echoed.data(), scalarFiltered.data(), master,
                                     echoVolume, feedback, scalarHeard.data(), scalarWritten.data(),
                                     count);
            echo_block::outputSse2(main.data(), echoed.data(), scalarFiltered.data(), master,
                                   echoVolume, feedback, sse2Heard.data(), sse2Written.data(),
                                   count);
            ASSERT_EQ(scalarHeard, sse2Heard);
            ASSERT_EQ(scalarWritten, sse2Written);
        }
    }
}

TEST(ScalarPaths, MixingSharesGivesWhatTheSse2OneGivesAtEveryRunLength) {
    std::mt19937 dice(13);
    // A voice is heard at a 15-bit sample times its level (below 1) or the held one, so within
    // these, at a volume of -128 to 127: each share fits in 16 bits; the sums saturate.
    constexpr int kLoudest = (0x3FFF * 0x7FF) >> 11;
    constexpr int kLoudestNegative = (-0x4000 * 0x7FF) >> 11;
    const auto heardValue = [&dice](std::size_t i) {
        if (i % 5 == 0) return static_cast<std::int16_t>(i % 2 == 0 ? kLoudest : kLoudestNegative);
        return static_cast<std::int16_t>(int(dice() % (kLoudest - kLoudestNegative + 1)) +
                                         kLoudestNegative);
    };
    using Lane = std::array<std::int16_t, 40>;
    for (std::size_t count = 0; count <= 40; ++count) {
        // One voice alone, echoed and not, and all eight with every other one echoed: loud
        // voices together saturate the sums, and the order of the additions then shows.
        for (const std::size_t voiceCount : {std::size_t{1}, std::size_t{8}}) {
            for (const bool firstEchoed : {false, true}) {
                SCOPED_TRACE(testing::Message() << count << " samples, " << voiceCount
                                                << " voices, the first echoed " << firstEchoed);
                std::array<Lane, 8> heard{};
                std::array<std::array<Lane, 2>, 8> volumes{};
                std::array<mix_shares::Voice, 8> voices{};
                for (std::size_t k = 0; k < voiceCount; ++k) {
                    for (std::size_t i = 0; i < count; ++i) {
                        heard[k][i] = heardValue(i + k);
                        for (auto& volume : volumes[k]) {
                            volume[i] = static_cast<std::int16_t>(
                                (i + k) % 7 == 0 ? -128 : int(dice() % 256) - 128);
                        }
                    }
                    voices[k] = {.heard = heard[k].data(),
                                 .volumes = {volumes[k][0].data(), volumes[k][1].data()},
                                 .echo = (k % 2 == 0) == firstEchoed};
                }
                std::array<Lane, 4> sums{};
                for (std::size_t i = 0; i < count; ++i) {
                    sums[0][i] = static_cast<std::int16_t>(i % 3 == 0 ? 0x7FF0 : dice());
                    sums[1][i] = static_cast<std::int16_t>(dice());
                    sums[2][i] = static_cast<std::int16_t>(i % 4 == 0 ? -0x7FF0 : dice());
                    sums[3][i] = static_cast<std::int16_t>(dice());
                }
                std::array<Lane, 4> scalarSums = sums;
                const auto pointers = [](std::array<Lane, 4>& lanes) {
                    return mix_shares::Sums{lanes[0].data(), lanes[1].data(), lanes[2].data(),
                                            lanes[3].data()};
                };
                mix_shares::addScalar(pointers(scalarSums), voices.data(), voiceCount, count);
                mix_shares::addSse2(pointers(sums), voices.data(), voiceCount, count);
                EXPECT_EQ(scalarSums, sums);
            }
        }
    }
}

#else

TEST(ScalarPaths, PlayerTakesThePlainPathsWithoutSse2) {
    EXPECT_FALSE(mix_shares::kMixesWithSse2);
    EXPECT_FALSE(voice_work::kInterpolatesWithSse2);
    EXPECT_FALSE(echo_filter::kFiltersWithSse2);
    EXPECT_FALSE(echo_block::kRunsBlocksWithSse2);
}

#endif

}  // namespace
}  // namespace corvalen::spcplay::apu
