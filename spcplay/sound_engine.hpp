#pragma once

// The emulation behind a small interface of our own, so that another engine can take the
// place of the current one without touching loading, output or the command line.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace corvalen::spcplay {

class SoundEngine {
  public:
    virtual ~SoundEngine() = default;

    // Starts the song held in a complete SPC image. Throws PlayerError with the engine's text.
    virtual void load(std::span<const std::uint8_t> spcImage) = 0;

    // Fills `stereo` (left, right, left, ...) with the next samples; never runs out.
    virtual void render(std::span<std::int16_t> stereo) = 0;

    // Plays every note at one held level instead of its ADSR/GAIN envelope.
    virtual void disableEnvelopes() = 0;
};

// The player's engine: the emulated sound unit, its 32000 Hz samples unchanged at that rate
// and resampled at any other.
std::unique_ptr<SoundEngine> makeApuEngine(int sampleRate);

// libgme's SPC emulation at `sampleRate`: the reference the tests and benchmarks compare with.
std::unique_ptr<SoundEngine> makeGmeEngine(int sampleRate);

}  // namespace corvalen::spcplay
