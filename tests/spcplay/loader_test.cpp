// Loading SPC files and save states: the tags of good files, the SPC image a save state
// becomes, and the refusal of broken files, both in the loader and by the real player.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "little_endian.hpp"
#include "player_error.hpp"
#include "player_process.hpp"
#include "sound_file.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "zst_state.hpp"

namespace corvalen::spcplay {
namespace {

using fixtures::TagForm;
using fixtures::ToneSong;
namespace spc = spc_layout;

TEST(SpcLoader, ReadsTheTagsOfEveryForm) {
    const struct {
        const char* label;
        std::vector<std::uint8_t> file;
        SongTags expected;
    } cases[] = {
        {"text tag",
         fixtures::makeToneSpc({.lengthSeconds = 95, .fadeMs = 10000}),
         {"Corvalen test tone", "Corvalen fixtures", "Test Artist", "tone_fixture",
          "one looped sine", 95000, 10000}},
        {"binary tag",
         fixtures::makeToneSpc({.tag = TagForm::Binary, .lengthSeconds = 95, .fadeMs = 10000}),
         {"Corvalen test tone", "Corvalen fixtures", "Test Artist", "tone_fixture",
          "one looped sine", 95000, 10000}},
        {"binary tag with zero length",
         fixtures::makeToneSpc({.tag = TagForm::Binary, .lengthSeconds = 0, .fadeMs = 0}),
         {"Corvalen test tone", "Corvalen fixtures", "Test Artist", "tone_fixture",
          "one looped sine", 0, 0}},
        // Three bytes of seconds hold more milliseconds than 32 bits count.
        {"binary tag of the longest length",
         fixtures::makeToneSpc({.tag = TagForm::Binary, .lengthSeconds = 0xFFFFFF, .fadeMs = 0}),
         {"Corvalen test tone", "Corvalen fixtures", "Test Artist", "tone_fixture",
          "one looped sine", 16777215000, 0}},
        {"Shift-JIS title",
         fixtures::makeToneSpc({.title = "\x83\x4E\x83\x8D\x83\x6D\x81\x45\x83\x67\x83\x8A\x83"
                                         "\x4B\x81\x5B"}),
         {"クロノ・トリガー", "Corvalen fixtures", "Test Artist", "tone_fixture", "one looped sine",
          2000, 500}},
        {"no tag", fixtures::makeToneSpc({.tag = TagForm::Absent}), {}},
        {"old signature v0.20",
         fixtures::makeToneSpc({.minorVersion = '2'}),
         {"Corvalen test tone", "Corvalen fixtures", "Test Artist", "tone_fixture",
          "one looped sine", 2000, 500}},
        // The extended chunk overrides the header: 3 s intro + 2 x 1 s loop, 250 ms fade.
        {"xid6 chunk",
         fixtures::makeToneSpc({.extendedTag = true}),
         {"Extended title", "Corvalen fixtures", "Extended artist", "tone_fixture",
          "one looped sine", 5000, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SpcSong song = loadSoundData(c.file, "x.spc");
        ASSERT_EQ(song.image.size(), spc::kImageSize);
        EXPECT_TRUE(std::equal(song.image.begin(), song.image.end(), c.file.begin()));
        EXPECT_EQ(song.tags.title, c.expected.title);
        EXPECT_EQ(song.tags.game, c.expected.game);
        EXPECT_EQ(song.tags.artist, c.expected.artist);
        EXPECT_EQ(song.tags.dumper, c.expected.dumper);
        EXPECT_EQ(song.tags.comment, c.expected.comment);
        EXPECT_EQ(song.tags.lengthMs, c.expected.lengthMs);
        EXPECT_EQ(song.tags.fadeMs, c.expected.fadeMs);
    }
}

TEST(SpcLoader, FillsTheExtraRamOfAFileThatEndsAfterTheDspRegisters) {
    auto file = fixtures::makeToneSpc();
    file.resize(spc::kMinimumFileSize);
    SpcSong song = loadSoundData(file, "short.spc");
    ASSERT_EQ(song.image.size(), spc::kImageSize);
    EXPECT_TRUE(std::equal(song.image.begin() + spc::kExtraRam, song.image.end(),
                           file.begin() + spc::kRam + 0xFFC0));
}

TEST(SpcLoader, SkipsAnExtendedTagCutOffByTheEndOfTheFile) {
    auto file = fixtures::makeToneSpc({.extendedTag = true});
    file.resize(spc::kImageSize + 8 + 10);  // the chunk claims more than the file has
    SpcSong song = loadSoundData(file, "cut.spc");
    EXPECT_EQ(song.tags.artist, "Test Artist");  // the header's tag still stands
    EXPECT_EQ(song.tags.lengthMs, 2000u);
}

TEST(ZstLoader, GivesTheSoundChipStateAsAnSpcImage) {
    auto spcFile = fixtures::makeToneSpc();
    auto state = fixtures::makeToneZst();
    SpcSong song = loadSoundData(state, "tone.zst");
    const auto& image = song.image;
    ASSERT_EQ(image.size(), spc::kImageSize);
    EXPECT_TRUE(looksLikeSpc(image));
    EXPECT_EQ(image[spc::kTagMarker], spc::kNoTag);
    EXPECT_EQ(readLittleEndian(image, spc::kPc, 2), 0x0206u);  // the low 16 bits only
    EXPECT_EQ(image[spc::kA], 0x12);
    EXPECT_EQ(image[spc::kX], 0x34);
    EXPECT_EQ(image[spc::kY], 0x56);
    EXPECT_EQ(image[spc::kPsw], 0x80 | 0x01);  // N and Z from the last result, carry kept
    EXPECT_EQ(image[spc::kSp], 0xED);
    // RAM as saved, except the timer counters, which start from a fresh read.
    for (std::size_t a = 0; a < spc::kRamSize; ++a) {
        std::uint8_t expected = a >= 0xFD && a <= 0xFF ? 0 : state[zst_layout::kRam + a];
        ASSERT_EQ(image[spc::kRam + a], expected) << "RAM address " << a;
    }
    // The extra RAM comes from its own copy, not from the boot ROM in the RAM copy.
    EXPECT_TRUE(
        std::equal(image.begin() + spc::kExtraRam, image.end(), spcFile.begin() + spc::kExtraRam));
    // The DSP as saved, but the playing voice keyed on again and the soft reset dropped.
    for (std::size_t r = 0; r < spc::kDspSize; ++r) {
        std::uint8_t expected = spcFile[spc::kDsp + r];
        if (r == 0x4C) expected = 0x01;
        SCOPED_TRACE(r);
        EXPECT_EQ(image[spc::kDsp + r], expected);
    }
}

TEST(ZstLoader, AcceptsTheOlderHeaderAndEveryPlayingVoice) {
    auto state = fixtures::makeToneZst({.voices = 8});
    std::memcpy(state.data(), kZstSignatures[0], zst_layout::kSignatureSize);
    SpcSong song = loadSoundData(state, "old.zs3");
    EXPECT_EQ(song.image[spc::kDsp + 0x4C], 0xFF);
}

TEST(Loader, RefusesBrokenFilesNamingFileAndReason) {
    corvalen::testing::TempFolder folder;
    for (const auto& broken : fixtures::brokenFiles()) {
        SCOPED_TRACE(broken.name);
        std::string path = folder / broken.name;
        fixtures::writeFile(path, broken.bytes);
        try {
            loadSoundFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const PlayerError& e) {
            std::string text = e.what();
            EXPECT_NE(text.find("'" + path + "'"), std::string::npos) << text;
            EXPECT_NE(text.find(broken.expectedWords), std::string::npos) << text;
        }
    }
}

TEST(Loader, RefusesWhatCannotBeRead) {
    corvalen::testing::TempFolder folder;
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {folder / "missing.spc", "No such file or directory"},
        {folder.path(), "it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        try {
            loadSoundFile(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const PlayerError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot read '" + c.path + "': " + c.expected);
        }
    }
}

// The real player on every broken file: status 1, the file named, no crash, no hang. Asked for
// the tags, which needs no display: to play, it makes its window before it reads the song (a
// display's tests play them: control_window_test).
TEST(Player, EndsWithStatusOneOnEveryBrokenFile) {
    corvalen::testing::TempFolder folder;
    auto cases = fixtures::brokenFiles();
    cases.push_back({"missing.spc", {}, "No such file or directory"});
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        if (broken.name != "missing.spc") fixtures::writeFile(folder / broken.name, broken.bytes);
        auto result = testing::runPlayer({"--info", broken.name}, folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errorOutput.find("'" + broken.name + "'"), std::string::npos)
            << result.errorOutput;
        EXPECT_NE(result.errorOutput.find(broken.expectedWords), std::string::npos)
            << result.errorOutput;
    }
}

// --info prints what the tags say at a terminal: text decoded to be read, and nothing in it
// that the terminal would obey.
TEST(Player, InfoShowsTagTextReadableAndNeverItsControlCharacters) {
    corvalen::testing::TempFolder folder;
    const struct {
        const char* label;
        std::string title;  // the tag's bytes
        std::string shown;
    } cases[] = {
        {"window title sequence", "\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07"},
        {"colour and carriage return", "\x1B[31mred\rover", "\\x1B[31mred\\rover"},
        {"Shift-JIS", "\x83\x4E\x83\x8D\x83\x6D", "クロノ"},
        {"Latin-1", "Caf\xE9 au lait", "Café au lait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::writeFile(folder / "song.spc", fixtures::makeToneSpc({.title = c.title}));
        auto result = testing::runPlayer({"--info", "song.spc"}, folder.path());
        EXPECT_EQ(result.status, 0) << result.errorOutput;
        EXPECT_NE(result.output.find("title:   " + c.shown + "\n"), std::string::npos)
            << result.output;
        for (char byte : result.output)
            EXPECT_TRUE(byte == '\n' || std::uint8_t(byte) >= 0x20) << int(byte);
    }
    fixtures::writeFile(folder / "long.spc",
                        fixtures::makeToneSpc({.tag = TagForm::Binary, .lengthSeconds = 0xFFFFFF}));
    auto result = testing::runPlayer({"--info", "long.spc"}, folder.path());
    EXPECT_NE(result.output.find("length:  16777215000 ms\n"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace corvalen::spcplay
