#include "sample_format.hpp"

#include <cstring>

namespace corvalen::spcplay {
namespace {

// The mean of both channels, rounded towards minus infinity so that it is one shift.
std::int16_t mono(std::int16_t left, std::int16_t right) {
    return std::int16_t((int(left) + int(right)) >> 1);
}

// The top eight bits, moved so that silence is 128 as unsigned 8-bit sound wants.
std::uint8_t eightBit(std::int16_t sample) { return std::uint8_t((sample >> 8) + 128); }

}  // namespace

void convertSamples(std::span<const std::int16_t> stereo, const SampleFormat& format,
                    std::span<std::uint8_t> out) {
    const std::size_t frames = stereo.size() / 2;
    std::uint8_t* to = out.data();
    if (format.channels == 2 && format.bitsPerSample == 16) {
        // The chip's own form: the samples as they are, in one copy.
        std::memcpy(to, stereo.data(), frames * 4);
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t left = stereo[2 * i], right = stereo[2 * i + 1];
        std::int16_t samples[2] = {left, right};
        int count = 2;
        if (format.channels == 1) {
            samples[0] = mono(left, right);
            count = 1;
        }
        for (int c = 0; c < count; ++c) {
            if (format.bitsPerSample == 8) {
                *to++ = eightBit(samples[c]);
            } else {
                std::memcpy(to, &samples[c], 2);
                to += 2;
            }
        }
    }
}

int bufferFramesFor(int sampleRate, bool largeBuffer) {
    // A music player's buffer, not a game's: measured on a private PulseAudio server with both
    // cores kept busy (bench/spcplay/gap_bench.cpp), 23 ms buffers dropped out 3 to 22 times a
    // minute and 93 ms ones never. Its cost is latency no one hears: the sound starts that much
    // later, and Stop ends the player at once whatever the buffer holds.
    int frames = 64;
    while (frames < sampleRate / 12) frames *= 2;
    return largeBuffer ? frames * 4 : frames;
}

}  // namespace corvalen::spcplay
