// The Windows player itself: Unicode file names through the wide calls, a render that never
// replaces its own song, the hidden window titled "xxxx" that a close request ends it by, and
// its sound through the system's sound server.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "player_process.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "wide_text.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::testing::readFile;
using corvalen::testing::TempFolder;
using corvalen::win32::toWide;
using testing::runPlayer;

// The player started under the front end's name from the song's folder, as Play starts it;
// killed if a test leaves it running.
class StartedPlayer {
  public:
    // How the player is started: from this test's console with boxes kept away, or as the
    // front end's Play starts it, hidden, with a console of its own that no one sees.
    enum class Start { Unattended, AsPlayStartsIt };

    StartedPlayer(const TempFolder& folder, const std::string& commandLine,
                  Start how = Start::Unattended) {
        const std::string copy = folder / "xxxx.exe";
        if (!CopyFileW(toWide(testing::playerPath()).c_str(), toWide(copy).c_str(), FALSE))
            throw std::runtime_error("cannot copy the player to " + copy);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        DWORD flags = 0;
        if (how == Start::AsPlayStartsIt) {
            SetEnvironmentVariableW(L"SPCPLAY_NO_DIALOG", nullptr);
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_HIDE;
            flags = CREATE_NEW_CONSOLE;
        } else {
            SetEnvironmentVariableW(L"SPCPLAY_NO_DIALOG", L"1");
        }
        std::wstring line = toWide(commandLine);
        const bool started =
            CreateProcessW(toWide(copy).c_str(), line.data(), nullptr, nullptr, FALSE, flags,
                           nullptr, toWide(folder.path()).c_str(), &startup, &process_);
        SetEnvironmentVariableW(L"SPCPLAY_NO_DIALOG", L"1");
        if (!started) throw std::runtime_error("cannot start " + copy);
        CloseHandle(process_.hThread);
    }
    ~StartedPlayer() {
        if (!ended(0)) TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
    }
    StartedPlayer(const StartedPlayer&) = delete;
    StartedPlayer& operator=(const StartedPlayer&) = delete;

    // True once the player has ended, waiting at most `ms` milliseconds.
    bool ended(DWORD ms) const {
        return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0;
    }
    DWORD exitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }
    DWORD id() const { return process_.dwProcessId; }

    // Its window titled "xxxx", waiting up to a minute for it; nullptr if it never came.
    HWND waitForWindow() const {
        for (int i = 0; i < 600 && !ended(0); ++i) {
            if (HWND window = FindWindowW(nullptr, L"xxxx")) return window;
            Sleep(100);
        }
        return FindWindowW(nullptr, L"xxxx");
    }

  private:
    PROCESS_INFORMATION process_{};
};

class WindowsPlayer : public ::testing::Test {
  protected:
    void SetUp() override { fixtures::writeFile(folder / "tone.spc", fixtures::makeToneSpc()); }

    TempFolder folder;  // its own name is outside every ANSI code page already
};

TEST_F(WindowsPlayer, ReadsAndWritesFilesNamedOutsideTheCodePage) {
    const std::string song = "\u66f2 \u03a9\u03bc\u03ad\u03b3\u03b1 \u266a.spc";
    fixtures::writeFile(folder / song, fixtures::makeToneSpc());
    auto info = runPlayer({"--info", song}, folder.path());
    EXPECT_EQ(info.status, 0) << info.errorOutput;
    EXPECT_NE(info.output.find("length:"), std::string::npos) << info.output;

    const std::string output = "\u0432\u044b\u0445\u043e\u0434 \u266a.wav";
    auto unicode = runPlayer({"--wav", output, "--seconds", "1", song}, folder.path());
    ASSERT_EQ(unicode.status, 0) << unicode.errorOutput;
    auto plain = runPlayer({"--wav", "plain.wav", "--seconds", "1", "tone.spc"}, folder.path());
    ASSERT_EQ(plain.status, 0) << plain.errorOutput;
    const std::string rendered = readFile(folder / output);
    EXPECT_GT(rendered.size(), 44u);
    EXPECT_EQ(rendered, readFile(folder / "plain.wav"));

    // The error names the file as the user wrote it.
    const std::string missing = "\u66f2 missing.spc";
    auto failed = runPlayer({"--info", missing}, folder.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.errorOutput.find(missing), std::string::npos) << failed.errorOutput;
}

