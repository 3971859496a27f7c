// The close request on a real sound server. Closing an SDL sound device plays out what it
// still holds first, which on PulseAudio with a large buffer at a low rate takes far more
// than the 100 ms in which the player must end after its window is asked to close.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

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

TEST_F(CloseOnPulseAudio, EndsWithin100MsOfTheCloseRequestOnEveryOptionLine) {
    // A close that misses the mark is tried again, up to three times in all: a busy machine can
    // hold any process back for a moment, while a player that waits for its sound device to
    // play out misses it every time, by far.
    constexpr int kTries = 3;
    for (const auto& words : testing::closeOptionLines()) {
        SCOPED_TRACE("xxxx " + ::testing::PrintToString(words) + " tone.spc");
        std::chrono::microseconds fastest = std::chrono::hours(1);
        for (int attempt = 0; attempt < kTries && fastest >= 100ms; ++attempt) {
            auto timing = testing::closeWhilePlaying(folder / "xxxx.exe", words, "tone.spc",
                                                     xvfb->display(), *pulse, 300ms);
            ASSERT_TRUE(timing.status) << "the player did not close";
            EXPECT_EQ(*timing.status, 0) << timing.errorOutput;
            fastest = std::min(fastest, timing.took);
        }
        EXPECT_LT(fastest, 100ms) << "closing took at least " << fastest.count() << " us";
        std::printf("%-24s closed in %5.1f ms\n", ::testing::PrintToString(words).c_str(),
                    double(fastest.count()) / 1000.0);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
