// Gaps in the sound on a busy machine. The player plays each song live on a private PulseAudio
// server (a null sink) at 44100 Hz stereo while two other processes keep both cores busy, and
// the sink's monitor is recorded. Every run of silent frames (both channels exactly 0) of a
// millisecond or more between the recording's first sound and its last is a gap. The
// reference, measured in the same run, is the player's own render of the same song (--wav),
// whose silent runs are counted the same way: music that falls silent by itself is no gap.
// Printed per song, for the default buffer and for -q: gaps, silent milliseconds, and the
// player's share of a core while it played. Goal: no gaps.
//
// Usage: gap_bench [--quick] [SONG.spc ...]
//   --quick  a few seconds of one song (only checks that it runs); else 60 s of each song
//   SONG     songs to play besides the built-in music (real music measures best)

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "music_song.hpp"
#include "pulse_server.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "xvfb_server.hpp"

namespace {

using corvalen::testing::ChildProcess;
using corvalen::testing::ChildSetup;
using corvalen::testing::Output;

constexpr int kRate = 44100;
// A run of silence this long is heard as a drop-out; a waveform crossing zero is one frame.
constexpr std::size_t kShortestGapFrames = kRate / 1000;

struct Silence {
    int runs = 0;
    double milliseconds = 0;
};

// The silent runs of interleaved 16-bit stereo `samples`, between its first sound and its last.
Silence silentRuns(const std::vector<std::int16_t>& samples) {
    const std::size_t frames = samples.size() / 2;
    const auto silent = [&](std::size_t frame) {
        return samples[2 * frame] == 0 && samples[2 * frame + 1] == 0;
    };
    std::size_t first = 0, last = frames;
    while (first < frames && silent(first)) ++first;
    while (last > first && silent(last - 1)) --last;
    Silence found;
    for (std::size_t at = first; at < last;) {
        if (!silent(at)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < last && silent(end)) ++end;
        if (end - at >= kShortestGapFrames) {
            ++found.runs;
            found.milliseconds += double(end - at) * 1000.0 / kRate;
        }
        at = end;
    }
    return found;
}

std::vector<std::int16_t> readSamples(const std::string& path, std::size_t skipBytes) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.size() < skipBytes) return {};
    std::vector<std::int16_t> samples((bytes.size() - skipBytes) / 2);
    std::memcpy(samples.data(), bytes.data() + skipBytes, samples.size() * 2);
    return samples;
}

// The process's time on a core so far, in seconds (its own threads, user and system).
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which ends at the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14 || number == 15) ticks += std::stod(field);
        if (number == 15) break;
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Played {
    Silence gaps;
    double cpuShare = 0;
};

// Plays `song` with the player's options `extra` for `seconds` while the monitor is recorded.
Played playAndRecord(const std::string& song, const std::vector<std::string>& extra, int seconds,
                     const corvalen::testing::PulseServer& pulse, const std::string& display,
                     const std::string& folder) {
    std::map<std::string, std::string> env = pulse.clientEnvironment();
    env["HOME"] = folder;
    const std::string recording = folder + "/recording.raw";
    ChildProcess recorder(
        ChildSetup{.argv = {"sh", "-c",
                            "exec parec --device=corvalen_null.monitor --format=s16le --channels=2 "
                            "--rate=44100 --raw > '" +
                                recording + "'"},
                   .env = env,
                   .errors = Output::Discard});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::map<std::string, std::string> playerEnv = env;
    playerEnv["DISPLAY"] = display;
    playerEnv["SPCPLAY_NO_DIALOG"] = "1";
    playerEnv["SDL_AUDIODRIVER"] = "pulseaudio";
    std::vector<std::string> args = {SPCPLAY_PATH, "-z", "-r", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(song);
    ChildProcess player(ChildSetup{.argv = args, .env = playerEnv, .errors = Output::Discard});
    // The first second is the start; the share is taken over the rest.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuBefore = cpuSeconds(player.pid());
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpuAfter = cpuSeconds(player.pid());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    player.terminate();
    player.wait();
    recorder.terminate();
    recorder.wait();
    Played played;
    played.gaps = silentRuns(readSamples(recording, 0));
    played.cpuShare = (cpuAfter - cpuBefore) / wall;
    return played;
}

Silence renderedSilence(const std::string& song, int seconds, const std::string& folder) {
    const std::string wav = folder + "/render.wav";
    ChildProcess render(ChildSetup{.argv = {SPCPLAY_PATH, "--wav", wav, "--seconds",
                                            std::to_string(seconds + 1), "-z", "-r", "3", song},
                                   .env = {{"SPCPLAY_NO_DIALOG", "1"}},
                                   .errors = Output::Discard});
    if (render.wait() != 0) throw std::runtime_error("the render of " + song + " failed");
    return silentRuns(readSamples(wav, 44));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvalen::spcplay;
    bool quick = false;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            given.push_back(argv[i]);
    }
    const int seconds = quick ? 3 : 60;
    try {
        if (!corvalen::testing::PulseServer::available()) {
            std::printf("gaps: skipped (pulseaudio or pactl is not installed)\n");
            return 0;
        }
        const corvalen::testing::TempFolder folder;
        std::vector<std::string> songs;
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const std::string path = folder / ("music-" + std::to_string(seed) + ".spc");
            fixtures::writeFile(path, fixtures::makeMusicSpc(seed));
            songs.push_back(path);
            if (quick) break;
        }
        songs.insert(songs.end(), given.begin(), given.end());
        const corvalen::testing::XvfbServer display;
        const corvalen::testing::PulseServer pulse;
        // Two other processes that each keep a core busy, at the same priority as the player.
        std::vector<std::unique_ptr<ChildProcess>> load;
        for (int i = 0; i < 2; ++i) {
            load.push_back(std::make_unique<ChildProcess>(
                ChildSetup{.argv = {"sh", "-c", "while :; do :; done"}}));
        }
        std::printf(
            "gaps of 1 ms or more in %d s of live sound at 44100 Hz stereo on PulseAudio, "
            "both cores kept busy%s; goal: 0\n",
            seconds, geteuid() == 0 ? " (as root, whose threads may be favoured)" : "");
        for (const std::string& song : songs) {
            const Silence reference = renderedSilence(song, seconds, folder.path());
            for (const auto& [label, extra] :
                 std::vector<std::pair<std::string, std::vector<std::string>>>{
                     {"default buffer", {}}, {"-q", {"-q"}}}) {
                const Played played =
                    playAndRecord(song, extra, seconds, pulse, display.display(), folder.path());
                std::printf(
                    "  %-14s %-16s gaps %3d, silent %7.1f ms, player %4.1f %% of a core "
                    "(its render alone: %d silent runs)\n",
                    song.substr(song.rfind('/') + 1).c_str(), label.c_str(), played.gaps.runs,
                    played.gaps.milliseconds, played.cpuShare * 100, reference.runs);
            }
        }
        for (auto& busy : load) busy->terminate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
