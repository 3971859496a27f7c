#pragma once

// The output format the user chose, and the conversion from the engine's 16-bit stereo
// samples to it. Shared by live playback and WAV files, so both carry the same sound.

#include <cstddef>
#include <cstdint>
#include <span>

#include "apu/chip_rate.hpp"

namespace corvalen::spcplay {

struct SampleFormat {
    int sampleRate = apu::kChipSampleRate;
    int channels = 1;        // 1: the average of left and right; 2: both
    int bitsPerSample = 16;  // 16: signed; 8: unsigned, centred on 128

    std::size_t bytesPerFrame() const {
        return std::size_t(channels) * std::size_t(bitsPerSample / 8);
    }
};

// Converts `stereo` (left, right, ...) into `out`, which holds exactly
// stereo.size() / 2 frames of `format`. 16-bit samples are written in host byte order.
void convertSamples(std::span<const std::int16_t> stereo, const SampleFormat& format,
                    std::span<std::uint8_t> out);

// Frames per sound device buffer: 83 to 128 ms of sound (a power of two), or four times that
// with a large buffer (-q), for a machine busier still.
int bufferFramesFor(int sampleRate, bool largeBuffer);

}  // namespace corvalen::spcplay
