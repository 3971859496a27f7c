#include "audio_output.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "player_error.hpp"
#include "sdl_library.hpp"

namespace corvalen::spcplay {
namespace {

// How much is rendered ahead: four device buffers and at least half a second, so that the
// renderer, topping the ring up four times per ring, may be kept off the processor for a
// third of a second or more before the device could run dry.
std::size_t aheadFramesFor(const SampleFormat& format, int bufferFrames) {
    return std::max(std::size_t(bufferFrames) * 4, std::size_t(format.sampleRate) / 2);
}

std::chrono::milliseconds refillPeriodFor(const SampleFormat& format, std::size_t aheadFrames) {
    return std::chrono::milliseconds(aheadFrames * 1000 / std::size_t(format.sampleRate) / 4);
}

// A music player's renderer asks for the raised priority that desktops grant one without
// special rights (a lower nice value through the desktop's realtime service on Linux, a
// higher thread priority on Windows). Where it is refused, the ring's margin still holds.
void raiseRendererPriority() {
    try {
        sdl().SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    } catch (const PlayerError&) {
        // No SDL: opening the device says so on the player's own thread.
    }
}

}  // namespace

AudioOutput::AudioOutput(SoundEngine& engine, const SampleFormat& format, int bufferFrames)
    : format_(format),
      stereo_(std::size_t(bufferFrames) * 2),
      ahead_(engine, aheadFramesFor(format, bufferFrames),
             refillPeriodFor(format, aheadFramesFor(format, bufferFrames)), raiseRendererPriority) {
    // SDL asks for this before its first start, and the sound now starts before the window.
    sdl().SetMainReady();
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw PlayerError(std::string("no sound output: ") + sdl().GetError());
    SDL_AudioSpec wanted{};
    wanted.freq = format.sampleRate;
    wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    wanted.channels = std::uint8_t(format.channels);
    wanted.samples = std::uint16_t(bufferFrames);
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts when the device differs, so the sound is exactly
    // the format that was asked for.
    device_ = sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) {
        std::string reason = sdl().GetError();
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        throw PlayerError("no sound output: no audio device could be opened (" + reason + ")");
    }
    sdl().PauseAudioDevice(device_, 0);
}

void AudioOutput::pause() { sdl().PauseAudioDevice(device_, 1); }

AudioOutput::~AudioOutput() {
    sdl().PauseAudioDevice(device_, 1);
    sdl().CloseAudioDevice(device_);
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int length) {
    auto& out = *static_cast<AudioOutput*>(self);
    const std::size_t frameBytes = out.format_.bytesPerFrame();
    std::size_t frames = std::size_t(length) / frameBytes;
    // SDL may ask for more than one buffer's worth after a device change; go in pieces.
    while (frames > 0) {
        std::size_t piece = std::min(frames, out.stereo_.size() / 2);
        std::span<std::int16_t> stereo(out.stereo_.data(), piece * 2);
        out.ahead_.take(stereo);
        convertSamples(stereo, out.format_, std::span<std::uint8_t>(stream, piece * frameBytes));
        stream += piece * frameBytes;
        frames -= piece;
    }
}

}  // namespace corvalen::spcplay
