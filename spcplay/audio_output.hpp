#pragma once

// Live sound through SDL: the device opened in exactly the chosen format, fed from the
// engine on SDL's audio thread so that every buffer is filled in full, in time.

#include <cstdint>
#include <vector>

#include "sample_format.hpp"
#include "sound_engine.hpp"

namespace corvalen::spcplay {

class AudioOutput {
  public:
    // Opens the sound device and starts playing from `engine`, which must outlive this.
    // Throws PlayerError when no device can be opened.
    AudioOutput(SoundEngine& engine, const SampleFormat& format, int bufferFrames);
    // Stops the sound before the engine may be touched or freed.
    ~AudioOutput();
    // Stops calling the engine at once; the device goes on playing silence.
    void pause();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

  private:
    static void fill(void* self, std::uint8_t* stream, int length);

    SoundEngine& engine_;
    SampleFormat format_;
    std::vector<std::int16_t> stereo_;
    std::uint32_t device_ = 0;
};

}  // namespace corvalen::spcplay
