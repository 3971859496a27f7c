// spcplay: plays an SPC file or a ZSNES save state until its hidden window is asked to
// close, or renders it into a WAV file.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio_output.hpp"
#include "control_window.hpp"
#include "error_box.hpp"
#include "error_report.hpp"
#include "options.hpp"
#include "player_error.hpp"
#include "song_source.hpp"
#include "sound_engine.hpp"
#include "system.hpp"
#include "system_files.hpp"
#include "tag_text.hpp"
#include "wav_render.hpp"

namespace {

using namespace corvalen::spcplay;
using corvalen::showControlCharacters;
using corvalen::SongTags;

// How often the wait for a close request looks again: well inside the 100 ms in which the
// player must end after one.
constexpr int kClosePollMs = 20;

// Ends the player at once after a close request, from inside the scope that holds the sound
// device and the window. Closing the device would first let SDL play out two more buffers,
// which with a large buffer at a low rate takes far longer than the 100 ms the player has;
// the device is paused, so it only holds silence, and the system releases it and the window
// with the process. _Exit, not exit: no library's exit handler gets to wait on them either.
[[noreturn]] void endNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

// The texts come from the file, so no control character in them reaches the terminal, which
// would obey it (retitle its window, change colours, overwrite the line).
void printTags(const SongTags& tags) {
    const struct {
        const char* label;
        const std::string& text;
    } lines[] = {{"title:  ", tags.title},
                 {"game:   ", tags.game},
                 {"artist: ", tags.artist},
                 {"dumper: ", tags.dumper},
                 {"comment:", tags.comment}};
    for (const auto& line : lines)
        std::printf("%s %s\n", line.label, showControlCharacters(line.text).c_str());
    std::printf("length:  %" PRIu64 " ms\nfade:    %" PRIu64 " ms\n", tags.lengthMs, tags.fadeMs);
}

std::unique_ptr<SoundEngine> engineFor(const SpcSong& song, const Options& options) {
    auto engine = makeApuEngine(options.sampleRate);
    engine->load(song.image);
    if (options.noEnvelopes) engine->disableEnvelopes();
    return engine;
}

PlayerError cannotPlay(const Options& options, const PlayerError& error) {
    return PlayerError("cannot play '" + options.file + "': " + error.what());
}

// Plays through the sound device until the control window is asked to close.
int playLive(const Options& options, const std::string& title) {
    spareSdlUnneededDesktopWork();
    try {
        // A player that could not be stopped must not start playing: without a display for
        // the window that the front end's Stop finds, it ends before reading the song.
        requireDisplayForControlWindow();
    } catch (const PlayerError& error) {
        throw cannotPlay(options, error);
    }
    std::optional<ControlWindow> window;
    try {
        const SpcSong song = loadSong(options.file);
        auto engine = engineFor(song, options);
        try {
            // The sound before the window: starting SDL's video part for the window takes
            // several times as long as everything else up to the first sound, and Play is
            // heard that much sooner. A Stop pressed meanwhile is the front end's to keep
            // until the window appears, a moment later.
            AudioOutput audio(*engine, sampleFormatFor(options),
                              bufferFramesFor(options.sampleRate, options.largeBuffer));
            try {
                window.emplace(title);
            } catch (const PlayerError&) {
                audio.pause();
                throw;
            }
            window->waitForCloseRequest(kClosePollMs);
            audio.pause();
            endNow();
        } catch (const PlayerError& error) {
            throw cannotPlay(options, error);
        }
    } catch (const PlayerError& error) {
        // Reported with the window there (made for the box if it is not yet), so that Stop
        // ends a player showing its error.
        reportError(title, error.what(), window);
        return 1;
    }
}

int play(const Options& options, const std::string& title) {
    if (!options.info && !options.wavPath) return playLive(options, title);
    SpcSong song = loadSong(options.file);
    if (options.info) {
        printTags(song.tags);
        return 0;
    }
    auto engine = engineFor(song, options);
    renderToWav(*engine, song.tags, options);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramArguments arguments = programArguments(argc, argv);
    if (runAsErrorBox(arguments)) return 0;
    const std::string title = windowTitleFor(arguments.program);
    Options options;
    try {
        options = parseOptions(arguments.words);
    } catch (const UsageError& error) {
        reportError(title, error.what());
        // The usage text helps at a terminal; in the box that the front end's user sees it
        // would only bury the message.
        if (errorOutputIsTerminal()) std::fprintf(stderr, "\n%s", usageText(title).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(title).c_str(), stdout);
        return 0;
    }
    try {
        return play(options, title);
    } catch (const PlayerError& error) {
        reportError(title, error.what());
        return 1;
    }
}
