// What the player writes with --wav: the format each front-end command line asks for, the
// pitch of the fixture's tone, and how the formats relate to one another.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "child_process.hpp"
#include "player_process.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "wait_for.hpp"
#include "wav_reader.hpp"
#include "words.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::testing::splitOnBlanks;
using testing::readWav;
using testing::runPlayer;
using testing::toneFrequency;
using testing::WavContent;

class WavOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::writeFile(folder / "tone.spc", fixtures::makeToneSpc());
        fixtures::writeFile(folder / "tone.zst", fixtures::makeToneZst());
    }

    // Renders `seconds` of `song` with the option words and reads the file back.
    WavContent render(std::vector<std::string> words, const std::string& song = "tone.spc",
                      const char* seconds = "1") {
        std::vector<std::string> arguments = {"--wav", "out.wav"};
        if (seconds) arguments.insert(arguments.end(), {"--seconds", seconds});
        arguments.insert(arguments.end(), words.begin(), words.end());
        arguments.push_back(song);
        lastRun = runPlayer(arguments, folder.path());
        EXPECT_EQ(lastRun.status, 0) << lastRun.errorOutput;
        return readWav(folder / "out.wav");
    }

    // Every name in the folder.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    corvalen::testing::TempFolder folder;
    testing::RunResult lastRun;
};

// Every line the front end can compose from its option controls (8-bit and stereo never
// together, a rate always chosen).
TEST_F(WavOutput, GivesTheFormatAndPitchOfEveryFrontEndLine) {
    const char* rates[] = {" -r 0 ", " -r 1 ", " -r 2 ", " -r 3 "};
    const int rateHz[] = {8000, 11025, 22050, 44100};
    for (int mask = 0; mask < 16; ++mask) {
        bool eightBit = mask & 1, buffer = mask & 2, adsr = mask & 4, stereo = mask & 8;
        if (eightBit && stereo) continue;
        for (int r = 0; r < 4; ++r) {
            std::string line = std::string(eightBit ? " -8" : "") + (buffer ? " -q " : "") +
                               (adsr ? "-x" : "") + (stereo ? " -z " : "") + rates[r];
            SCOPED_TRACE("xxxx " + line + "tone.spc");
            WavContent wav = render(splitOnBlanks(line));
            EXPECT_EQ(wav.format, 1);
            EXPECT_EQ(wav.channels, stereo ? 2 : 1);
            EXPECT_EQ(wav.sampleRate, rateHz[r]);
            EXPECT_EQ(wav.bitsPerSample, eightBit ? 8 : 16);
            EXPECT_EQ(wav.blockAlign, wav.channels * wav.bitsPerSample / 8);
            EXPECT_EQ(wav.byteRate, wav.sampleRate * wav.blockAlign);
            EXPECT_EQ(wav.frames(), std::size_t(rateHz[r]));
            for (int c = 0; c < wav.channels; ++c)
                EXPECT_NEAR(toneFrequency(wav.channel(c), wav.sampleRate), fixtures::kToneHz,
                            fixtures::kToneHz / 100);
            EXPECT_EQ(lastRun.errorOutput, "");
        }
    }
}

TEST_F(WavOutput, PlaysAtTheChipsOwnRateWithoutRateOption) {
    WavContent wav = render({});
    EXPECT_EQ(wav.sampleRate, 32000);
    EXPECT_NEAR(toneFrequency(wav.channel(0), 32000), fixtures::kToneHz, fixtures::kToneHz / 100);
}

TEST_F(WavOutput, MonoIsTheAverageOfStereo) {
    auto stereo = render({"-z", "-r", "2"});
    auto mono = render({"-r", "2"});
    auto left = stereo.channel(0), right = stereo.channel(1), both = mono.channel(0);
    ASSERT_EQ(both.size(), left.size());
    EXPECT_NE(left, right);  // the fixture's channels differ, so the mean is a real test
    for (std::size_t i = 0; i < both.size(); ++i)
        ASSERT_EQ(both[i], (left[i] + right[i]) >> 1) << "frame " << i;
}

TEST_F(WavOutput, EightBitIsTheTopOfSixteenBit) {
    auto wide = render({"-r", "1"});
    auto narrow = render({"-8", "-r", "1"});
    auto w = wide.channel(0), n = narrow.channel(0);
    ASSERT_EQ(w.size(), n.size());
    for (std::size_t i = 0; i < w.size(); ++i) ASSERT_EQ(n[i], (w[i] >> 8) * 256) << "frame " << i;
}

