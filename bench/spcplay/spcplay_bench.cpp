// Benchmarks of the player, each a ratio against a reference measured in the same run:
//   render speed  spcplay.exe --wav (3 minutes, 44100 Hz stereo) against a plain libgme loop
//   peak memory   the same two runs
//   first audio   start to the first sound buffer, against a minimal SDL2 program opening
//                 the same device format (both on SDL's disk driver, under a private X server)
//   close         the slowest end after a close request over the front end's option lines,
//                 playing on a private PulseAudio server, against the 100 ms goal and the end
//                 of a minimal SDL2 program that closes its device as usual on SIGTERM
// Usage: spcplay_bench [--quick]   (--quick: a few seconds, one round; only checks that it runs)

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "sample_format.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#ifdef SPCPLAY_BENCH_HAS_XVFB
#include "xvfb_server.hpp"
#endif
#ifdef SPCPLAY_BENCH_HAS_PULSE
#include "close_timing.hpp"
#include "pulse_server.hpp"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using corvalen::testing::ChildProcess;
using corvalen::testing::ChildSetup;
using corvalen::testing::Output;

struct Run {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Starts `args` with the variables in `env` added; its error output is thrown away.
std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& env) {
    return std::make_unique<ChildProcess>(
        ChildSetup{.argv = args, .env = env, .errors = Output::Discard});
}

Run runToEnd(const std::vector<std::string>& args) {
    auto started = Clock::now();
    auto child = start(args, {{"SPCPLAY_NO_DIALOG", "1"}});
    Run run;
    run.status = child->wait();
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.peakKiB = child->peakMemoryKiB();
    if (run.status != 0) throw std::runtime_error(args[0] + " failed");
    return run;
}

