// The ring between the renderer and the sound device: whatever the sizes the device asks for
// and whenever the renderer gets the processor, the device gets the engine's frames in order,
// none left out and none twice, and the renderer does the rendering ahead of time.

#include "render_ahead.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace corvalen::spcplay {
namespace {

using namespace std::chrono_literals;

// Frame n is (n, ~n) cut to 16 bits. Counts the frames it renders, and those rendered on the
// thread that made it.
class CountingEngine : public SoundEngine {
  public:
    void load(std::span<const std::uint8_t>) override {}
    void disableEnvelopes() override {}
    void render(std::span<std::int16_t> stereo) override {
        if (std::this_thread::get_id() == caller) renderedByCaller += stereo.size() / 2;
        for (std::size_t i = 0; i < stereo.size(); i += 2, ++next) {
            stereo[i] = std::int16_t(next);
            stereo[i + 1] = std::int16_t(~next);
        }
        rendered.store(next);
    }

    std::thread::id caller = std::this_thread::get_id();
    std::uint64_t next = 0;
    std::atomic<std::uint64_t> rendered{0};
    std::atomic<std::uint64_t> renderedByCaller{0};
};

// Checks that `stereo` continues the sequence at `expected`, and moves `expected` on.
void expectFramesFrom(std::uint64_t& expected, std::span<const std::int16_t> stereo) {
    for (std::size_t i = 0; i < stereo.size(); i += 2, ++expected) {
        ASSERT_EQ(stereo[i], std::int16_t(expected)) << "frame " << expected;
        ASSERT_EQ(stereo[i + 1], std::int16_t(~expected)) << "frame " << expected;
    }
}

bool waitFor(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(1ms))
        if (done()) return true;
    return done();
}

TEST(RenderAhead, GivesEveryFrameInOrderWhateverTheSizesAndTimingOfTheTakes) {
    // Takes of every size, from one frame to several rings, some straight after each other
    // (the ring runs short and the rest is rendered in take) and some after a pause (the
    // renderer has filled the ring and wrapped around it).
    CountingEngine engine;
    RenderAhead ahead(engine, 1000, 1ms);
    ASSERT_EQ(ahead.capacityFrames(), 1024u);
    std::mt19937 random(7);
    std::uint64_t expected = 0;
    std::vector<std::int16_t> out;
    for (int round = 0; round < 400; ++round) {
        const std::size_t frames = std::uniform_int_distribution<std::size_t>(1, 3000)(random);
        out.assign(frames * 2, 0);
        ahead.take(out);
        expectFramesFrom(expected, out);
        if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ahead.stop();
    out.assign(777 * 2, 0);
    ahead.take(out);
    expectFramesFrom(expected, out);
}

TEST(RenderAhead, RendersAheadOnItsOwnThreadAndAsksForItsPriorityThere) {
    CountingEngine engine;
    std::atomic<bool> startedOnRenderer{false};
    const auto caller = std::this_thread::get_id();
    RenderAhead ahead(engine, 4096, 2ms,
                      [&] { startedOnRenderer = std::this_thread::get_id() != caller; });
    // Filled to the brim without a single take, and not beyond it.
    ASSERT_TRUE(waitFor([&] { return engine.rendered.load() == 4096; }))
        << "rendered " << engine.rendered.load();
    EXPECT_TRUE(startedOnRenderer.load());

    // A take of what the ring holds renders nothing on the taker's thread, and the renderer
    // tops the ring up behind it.
    std::vector<std::int16_t> out(3000 * 2);
    ahead.take(out);
    std::uint64_t expected = 0;
    expectFramesFrom(expected, out);
    EXPECT_EQ(engine.renderedByCaller.load(), 0u);
    EXPECT_TRUE(waitFor([&] { return engine.rendered.load() >= 3000 + 4096 - 512; }))
        << "rendered " << engine.rendered.load();
}

}  // namespace
}  // namespace corvalen::spcplay