// -x: every voice at one held level from its key-on, whatever its envelope would do.
TEST_F(WavOutput, EnvelopesOffHoldEveryNoteAtOneLevel) {
    struct Case {
        const char* what;
        std::uint8_t adsr1;
        // The level of the first half second without -x, against the held level: at least,
        // at most.
        double lowest;
        double highest;
    };
    const Case cases[] = {
        {"instant attack: a third louder than the held level", 0x8F, 1.25, 1.40},
        {"four-second attack: heard at once with -x", 0x80, 0.0, 0.15},
    };
    std::vector<int> heldLevels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::writeFile(folder / "env.spc", fixtures::makeToneSpc({.adsr1 = c.adsr1}));
        const auto with = render({"-x"}, "env.spc", "0.5").channel(0);
        const auto without = render({}, "env.spc", "0.5").channel(0);
        // Past the key-on delay, the held note is steady from the start.
        const std::vector<int> early(with.begin() + 400, with.begin() + 2000);
        const std::vector<int> late(with.end() - 1600, with.end());
        EXPECT_NEAR(testing::rms(early), testing::rms(late), testing::rms(late) * 0.02);
        const double ratio = testing::rms(without) / testing::rms(with);
        EXPECT_GE(ratio, c.lowest);
        EXPECT_LE(ratio, c.highest);
        heldLevels.push_back(int(testing::rms(late)));
    }
    // One held level, whatever the envelope.
    EXPECT_NEAR(heldLevels[0], heldLevels[1], heldLevels[0] * 0.01);
}

TEST_F(WavOutput, SaveStateSoundsLikeTheSongItWasTakenFrom) {
    // The first half second only: the song's tag fades the last half of its render out.
    auto fromSpc = render({"-z", "-r", "3"}, "tone.spc").channel(0);
    auto fromState = render({"-z", "-r", "3"}, "tone.zst").channel(0);
    fromSpc.resize(22050);
    fromState.resize(22050);
    double spcLevel = testing::rms(fromSpc);
    EXPECT_GT(spcLevel, 1000);
    EXPECT_NEAR(testing::rms(fromState), spcLevel, spcLevel * 0.02);
    EXPECT_NEAR(toneFrequency(fromState, 44100), toneFrequency(fromSpc, 44100),
                fixtures::kToneHz / 100);
}

TEST_F(WavOutput, LastsAsTheTagsSayAndFadesOut) {
    // The fixture's tag: 2 s and a 500 ms fade.
    auto tagged = render({"-r", "0"}, "tone.spc", nullptr).channel(0);
    ASSERT_EQ(tagged.size(), 20000u);
    std::vector<int> start(tagged.begin() + 4000, tagged.begin() + 8000);
    std::vector<int> fading(tagged.begin() + 18000, tagged.begin() + 19000);
    std::vector<int> end(tagged.end() - 80, tagged.end());
    EXPECT_LT(testing::rms(fading), testing::rms(start) * 0.5);
    EXPECT_LT(testing::rms(end), testing::rms(start) * 0.02);

    fixtures::writeFile(folder / "xid6.spc", fixtures::makeToneSpc({.extendedTag = true}));
    EXPECT_EQ(render({"-r", "0"}, "xid6.spc", nullptr).frames(), 8000u * 5250 / 1000);
    // A save state has no tags: three minutes.
    EXPECT_EQ(render({"-r", "0"}, "tone.zst", nullptr).frames(), 8000u * 180);
}

// The front end passes the selected name as it is, so a song may be called "--x.spc".
TEST_F(WavOutput, PlaysSongsWhoseNamesBeginWithDashes) {
    const struct {
        std::vector<std::string> words;
        std::string song;
    } cases[] = {
        {{"-r", "1"}, "--x.spc"},
        {{"-r", "1", "--"}, "-8"},
        {{"-r", "1", "--"}, "--wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        fixtures::writeFile(folder / c.song, fixtures::makeToneSpc());
        WavContent wav = render(c.words, c.song);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_EQ(wav.frames(), 11025u);
    }
}

// --seconds N is N seconds at full level, whatever the tag says about length and fade.
TEST_F(WavOutput, SecondsGivesExactlyThatLongWithoutFade) {
    fixtures::writeFile(folder / "long-fade.spc", fixtures::makeToneSpc({.fadeMs = 5000}));
    const struct {
        const char* song;
        const char* seconds;
        std::size_t frames;
    } cases[] = {
        {"long-fade.spc", "1", 8000},  // the tag's fade alone is longer than the render
        {"long-fade.spc", "2", 16000},
        {"tone.spc", "3", 24000},  // past the tag's 2 s and its 500 ms fade
        {"tone.spc", "2.25", 18000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.song) + " for " + c.seconds + " s");
        auto sound = render({"-r", "0"}, c.song, c.seconds).channel(0);
        ASSERT_EQ(sound.size(), c.frames);
        std::vector<int> start(sound.begin() + 800, sound.begin() + 1600);
        std::vector<int> end(sound.end() - 80, sound.end());
        EXPECT_GT(testing::rms(start), 1000);
        EXPECT_NEAR(testing::rms(end), testing::rms(start), testing::rms(start) * 0.1);
    }
}