// Whatever name leads to the song, the render does not take its place: on Windows also the
// same name in other letter case and a second hard link.
TEST_F(WindowsPlayer, RefusesToWriteOverTheSongItRenders) {
    const std::string song = readFile(folder / "tone.spc");
    ASSERT_TRUE(CreateHardLinkW(toWide(folder / "other-name.wav").c_str(),
                                toWide(folder / "tone.spc").c_str(), nullptr));
    for (const std::string& output :
         {std::string("tone.spc"), std::string(".\\tone.spc"), folder / "tone.spc",
          std::string("TONE.SPC"), std::string("other-name.wav")}) {
        SCOPED_TRACE(output);
        auto result = runPlayer({"--wav", output, "--seconds", "1", "tone.spc"}, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errorOutput.find("that is the song's own file"), std::string::npos)
            << result.errorOutput;
        EXPECT_EQ(readFile(folder / "tone.spc"), song);
    }
}

// A song name that is no file to read is refused at once: a folder, or a device, which Windows
// finds by its name in any folder.
TEST_F(WindowsPlayer, RefusesWhatIsNotARegularFileAtOnce) {
    CreateDirectoryW(toWide(folder / "folder.spc").c_str(), nullptr);
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"folder.spc", "it is a folder, not a regular file"},
        {"NUL", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = runPlayer({"--info", c.name}, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errorOutput, "spcplay: cannot read '" + c.name + "': " + c.reason + "\n");
    }
}

// The front end's Stop: FindWindow by the title, then WM_CLOSE.
TEST_F(WindowsPlayer, ItsHiddenWindowTitledLikeItsFileEndsItOnClose) {
    StartedPlayer player(folder, "xxxx -r 3 tone.spc");
    const HWND window = player.waitForWindow();
    ASSERT_NE(window, nullptr) << "no window titled xxxx; the player ended with "
                               << player.exitCode();
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    EXPECT_EQ(owner, player.id());
    EXPECT_FALSE(IsWindowVisible(window));
    // Still playing a second later: it was not about to end by itself.
    EXPECT_FALSE(player.ended(1000)) << "ended with " << player.exitCode();
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    // The player must end within 100 ms; ten times that, and more for Wine's own slowness,
    // only fails a player that does not react to the close at all.
    EXPECT_TRUE(player.ended(5000));
    EXPECT_EQ(player.exitCode(), 0u);
    EXPECT_EQ(FindWindowW(nullptr, L"xxxx"), nullptr);
}

