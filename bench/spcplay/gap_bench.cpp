// Gaps in the sound on a busy machine. The player plays each song live on a private PulseAudio
// server (a null sink) at 44100 Hz stereo while two other processes keep both cores busy, and
// the sink's monitor is recorded. Every run of silent frames (both channels exactly 0) of a
// millisecond or more between the recording's first sound and its last is a gap. The
// reference, measured in the same run, is the player's own render of the same song (--wav),
// whose silent runs are counted the same way: music that falls silent by itself is no gap.
// Printed per song, for the default buffer and for -q: gaps, silent milliseconds, how much of
// the recording is the render sample for sample, and the player's share of a core while it
// played. Goal: no gaps, all of it exact.
//
// Usage: gap_bench [--quick] [--seconds N] [--windows-player SPCPLAY.EXE] [SONG.spc ...]
//   --quick           a few seconds of one song (only checks that it runs); else 60 s of each
//   --seconds         how long each song plays instead of 60 s
//   --busy            how many other processes keep a core busy instead of 2 (0: an idle
//                     machine, to tell the sound path's own gaps from those of a busy one)
//   --windows-player  plays with this Windows build of the player under Wine (its PulseAudio
//                     driver), in a fresh Wine prefix per run; the render stays the Linux one
//   SONG              songs to play besides the built-in music (real music measures best)

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    if (line.find(')') == std::string::npos)
        throw std::runtime_error("the player ended by itself: it could not play");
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

// How many seconds of `recorded`, from where it first shows the render, are `rendered` frame
// for frame before the first difference (a gap, a repeat, a changed sample). The sound server
// may leave out or rework the first few milliseconds of a new stream (it rewinds what its sink
// had mixed ahead), so the start is where a short run of the recording is first found in the
// render, looked for from the recording's first sound on.
double exactSeconds(const std::vector<std::int16_t>& recorded,
                    const std::vector<std::int16_t>& rendered) {
    constexpr std::size_t kKeySamples = 2 * 32;
    constexpr std::size_t kStepSamples = 2 * kRate / 100;
    std::size_t r = 0;
    while (r + 1 < recorded.size() && recorded[r] == 0 && recorded[r + 1] == 0) r += 2;
    for (std::size_t tried = 0; tried < 200 && r + kKeySamples <= recorded.size();
         ++tried, r += kStepSamples) {
        const auto from = recorded.begin() + long(r);
        const auto found =
            std::search(rendered.begin(), rendered.end(), from, from + long(kKeySamples));
        if (found == rendered.end()) continue;
        const auto recordedEnd = std::mismatch(from, recorded.end(), found, rendered.end()).first;
        return double(recordedEnd - from) / 2 / kRate;
    }
    return 0;
}

// The process playing a Windows program under Wine: the newest whose first argument is a path
// that ends in the program's name (the emulator's script and Wine's loader are named
// otherwise). Zero while there is none.
pid_t wineProcessOf(const std::string& program) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream cmdline("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::string first;
        std::getline(cmdline, first, '\0');
        if (first.size() > program.size() &&
            first.compare(first.size() - program.size(), program.size(), program) == 0)
            found = std::max(found, pid);
    }
    closedir(proc);
    return found;
}

