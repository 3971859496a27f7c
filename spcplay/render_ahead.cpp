#include "render_ahead.hpp"

#include <algorithm>
#include <cstring>

namespace corvalen::spcplay {
namespace {

// The renderer's piece: short enough that take() never waits long for the engine while the
// renderer holds it, long enough that the locking costs nothing beside the rendering.
constexpr std::size_t kPieceFrames = 512;

std::size_t powerOfTwoAtLeast(std::size_t frames) {
    std::size_t size = kPieceFrames;
    while (size < frames) size *= 2;
    return size;
}

}  // namespace

RenderAhead::RenderAhead(SoundEngine& engine, std::size_t aheadFrames,
                         std::chrono::milliseconds refillEvery,
                         std::function<void()> onRendererStart)
    : engine_(engine),
      capacityFrames_(powerOfTwoAtLeast(aheadFrames)),
      refillEvery_(refillEvery),
      ring_(capacityFrames_ * 2),
      scratch_(kPieceFrames * 2) {
    thread_ = std::thread([this, start = std::move(onRendererStart)] { run(start); });
}

RenderAhead::~RenderAhead() { stop(); }

void RenderAhead::stop() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void RenderAhead::run(const std::function<void()>& onRendererStart) {
    if (onRendererStart) onRendererStart();
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        lock.unlock();
        topUp();
        lock.lock();
        wake_.wait_for(lock, refillEvery_, [this] { return stopping_; });
    }
}

void RenderAhead::topUp() {
    for (;;) {
        const std::uint64_t written = written_.load(std::memory_order_relaxed);
        const std::uint64_t held = written - taken_.load(std::memory_order_acquire);
        if (capacityFrames_ - held < kPieceFrames) return;
        {
            std::lock_guard lock(wakeMutex_);
            if (stopping_) return;
        }
        while (takerWaiting_.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard engineLock(engineMutex_);
        engine_.render(scratch_);
        // The ring's size is a multiple of the piece's, so a piece never wraps around.
        const std::size_t at = std::size_t(written % capacityFrames_) * 2;
        std::copy(scratch_.begin(), scratch_.end(), ring_.begin() + std::ptrdiff_t(at));
        written_.store(written + kPieceFrames, std::memory_order_release);
    }
}

std::size_t RenderAhead::copyOut(std::span<std::int16_t> stereo) {
    const std::uint64_t taken = taken_.load(std::memory_order_relaxed);
    const std::uint64_t held = written_.load(std::memory_order_acquire) - taken;
    const std::size_t frames = std::size_t(std::min<std::uint64_t>(held, stereo.size() / 2));
    const std::size_t from = std::size_t(taken % capacityFrames_);
    const std::size_t first = std::min(frames, capacityFrames_ - from);
    std::memcpy(stereo.data(), ring_.data() + from * 2, first * 2 * sizeof(std::int16_t));
    std::memcpy(stereo.data() + first * 2, ring_.data(),
                (frames - first) * 2 * sizeof(std::int16_t));
    taken_.store(taken + frames, std::memory_order_release);
    return frames;
}

void RenderAhead::take(std::span<std::int16_t> stereo) {
    std::size_t done = copyOut(stereo);
    if (done * 2 == stereo.size()) return;
    // The ring ran short. With the engine held, the renderer cannot add a piece behind our
    // back: what it finished before is taken first, then the engine goes on from there.
    takerWaiting_.store(true, std::memory_order_release);
    std::lock_guard engineLock(engineMutex_);
    takerWaiting_.store(false, std::memory_order_release);
    done += copyOut(stereo.subspan(done * 2));
    if (done * 2 < stereo.size()) engine_.render(stereo.subspan(done * 2));
}

}  // namespace corvalen::spcplay