// Every text of the window's child controls, one after the other.
std::string controlTexts(HWND window) {
    std::string texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) {
            wchar_t text[1024] = {};
            GetWindowTextW(child, text, 1024);
            *reinterpret_cast<std::string*>(into) += corvalen::win32::toUtf8(text) + "\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Started by Play, the player's console is hidden and its own: no one reads its error output,
// so the reason it cannot play is shown in a box, titled "xxxx" so that Stop ends it.
TEST_F(WindowsPlayer, StartedHiddenItShowsWhyItCannotPlayUntilStopped) {
    const std::vector<unsigned char> song = fixtures::makeToneSpc();
    fixtures::writeFile(folder / "truncated.spc", {song.begin(), song.begin() + 300});
    fixtures::writeFile(folder / "empty.spc", {});
    struct Case {
        const char* what;
        const char* command;
        const char* shown;  // a piece of the box's text
    };
    const Case cases[] = {
        {"a song cut short", "xxxx  -r 3 truncated.spc", "truncated.spc"},
        {"an empty song", "xxxx  -r 3 empty.spc", "empty.spc"},
        {"no song at all", "xxxx  -r 3 ", "song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedPlayer player(folder, c.command, StartedPlayer::Start::AsPlayStartsIt);
        // The player's hidden control window may come and go first: the box is the one shown.
        HWND box = nullptr;
        for (int i = 0; i < 600 && !player.ended(0); ++i) {
            box = FindWindowW(nullptr, L"xxxx");
            if (box && IsWindowVisible(box)) break;
            box = nullptr;
            Sleep(100);
        }
        ASSERT_NE(box, nullptr) << "no box titled xxxx; the player ended with "
                                << player.exitCode();
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        EXPECT_EQ(owner, player.id());
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_NE(controlTexts(box).find(c.shown), std::string::npos) << controlTexts(box);
        EXPECT_FALSE(player.ended(300));
        // Stop: the close request to the window titled "xxxx" ends the player.
        ASSERT_TRUE(PostMessageW(box, WM_CLOSE, 0, 0));
        EXPECT_TRUE(player.ended(10000));
        EXPECT_NE(player.exitCode(), 0u);
    }
}

// What the sound server received from the player, recorded from its null sink's monitor by
// the script that runs this test (tests/spcplay/win32/with_sound_server.sh): 16-bit mono
// samples at kRecordingRate in the file named by CORVALEN_RECORDING.
constexpr int kRecordingRate = 44100;

std::vector<int> recordedSamples(const std::string& recording, std::size_t from) {
    const std::string bytes = readFile(recording);
    std::vector<int> samples;
    for (std::size_t at = from & ~std::size_t(1); at + 1 < bytes.size(); at += 2)
        samples.push_back(std::int16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8));
    return samples;
}

// The pitch of a tone from the median length of its cycles. A sound server that ran short of
// sound for a moment (Wine on a busy machine does) leaves a gap that a count of cycles over the
// whole recording would take for a lower pitch; a device at the wrong rate changes every cycle.
double medianCyclePitch(const std::vector<int>& samples, int sampleRate) {
    std::vector<double> crossings, cycles;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) +
                                double(-samples[i - 1]) / double(samples[i] - samples[i - 1]));
    for (std::size_t i = 1; i < crossings.size(); ++i)
        cycles.push_back(crossings[i] - crossings[i - 1]);
    if (cycles.empty()) return 0;
    std::nth_element(cycles.begin(), cycles.begin() + cycles.size() / 2, cycles.end());
    return sampleRate / cycles[cycles.size() / 2];
}

TEST_F(WindowsPlayer, PlaysTheToneAtItsPitchThroughTheSoundServer) {
    const char* recording = std::getenv("CORVALEN_RECORDING");
    if (!recording || !*recording) GTEST_SKIP() << "no sound server records this run";
    for (const char* rate : {"3", "2"}) {
        SCOPED_TRACE(std::string("-r ") + rate);
        const std::size_t before = readFile(recording).size();
        StartedPlayer player(folder, std::string("xxxx -z -r ") + rate + " tone.spc");
        const HWND window = player.waitForWindow();
        ASSERT_NE(window, nullptr) << "the player ended with " << player.exitCode();
        // Two seconds of the tone reach the server (the recording grows as it arrives).
        for (int i = 0; i < 600 && readFile(recording).size() < before + 4 * kRecordingRate; ++i)
            Sleep(100);
        Sleep(2000);
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(player.ended(60000));
        const std::vector<int> samples = recordedSamples(recording, before);
        // The tone between its first and last loud sample, less a tenth of a second at each
        // end where it starts and stops.
        const auto loud = [](int s) { return std::abs(s) > 2000; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        ASSERT_GT(last - first, kRecordingRate) << "less than a second of sound was recorded";
        const std::vector<int> tone(first + kRecordingRate / 10, last - kRecordingRate / 10);
        // The tone's pitch, to a fiftieth of a semitone: a device run at the wrong rate is far
        // off that.
        EXPECT_NEAR(medianCyclePitch(tone, kRecordingRate), fixtures::kToneHz, 1.0);
    }
}

}  // namespace
}  // namespace corvalen::spcplay
