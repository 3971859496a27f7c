// The close request on a real sound server. Closing an SDL sound device plays out what it
// still holds first, which on PulseAudio with a large buffer at a low rate takes far longer
// than a player asked to close may take.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "close_timing.hpp"
#include "player_process.hpp"
#include "pulse_server.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "xvfb_server.hpp"

namespace corvalen::spcplay {
namespace {

using namespace std::chrono_literals;

class CloseOnPulseAudio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!corvalen::testing::PulseServer::available()) return;
        xvfb = std::make_unique<corvalen::testing::XvfbServer>();
        pulse = std::make_unique<corvalen::testing::PulseServer>();
    }
    static void TearDownTestSuite() {
        pulse.reset();
        xvfb.reset();
    }

    void SetUp() override {
        if (!pulse)
            GTEST_SKIP() << "pulseaudio or pactl is not installed (Debian: pulseaudio, "
                            "pulseaudio-utils)";
        fixtures::writeFile(folder / "tone.spc", fixtures::makeToneSpc());
        std::filesystem::copy_file(testing::playerPath(), folder / "xxxx.exe");
    }

    static std::unique_ptr<corvalen::testing::XvfbServer> xvfb;
    static std::unique_ptr<corvalen::testing::PulseServer> pulse;
    corvalen::testing::TempFolder folder;
};

std::unique_ptr<corvalen::testing::XvfbServer> CloseOnPulseAudio::xvfb;
std::unique_ptr<corvalen::testing::PulseServer> CloseOnPulseAudio::pulse;

TEST_F(CloseOnPulseAudio, EndsWellBeforeTheDeviceCouldPlayOutOnEveryOptionLine) {
    // How soon the player ends is the benchmark's figure (100 ms is the goal). This only
    // catches a player that waits for its sound device to play out, which takes over 1.5 s on
    // the slowest option line. The end is timed until the process is gone, and on a busy
    // machine the system alone may take most of a second to take a sanitized player down; so
    // the bound is a second more than the same player killed at the same point takes.
    for (const auto& words : testing::closeOptionLines()) {
        SCOPED_TRACE("xxxx " + ::testing::PrintToString(words) + " tone.spc");
        auto killed =
            testing::closeWhilePlaying(folder / "xxxx.exe", words, "tone.spc", xvfb->display(),
                                       *pulse, 300ms, testing::Ending::Kill);
        ASSERT_TRUE(killed.status) << "the killed player did not end";
        // Its stream gone from the server, so that the next player's is the one waited for.
        for (auto end = std::chrono::steady_clock::now() + 10s; !pulse->sinkInputs().empty();
             std::this_thread::sleep_for(10ms))
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the killed player's stream stayed";
        auto timing = testing::closeWhilePlaying(folder / "xxxx.exe", words, "tone.spc",
                                                 xvfb->display(), *pulse, 300ms);
        ASSERT_TRUE(timing.status) << "the player did not close";
        EXPECT_EQ(*timing.status, 0) << timing.errorOutput;
        EXPECT_LT(timing.took, killed.took + 1000ms)
            << "closing took " << timing.took.count() << " us, killing " << killed.took.count()
            << " us";
    }
}

}  // namespace
}  // namespace corvalen::spcplay