// A Linux path as a Windows program under Wine sees it: on drive Z:.
std::string onDriveZ(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

struct Played {
    Silence gaps;
    double exact = 0;
    double cpuShare = 0;
};

// Plays `song` with the player's options `extra` for `seconds` while the monitor is recorded.
Played playAndRecord(const std::string& song, const std::vector<std::string>& extra, int seconds,
                     const std::vector<std::int16_t>& rendered, const std::string& windowsPlayer,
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
    std::vector<std::string> args;
    if (windowsPlayer.empty()) {
        playerEnv["SDL_AUDIODRIVER"] = "pulseaudio";
        args = {SPCPLAY_PATH};
    } else {
        // Wine's own display and prefix; SDL picks its usual Windows driver, which Wine plays
        // through PulseAudio.
        args = {CORVALEN_WINE_EMULATOR, windowsPlayer};
        playerEnv["CORVALEN_WINE_PREFIXES"] = folder + "/wine-prefixes";
    }
    args.insert(args.end(), {"-z", "-r", "3"});
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(windowsPlayer.empty() ? song : onDriveZ(song));
    ChildProcess player(ChildSetup{.argv = args, .env = playerEnv, .errors = Output::Discard});
    pid_t playing = player.pid();
    if (!windowsPlayer.empty()) {
        // Making the Wine prefix comes first.
        const std::string name = windowsPlayer.substr(windowsPlayer.rfind('/') + 1);
        for (int i = 0; i < 1200 && (playing = wineProcessOf(name)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (playing == 0) throw std::runtime_error("Wine did not start " + windowsPlayer);
    }
    // The first second is the start; the share is taken over the rest.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuBefore = cpuSeconds(playing);
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpuAfter = cpuSeconds(playing);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // Under Wine the player itself is ended; the emulator's script then clears up after it.
    if (playing != player.pid()) kill(playing, SIGKILL);
    player.terminate();
    player.wait();
    recorder.terminate();
    recorder.wait();
    Played played;
    const std::vector<std::int16_t> recorded = readSamples(recording, 0);
    played.gaps = silentRuns(recorded);
    played.exact = exactSeconds(recorded, rendered);
    played.cpuShare = (cpuAfter - cpuBefore) / wall;
    return played;
}

std::vector<std::int16_t> renderOf(const std::string& song, int seconds,
                                   const std::string& folder) {
    const std::string wav = folder + "/render.wav";
    ChildProcess render(ChildSetup{.argv = {SPCPLAY_PATH, "--wav", wav, "--seconds",
                                            std::to_string(seconds + 1), "-z", "-r", "3", song},
                                   .env = {{"SPCPLAY_NO_DIALOG", "1"}},
                                   .errors = Output::Discard});
    if (render.wait() != 0) throw std::runtime_error("the render of " + song + " failed");
    return readSamples(wav, 44);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvalen::spcplay;
    bool quick = false;
    int seconds = 60;
    int busy = 2;
    std::string windowsPlayer;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
            busy = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--windows-player") == 0 && i + 1 < argc)
            windowsPlayer = argv[++i];
        else
            given.push_back(argv[i]);
    }
    if (quick) seconds = 3;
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
        // Other processes that each keep a core busy, at the same priority as the player.
        std::vector<std::unique_ptr<ChildProcess>> load;
        for (int i = 0; i < busy; ++i) {
            load.push_back(std::make_unique<ChildProcess>(
                ChildSetup{.argv = {"sh", "-c", "while :; do :; done"}}));
        }
        std::printf(
            "gaps of 1 ms or more in %d s of live sound at 44100 Hz stereo on PulseAudio, "
            "%d other processes keeping a core busy each%s%s; goal: 0\n",
            seconds, busy, geteuid() == 0 ? " (as root, whose threads may be favoured)" : "",
            windowsPlayer.empty() ? "" : ", the Windows player under Wine");
        for (const std::string& song : songs) {
            const std::vector<std::int16_t> rendered = renderOf(song, seconds, folder.path());
            const Silence reference = silentRuns(rendered);
            for (const auto& [label, extra] :
                 std::vector<std::pair<std::string, std::vector<std::string>>>{
                     {"default buffer", {}}, {"-q", {"-q"}}}) {
                const Played played = playAndRecord(song, extra, seconds, rendered, windowsPlayer,
                                                    pulse, display.display(), folder.path());
                std::printf(
                    "  %-14s %-16s gaps %3d, silent %7.1f ms, exact for %5.1f s, player %4.1f %% "
                    "of a core (its render alone: %d silent runs)\n",
                    song.substr(song.rfind('/') + 1).c_str(), label.c_str(), played.gaps.runs,
                    played.gaps.milliseconds, played.exact, played.cpuShare * 100, reference.runs);
            }
        }
        for (auto& loop : load) loop->terminate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
