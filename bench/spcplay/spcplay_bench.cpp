// Benchmarks of the player, each a ratio against a reference measured in the same run:
//   render speed  spcplay.exe --wav (3 minutes at the chip's 32000 Hz, stereo), the whole
//                 process, against a plain libgme loop rendering the same song at the same
//                 rate, for songs from one voice to eight voices with echo driven by a busy
//                 program, music as sound drivers play it (each way of waiting for the timer
//                 that public songs' drivers were measured to use), and, given a folder of
//                 SPC files, real music: per song the speed ratio, the share of the engine's
//                 time its CPU takes (cpu_share.hpp), and the median and the worst song
//   peak memory   the same two runs
//   first audio   start to the first sound buffer, against a minimal SDL2 program opening
//                 the same device format (both on SDL's disk driver, under a private X server)
//   close         the slowest end after a close request over the front end's option lines,
//                 playing on a private PulseAudio server, against the 100 ms goal and the end
//                 of a minimal SDL2 program that closes its device as usual on SIGTERM
// Usage: spcplay_bench [--quick] [--songs FOLDER]
//   --quick  a few seconds, one round; only checks that it runs
//   --songs  the real songs: every .spc file in FOLDER (default: $CORVALEN_REAL_SONGS; none
//            when neither is given). bench/README lists the public songs measured so far.

#include <stdlib.h>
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

#include "bench_timing.hpp"
#include "child_process.hpp"
#include "cpu_share.hpp"
#include "first_audio.hpp"
#include "music_song.hpp"
#include "sample_format.hpp"
#include "sound_file.hpp"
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

// A folder for the renders, removed at the end: in memory-backed storage where there is one, so
// that neither program's time includes the disk. The player flushes a finished file to disk
// before it gives the file its name (tens of milliseconds on a busy disk); the reference loop
// does not, and the figure is about the engines.
class RenderFolder {
  public:
    explicit RenderFolder(const std::string& fallback) : path_(fallback) {
        char pattern[] = "/dev/shm/corvalen-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            path_ = pattern;
            owned_ = true;
        }
    }
    ~RenderFolder() {
        std::error_code ignored;
        if (owned_) std::filesystem::remove_all(path_, ignored);
    }
    RenderFolder(const RenderFolder&) = delete;
    RenderFolder& operator=(const RenderFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool owned_ = false;
};

using corvalen::bench::Clock;
using corvalen::bench::firstAudioSeconds;
using corvalen::bench::median;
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

// Runs `args` to its end through the peak_memory program, which gives the peak memory without
// the floor a child started straight from here would inherit (see peak_memory.cpp).
Run runToEnd(const std::vector<std::string>& args) {
    std::vector<std::string> launched = {SPCPLAY_PEAK_MEMORY};
    launched.insert(launched.end(), args.begin(), args.end());
    auto started = Clock::now();
    ChildProcess child(ChildSetup{.argv = launched,
                                  .env = {{"SPCPLAY_NO_DIALOG", "1"}},
                                  .output = Output::Capture,
                                  .errors = Output::Discard});
    Run run;
    run.status = child.wait();
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (run.status != 0) throw std::runtime_error(args[0] + " failed");
    run.peakKiB = std::stol(child.output());
    return run;
}

// Renders the song at `path` with both programs, `rounds` times each, and prints the render
// speed and peak memory against the reference loop's. Gives the speed ratio (above 1: the
// player is faster).
double measureRender(const std::string& name, int width, const std::string& path,
                     const std::string& seconds, int rounds, const std::string& renders) {
    std::vector<double> ours, reference;
    std::vector<double> oursPeak, referencePeak;
    const std::string referenceWav = renders + "/ref.wav";
    const std::string ourWav = renders + "/ours.wav";
    for (int i = 0; i < rounds; ++i) {
        // Each program writes a new file, not over the last round's.
        std::filesystem::remove(referenceWav);
        std::filesystem::remove(ourWav);
        Run r = runToEnd({SPCPLAY_REFERENCE_RENDER, path, seconds, "32000", referenceWav});
        reference.push_back(r.seconds);
        referencePeak.push_back(double(r.peakKiB));
        Run o = runToEnd({SPCPLAY_PATH, "--wav", ourWav, "--seconds", seconds, "-z", path});
        ours.push_back(o.seconds);
        oursPeak.push_back(double(o.peakKiB));
    }
    const double renderSeconds = std::stod(seconds);
    const double best = *std::min_element(ours.begin(), ours.end());
    const double bestReference = *std::min_element(reference.begin(), reference.end());
    std::printf(
        "  %-*s spcplay %.3f s (%.0fx real time), libgme loop %.3f s (%.0fx real "
        "time); speed ratio %.3f (goal >= 1.0)\n",
        width, name.c_str(), best, renderSeconds / best, bestReference,
        renderSeconds / bestReference, bestReference / best);
    std::printf(
        "  %-*s peak memory: spcplay %.0f KiB, libgme loop %.0f KiB; ratio %.3f (goal "
        "<= 1.3)\n",
        width, name.c_str(), median(oursPeak), median(referencePeak),
        median(oursPeak) / median(referencePeak));
    return bestReference / best;
}

