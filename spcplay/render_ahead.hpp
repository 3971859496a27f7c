#pragma once

// The song rendered ahead of the sound device on a thread of its own, so that the device's
// callback only copies samples that are already there. The engine runs hundreds of times
// faster than the sound plays, but a callback that renders must get the processor at the
// moment the device runs dry; on a busy machine it sometimes does not, and the sound drops
// out. With a ring holding a good part of a second, the renderer only has to get the
// processor a few times a second, at any moment.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "sound_engine.hpp"

namespace corvalen::spcplay {

class RenderAhead {
  public:
    // Starts rendering `engine`, which must outlive this, until `aheadFrames` frames (rounded
    // up to a power of two) are ready, and tops the ring up every `refillEvery`.
    // `onRendererStart` runs first on the renderer's thread (to ask for its priority).
    RenderAhead(SoundEngine& engine, std::size_t aheadFrames, std::chrono::milliseconds refillEvery,
                std::function<void()> onRendererStart = {});
    // Stops the renderer; take() must no longer be running.
    ~RenderAhead();
    RenderAhead(const RenderAhead&) = delete;
    RenderAhead& operator=(const RenderAhead&) = delete;

    // Fills `stereo` with the song's next frames, exactly as the engine renders them. What the
    // ring lacks (at the very start, or after the renderer was kept off the processor) is
    // rendered here, after the renderer's current piece, so the order never changes and no
    // frame is ever left out or played twice. Called from one thread at a time.
    void take(std::span<std::int16_t> stereo);

    // Ends the renderer's thread; later take() calls render everything themselves.
    void stop();

    std::size_t capacityFrames() const { return capacityFrames_; }

  private:
    void run(const std::function<void()>& onRendererStart);
    void topUp();
    std::size_t copyOut(std::span<std::int16_t> stereo);

    SoundEngine& engine_;
    const std::size_t capacityFrames_;
    const std::chrono::milliseconds refillEvery_;
    std::vector<std::int16_t> ring_;     // stereo frames; frame n is at n % capacityFrames_
    std::vector<std::int16_t> scratch_;  // the renderer's piece before it enters the ring
    // Frames written by the renderer and frames taken out, since the start. Only the renderer
    // advances `written_` and only take() advances `taken_`.
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> taken_{0};
    // Held while the engine renders, so that the renderer and take() never render at once.
    std::mutex engineMutex_;
    // Set while take() waits for the engine: the renderer then lets it have the engine before
    // its next piece. A mutex is not fair, and a renderer that takes it again at once could
    // keep the device's callback (and with it a Stop, which waits for the callback) waiting
    // until the whole ring is full.
    std::atomic<bool> takerWaiting_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvalen::spcplay
