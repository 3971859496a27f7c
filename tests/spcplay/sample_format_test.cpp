// The conversion to the chosen output format at the edges of the 16-bit range, where an
// overflow in the mean or the 8-bit shift would show.

#include "sample_format.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace corvalen::spcplay {
namespace {

TEST(SampleFormat, ConvertsAtTheEdgesOfTheRange) {
    const std::vector<std::int16_t> stereo = {-32768, -32767, 32767, 32767, 0, -1, 256, -256};
    std::vector<std::uint8_t> out(8);
    convertSamples(stereo, {32000, 1, 8}, std::span(out.data(), 4));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4),
              (std::vector<std::uint8_t>{0, 255, 127, 128}));

    convertSamples(stereo, {32000, 2, 8}, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 255, 255, 128, 127, 129, 127}));

    std::vector<std::int16_t> mono(4);
    convertSamples(stereo, {32000, 1, 16},
                   std::span(reinterpret_cast<std::uint8_t*>(mono.data()), 8));
    EXPECT_EQ(mono, (std::vector<std::int16_t>{-32768, 32767, -1, 0}));

    std::vector<std::int16_t> same(stereo.size());
    convertSamples(stereo, {32000, 2, 16},
                   std::span(reinterpret_cast<std::uint8_t*>(same.data()), same.size() * 2));
    EXPECT_EQ(same, stereo);
}

}  // namespace
}  // namespace corvalen::spcplay