// Time from start to the first bytes in SDL's disk-driver file: the first buffer played.
double firstAudioSeconds(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::string& soundFile) {
    std::filesystem::remove(soundFile);
    std::map<std::string, std::string> childEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", soundFile}, {"SPCPLAY_NO_DIALOG", "1"}};
    childEnv.insert(env.begin(), env.end());
    auto started = Clock::now();
    auto child = start(args, childEnv);
    double seconds = -1;
    while (Clock::now() - started < std::chrono::seconds(20)) {
        struct stat info {};
        if (stat(soundFile.c_str(), &info) == 0 && info.st_size > 0) {
            seconds = std::chrono::duration<double>(Clock::now() - started).count();
            break;
        }
        if (child->waitFor(std::chrono::milliseconds(0))) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    child->terminate();
    child->wait();
    if (seconds < 0) throw std::runtime_error(args[0] + " played nothing");
    return seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

#ifdef SPCPLAY_BENCH_HAS_PULSE
// The slowest close of the player over the option lines, in milliseconds.
double worstCloseMs(const std::string& player, const std::string& song, const std::string& display,
                    const corvalen::testing::PulseServer& pulse) {
    double worst = 0;
    for (const auto& words : corvalen::spcplay::testing::closeOptionLines()) {
        auto timing = corvalen::spcplay::testing::closeWhilePlaying(
            player, words, song, display, pulse, std::chrono::milliseconds(300));
        if (timing.status != 0) throw std::runtime_error("the player did not close cleanly");
        worst = std::max(worst, double(timing.took.count()) / 1000.0);
    }
    return worst;
}

// How long the minimal SDL2 program takes to end once terminated while it plays: SDL turns
// the signal into a quit event, and the program closes its device the usual way.
double referenceCloseMs(const corvalen::testing::PulseServer& pulse, int frames) {
    auto env = pulse.clientEnvironment();
    env["SDL_AUDIODRIVER"] = "pulseaudio";
    auto child = start({SPCPLAY_SDL_REFERENCE, "22050", "1", "16", std::to_string(frames)}, env);
    for (auto end = Clock::now() + std::chrono::seconds(10); pulse.sinkInputs().empty();) {
        if (Clock::now() > end || child->waitFor(std::chrono::milliseconds(0)))
            throw std::runtime_error("the minimal SDL2 program played nothing on the server");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto asked = Clock::now();
    child->terminate();
    child->wait();
    return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using namespace corvalen::spcplay;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 5;
    const std::string seconds = quick ? "5" : "180";
    const corvalen::testing::TempFolder temporary;
    const std::string& folder = temporary.path();
    try {
        // Eight voices and the echo unit: every part of the sound chip at work.
        const std::string song = folder + "/busy.spc";
        fixtures::writeFile(song, fixtures::makeToneSpc({.voices = 8, .echo = true}));

        std::vector<double> ours, reference;
        std::vector<double> oursPeak, referencePeak;
        for (int i = 0; i < rounds; ++i) {
            Run r =
                runToEnd({SPCPLAY_REFERENCE_RENDER, song, seconds, "44100", folder + "/ref.wav"});
            reference.push_back(r.seconds);
            referencePeak.push_back(double(r.peakKiB));
            Run o = runToEnd({SPCPLAY_PATH, "--wav", folder + "/ours.wav", "--seconds", seconds,
                              "-z", "-r", "3", song});
            ours.push_back(o.seconds);
            oursPeak.push_back(double(o.peakKiB));
        }
        double renderSeconds = std::stod(seconds);
        double best = *std::min_element(ours.begin(), ours.end());
        double bestReference = *std::min_element(reference.begin(), reference.end());
        std::printf(
            "render %s s at 44100 Hz stereo: spcplay %.3f s (%.0fx real time), libgme loop %.3f s "
            "(%.0fx real time)\n",
            seconds.c_str(), best, renderSeconds / best, bestReference,
            renderSeconds / bestReference);
        std::printf("render speed ratio (spcplay / libgme loop, goal >= 0.95): %.3f\n",
                    bestReference / best);
        std::printf(
            "peak memory: spcplay %.0f KiB, libgme loop %.0f KiB; ratio (goal <= 1.3): %.3f\n",
            median(oursPeak), median(referencePeak), median(oursPeak) / median(referencePeak));

        std::map<std::string, std::string> env;
#ifdef SPCPLAY_BENCH_HAS_XVFB
        corvalen::testing::XvfbServer server;
        env["DISPLAY"] = server.display();
#else
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            std::printf(
                "first audio: skipped (no display and no private X server in this build)\n");
            return 0;
        }
#endif
        const int frames = bufferFramesFor(22050, false);
        std::vector<double> start, startReference;
        const std::string copy = folder + "/xxxx.exe";
        std::filesystem::copy_file(SPCPLAY_PATH, copy);
        for (int i = 0; i < (quick ? 1 : 9); ++i) {
            startReference.push_back(firstAudioSeconds(
                {SPCPLAY_SDL_REFERENCE, "22050", "1", "16", std::to_string(frames)}, env,
                folder + "/ref.raw"));
            start.push_back(firstAudioSeconds({copy, "-r", "2", song}, env, folder + "/ours.raw"));
        }
        std::printf(
            "start to first audio (22050 Hz mono 16-bit, median): spcplay %.1f ms, minimal SDL2 "
            "program %.1f ms; ratio (goal <= 1.5): %.2f\n",
            median(start) * 1000, median(startReference) * 1000,
            median(start) / median(startReference));

#ifdef SPCPLAY_BENCH_HAS_PULSE
        if (corvalen::testing::PulseServer::available()) {
            corvalen::testing::PulseServer pulse;
            std::vector<double> worst, closeReference;
            for (int i = 0; i < (quick ? 1 : 3); ++i) {
                worst.push_back(worstCloseMs(copy, "busy.spc", server.display(), pulse));
                closeReference.push_back(referenceCloseMs(pulse, frames));
            }
            std::printf(
                "close request to end on PulseAudio (slowest of %zu option lines, median of %zu "
                "rounds): spcplay %.1f ms (goal < 100 ms); minimal SDL2 program closing its "
                "device on SIGTERM %.1f ms\n",
                corvalen::spcplay::testing::closeOptionLines().size(), worst.size(), median(worst),
                median(closeReference));
        } else {
            std::printf("close on PulseAudio: skipped (pulseaudio or pactl is not installed)\n");
        }
#else
        std::printf("close on PulseAudio: skipped (built without the test fixtures)\n");
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