TEST_F(WavOutput, RefusesFilesItCannotWrite) {
    const std::string unreachable = folder / "no/such/folder/out.wav";
    std::filesystem::create_directory(folder / "folder.wav");
    const struct {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {{"--wav", unreachable, "tone.spc"},
         "cannot create '" + unreachable + "': No such file or directory"},
        // 7 hours of 44100 Hz stereo are more than the 4 GiB a WAV header can count.
        {{"--wav", "long.wav", "--seconds", "25200", "-z", "-r", "3", "tone.spc"},
         "cannot write 'long.wav': that many seconds do not fit in a WAV file"},
        // Only a file is replaced: a render never takes the place of a device or a folder.
        {{"--wav", "/dev/null", "tone.spc"},
         "cannot write '/dev/null': it is a device, not a regular file"},
        {{"--wav", "folder.wav", "tone.spc"},
         "cannot write 'folder.wav': it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        auto result = runPlayer(c.arguments, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errorOutput.find(c.expected), std::string::npos) << result.errorOutput;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"tone.spc", "tone.zst", "folder.wav"}));
}

// "--wav -" writes the same WAV to the standard output, its header sized from the start, so
// that a pipe (which can't be gone back over) gets a whole file.
TEST_F(WavOutput, ADashWritesTheSameFileToTheStandardOutput) {
    const auto toFile =
        runPlayer({"--wav", "out.wav", "--seconds", "1", "-z", "tone.spc"}, folder.path());
    ASSERT_EQ(toFile.status, 0) << toFile.errorOutput;
    const auto toOutput =
        runPlayer({"--wav", "-", "--seconds", "1", "-z", "tone.spc"}, folder.path());
    ASSERT_EQ(toOutput.status, 0) << toOutput.errorOutput;
    EXPECT_EQ(toOutput.output, corvalen::testing::readFile(folder / "out.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));
}

// A link is judged by what it leads to ("/dev/stdout" is a link to a terminal or a pipe), and
// a file someone protected is theirs; each is refused and left as it was. A file that is
// replaced keeps its permissions: a private render stays private.
TEST_F(WavOutput, LinksAreJudgedByTheirTargetAndAReplacedFileKeepsItsPermissions) {
    std::filesystem::create_symlink("/dev/null", folder / "null.wav");
    corvalen::testing::writeFile(folder / "ro.wav", "protected", 0444);
    const struct {
        std::string output;
        std::string expected;
    } refused[] = {
        {"null.wav", "cannot write 'null.wav': it is a device, not a regular file"},
        {"ro.wav", "cannot write 'ro.wav': the file is read-only"},
    };
    for (const auto& c : refused) {
        auto result = runPlayer({"--wav", c.output, "--seconds", "1", "tone.spc"}, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errorOutput.find(c.expected), std::string::npos) << result.errorOutput;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "null.wav"));
    EXPECT_EQ(corvalen::testing::readFile(folder / "ro.wav"), "protected");
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
        corvalen::testing::writeFile(folder / "mine.wav", "old", mode);
        ASSERT_EQ(chmod((folder / "mine.wav").c_str(), mode), 0);
        auto result = runPlayer({"--wav", "mine.wav", "--seconds", "1", "tone.spc"}, folder.path());
        EXPECT_EQ(result.status, 0) << result.errorOutput;
        struct stat info {};
        ASSERT_EQ(stat((folder / "mine.wav").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_NE(corvalen::testing::readFile(folder / "mine.wav"), "old");
    }
}

// The output never takes the place of the song it is made from, whatever name leads to it.
TEST_F(WavOutput, RefusesToWriteOverTheSongItRenders) {
    const std::string song = corvalen::testing::readFile(folder / "tone.spc");
    std::filesystem::create_symlink("tone.spc", folder / "link.wav");
    std::filesystem::create_hard_link(folder / "tone.spc", folder / "other-name.wav");
    for (const std::string& output :
         {std::string("tone.spc"), std::string("./tone.spc"), folder / "tone.spc",
          std::string("link.wav"), std::string("other-name.wav")}) {
        SCOPED_TRACE(output);
        auto result = runPlayer({"--wav", output, "--seconds", "1", "tone.spc"}, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errorOutput.find("cannot render 'tone.spc' into '" + output +
                                          "': that is the song's own file"),
                  std::string::npos)
            << result.errorOutput;
        EXPECT_EQ(corvalen::testing::readFile(folder / "tone.spc"), song);
        EXPECT_EQ(names(),
                  (std::set<std::string>{"tone.spc", "tone.zst", "link.wav", "other-name.wav"}));
    }
}

// A render that fails on the way (here: the file grows past the size the system allows)
// leaves the file it was to replace as it was, and nothing beside it.
TEST_F(WavOutput, AFailedRenderKeepsTheOldFileAndLeavesNothingBehind) {
    corvalen::testing::writeFile(folder / "out.wav", "the old render");
    // The shell lowers the largest file size; the signal that would end the player there
    // without a word is the player's own to turn into a failed write.
    corvalen::testing::ChildProcess player(
        {.argv = {"sh", "-c", "ulimit -f 64; exec \"$0\" \"$@\"", testing::playerPath(), "--wav",
                  "out.wav", "--seconds", "10", "tone.spc"},
         .program = "/bin/sh",
         .folder = folder.path(),
         .env = {{"SPCPLAY_NO_DIALOG", "1"}},
         .errors = corvalen::testing::Output::Capture});
    EXPECT_EQ(player.waitFor(std::chrono::seconds(60)), 1);
    EXPECT_NE(player.errorOutput().find("cannot write 'out.wav': File too large"),
              std::string::npos)
        << player.errorOutput();
    EXPECT_EQ(corvalen::testing::readFile(folder / "out.wav"), "the old render");
    EXPECT_EQ(names(), (std::set<std::string>{"tone.spc", "tone.zst", "out.wav"}));
}

// Ctrl+C, a closed terminal, a termination request, a user's or a timer's signal, or the
// processor time limit in the middle of a render: the old file stays whole, the half-made one
// goes, and the player ends by the signal as it would have.
TEST_F(WavOutput, AnInterruptedRenderKeepsTheOldFileAndLeavesNothingBehind) {
    std::vector<int> signals = {SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGXCPU};
    // A child started with Ctrl+C ignored (a background job) keeps ignoring it.
    struct sigaction interrupt {};
    if (sigaction(SIGINT, nullptr, &interrupt) == 0 && interrupt.sa_handler != SIG_IGN)
        signals.push_back(SIGINT);
    const std::set<std::string> before = {"tone.spc", "tone.zst", "out.wav"};
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        corvalen::testing::writeFile(folder / "out.wav", "the old render");
        // Far longer than the test waits: the signal always comes in the middle.
        corvalen::testing::ChildProcess player(
            {.argv = {"spcplay.exe", "--wav", "out.wav", "--seconds", "20000", "tone.spc"},
             .program = testing::playerPath(),
             .folder = folder.path(),
             .env = {{"SPCPLAY_NO_DIALOG", "1"}}});
        // Once the render has written past its first buffer, it is well under way.
        std::string temporary;
        ASSERT_TRUE(corvalen::testing::waitFor(
            [&] {
                for (const std::string& name : names())
                    if (!before.count(name) &&
                        std::filesystem::file_size(folder / name) > 64 * 1024) {
                        temporary = name;
                        return true;
                    }
                return false;
            },
            std::chrono::seconds(60)));
        EXPECT_TRUE(temporary.starts_with(".out.wav.") && temporary.ends_with(".part"))
            << temporary;
        ASSERT_EQ(kill(player.pid(), signal), 0);
        EXPECT_EQ(player.waitFor(std::chrono::seconds(60)), 128 + signal);
        EXPECT_EQ(corvalen::testing::readFile(folder / "out.wav"), "the old render");
        EXPECT_EQ(names(), before);
    }
}

// Play with no song selected starts the player without a file. Away from a terminal the
// error output is what the message box shows, so it is one short line, not the usage text.
TEST(PlayerCommandLine, RefusesABadLineWithStatusTwoInOneLine) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"-r", "2"}, "spcplay: no song given: name the SPC file or save state to play\n"},
        {{}, "spcplay: no song given: name the SPC file or save state to play\n"},
        {{"-r", "9", "song.spc"},
         "spcplay: -r takes 0, 1, 2 or 3 (8000, 11025, 22050 or 44100 Hz), not '9'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        auto result = runPlayer(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errorOutput, c.line);
    }
    auto help = runPlayer({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errorOutput, "");
}

}  // namespace
}  // namespace corvalen::spcplay
