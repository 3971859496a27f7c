#pragma once

// Reading back the player's WAV files and measuring what they hold.

#include <cstdint>
#include <string>
#include <vector>

namespace corvalen::spcplay::testing {

struct WavContent {
    int format = 0;  // 1: PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int byteRate = 0;
    int blockAlign = 0;
    std::vector<std::uint8_t> data;  // the raw sample bytes

    std::size_t frames() const { return blockAlign ? data.size() / std::size_t(blockAlign) : 0; }
    // Channel `channel` of every frame, as signed 16-bit values (8-bit samples scaled up).
    std::vector<int> channel(int channel) const;
};

// Reads a 44-byte-header PCM WAV file; throws std::runtime_error when it is not one.
WavContent readWav(const std::string& path);

// The frequency of a steady tone, from the upward zero crossings between the first and
// the last one (with the crossing point interpolated).
double toneFrequency(const std::vector<int>& samples, int sampleRate);

// Root mean square of the samples.
double rms(const std::vector<int>& samples);

}  // namespace corvalen::spcplay::testing