// The share of the engine's time the CPU takes on the song at `path`, as text: none when the
// CPU alone went another way (cpu_share.hpp).
std::string cpuShareText(const std::string& path, bool quick) {
    const std::string text = corvalen::testing::readFile(path);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto image = corvalen::spcplay::loadSoundData(bytes, path).image;
    const auto share =
        corvalen::spcplay::bench::measureCpuShare(image, quick ? 2 : 30, quick ? 1 : 3);
    if (!share) return "none";
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f %%", 100 * share->share());
    return figure;
}

// The .spc files in `folder`, by name.
std::vector<std::filesystem::path> realSongs(const std::string& folder) {
    std::vector<std::filesystem::path> songs;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        throw std::runtime_error("cannot read the real songs' folder " + folder + ": " +
                                 error.message());
    }
    for (const auto& entry : entries) {
        if (entry.is_regular_file() && entry.path().extension() == ".spc")
            songs.push_back(entry.path());
    }
    std::sort(songs.begin(), songs.end());
    if (songs.empty())
        throw std::runtime_error("no .spc files in the real songs' folder " + folder);
    return songs;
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
    bool quick = false;
    const char* songsFromEnvironment = std::getenv("CORVALEN_REAL_SONGS");
    std::string songsFolder = songsFromEnvironment ? songsFromEnvironment : "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--songs") == 0 && i + 1 < argc) {
            songsFolder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--songs FOLDER]\n", argv[0]);
            return 2;
        }
    }
    const int rounds = quick ? 1 : 5;
    const std::string seconds = quick ? "5" : "180";
    const corvalen::testing::TempFolder temporary;
    const std::string& folder = temporary.path();
    try {
        // From the least work to the most: one voice and an idle program; eight voices and
        // the echo unit; and those with a program that rewrites the voices 500 times a
        // second, keys them off and on, and with pitch modulation and noise. Then music as a
        // sound driver plays it: a timer-paced sequencer, six voices taking new notes, echo;
        // and the same notes with the sequencer waiting as the drivers of public songs wait,
        // the last also with a one-shot sample laid out as the MIDI-style driver lays it out.
        struct BenchSong {
            std::string name;
            std::vector<std::uint8_t> bytes;
        };
        using fixtures::TickWait;
        const std::vector<BenchSong> songs = {
            {"tone.spc", fixtures::makeToneSpc({})},
            {"busy.spc", fixtures::makeToneSpc({.voices = 8, .echo = true})},
            {"driver.spc", fixtures::makeToneSpc({.voices = 8, .echo = true, .driver = true})},
            {"music-1.spc", fixtures::makeMusicSpc(1)},
            {"music-2.spc", fixtures::makeMusicSpc(2)},
            {"bit-test.spc", fixtures::makeMusicSpc(1, TickWait::CounterBitTest)},
            {"added-up.spc", fixtures::makeMusicSpc(1, TickWait::CountsAddedUp)},
            {"ports.spc", fixtures::makeMusicSpc(1, TickWait::PortsPolled)},
            {"played-once.spc",
             fixtures::makeMusicSpc(1, TickWait::CountsAddedUp,
                                    fixtures::FirstInstrument::PlaysOnceLoopAtFFFF)},
            {"held-at-end.spc",
             fixtures::makeMusicSpc(1, TickWait::CountsAddedUpInCalls,
                                    fixtures::FirstInstrument::PlaysOnceThenHeldAtFFFF)},
        };
        // A folder that cannot be read fails before the long runs, not after them.
        const std::vector<std::filesystem::path> paths =
            songsFolder.empty() ? std::vector<std::filesystem::path>{} : realSongs(songsFolder);
        const RenderFolder renders(folder);
        std::printf("render %s s at 32000 Hz stereo into %s, whole process, best of %d rounds\n",
                    seconds.c_str(), renders.path().c_str(), rounds);
        for (const auto& [name, bytes] : songs) {
            const std::string path = folder + "/" + name;
            fixtures::writeFile(path, bytes);
            measureRender(name, 11, path, seconds, rounds, renders.path());
            std::printf("  %-11s cpu share %s\n", name.c_str(), cpuShareText(path, quick).c_str());
        }
        if (songsFolder.empty()) {
            std::printf("real songs: none (give --songs FOLDER or CORVALEN_REAL_SONGS)\n");
        } else {
            std::printf("real songs in %s:\n", songsFolder.c_str());
            int width = 0;
            for (const auto& path : paths)
                width = std::max(width, int(path.filename().string().size()));
            struct Figures {
                std::string name;
                double ratio;
                std::string cpuShare;
            };
            std::vector<Figures> figures;
            for (const auto& path : paths) {
                const std::string name = path.filename().string();
                const double ratio =
                    measureRender(name, width, path.string(), seconds, rounds, renders.path());
                figures.push_back({name, ratio, cpuShareText(path.string(), quick)});
            }
            std::printf("  %-*s  speed ratio  cpu share\n", width, "song");
            std::vector<double> ratios;
            for (const auto& f : figures) {
                std::printf("  %-*s  %11.3f  %9s\n", width, f.name.c_str(), f.ratio,
                            f.cpuShare.c_str());
                ratios.push_back(f.ratio);
            }
            const auto worst = std::min_element(
                figures.begin(), figures.end(),
                [](const Figures& a, const Figures& b) { return a.ratio < b.ratio; });
            std::printf("real songs: %zu, speed ratio median %.3f, worst %.3f (%s) (goal >= 1.0)\n",
                        figures.size(), median(ratios), worst->ratio, worst->name.c_str());
        }
        // The song the remaining figures play.
        const std::string song = folder + "/busy.spc";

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
