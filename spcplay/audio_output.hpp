#pragma once

// Live sound through SDL: the device opened in exactly the chosen format, fed on SDL's audio
// thread from a ring that a renderer of its own keeps well ahead of it.

#include <cstdint>
#include <vector>

#include "render_ahead.hpp"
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
    // Silences the device at once without waiting for anything, not even the renderer (which
    // may be asking the system for its priority): this is how a Stop ends the sound.
    void pause();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

  private:
    static void fill(void* self, std::uint8_t* stream, int length);

    SampleFormat format_;
    std::vector<std::int16_t> stereo_;
    // Destroyed after the device is closed: the callback takes from it to the last.
    RenderAhead ahead_;
    std::uint32_t device_ = 0;
};

}  // namespace corvalen::spcplay
