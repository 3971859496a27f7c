// The real player on songs named through archives: --info and --wav give what they give for
// the same song unpacked, byte for byte, and a path that leads nowhere inside says so.

#include <gtest/gtest.h>

#include <filesystem>

#include "player_process.hpp"
#include "temp_folder.hpp"
#include "test_archives.hpp"
#include "tone_fixture.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::testing::TempFolder;
using testing::runPlayer;

// Solid RAR 4 sets are read by unarr; a build without it says which set and why it can't.
#ifdef CORVALEN_ARCHIVES_WITH_UNARR
constexpr bool kReadsSolidRar4 = true;
#else
// When false, the equality test skips Solid.rsn and the refusal test runs its Solid.rsn case; when
// true it is the other way round.
constexpr bool kReadsSolidRar4 = false;
#endif

// Each test gets a fresh folder with the loose set and four archives holding the same two names.
// The player is run with that folder as its working directory, so all song paths in the tests are
// relative to it.
class ArchivePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::vector<std::uint8_t> tone = fixtures::makeToneSpc({.extendedTag = true});
        const std::string loose = folder.makeFolder("Set");
        std::filesystem::create_directories(corvalen::testing::nativePath(loose + "/Disc 2"));
        fixtures::writeFile(loose + "/Disc 2/03 Title.spc", tone);
        // Differs from the tone, so in the ZIP and 7z sets a player that opened the wrong member
        // would not render the expected bytes.
        fixtures::writeFile(loose + "/first.spc", fixtures::makeToneSpc({.volume = 0x10}));
        const std::vector<std::string> names = {"first.spc", "Disc 2/03 Title.spc"};
        corvalen::testing::packFiles("bsdtar", loose, folder / "Set.zip", names);
        // -ms=on packs both songs into one solid block, so the second can only be unpacked by
        // going through the first.
        corvalen::testing::packFiles("7z", loose, folder / "Set.7z", names, {"-ms=on"});
        // The member name is stored with a backslash while the tests ask for it with a slash, so
        // the lookup has to treat the two as the same separator.
        fixtures::writeFile(folder / "Set.rsn",
                            corvalen::testing::storedRar(
                                {corvalen::testing::rarMember("first.spc", tone),
                                 corvalen::testing::rarMember("Disc 2\\03 Title.spc", tone)}));
        fixtures::writeFile(folder / "Solid.rsn",
                            corvalen::testing::storedRar(
                                {corvalen::testing::rarMember("first.spc", tone),
                                 corvalen::testing::rarMember("Disc 2\\03 Title.spc", tone)},
                                {.solid = true}));
    }
    TempFolder folder;
};

// The loose song's tag listing and render are made once, then each archive's are compared with
// them. Both renders need the same options, or their bytes would differ for reasons unrelated to
// the archive.
TEST_F(ArchivePlay, InfoAndRenderEqualTheUnpackedSong) {
    const auto loose = runPlayer({"--info", "Set/Disc 2/03 Title.spc"}, folder.path());
    ASSERT_EQ(loose.status, 0) << loose.errorOutput;
    ASSERT_EQ(runPlayer({"--wav", "loose.wav", "--seconds", "3", "-z", "-r", "3",
                         "Set/Disc 2/03 Title.spc"},
                        folder.path())
                  .status,
              0);
    const std::string expected = corvalen::testing::readFile(folder / "loose.wav");
    for (const char* archive : {"Set.zip", "Set.7z", "Set.rsn", "Solid.rsn"}) {
        SCOPED_TRACE(archive);
        if (std::string(archive) == "Solid.rsn" && !kReadsSolidRar4) continue;
        // The archive stands in the path like a folder, as in "Set.zip/Disc 2/03 Title.spc".
        const std::string song = std::string(archive) + "/Disc 2/03 Title.spc";
        const auto info = runPlayer({"--info", song}, folder.path());
        EXPECT_EQ(info.status, 0) << info.errorOutput;
        EXPECT_EQ(info.output, loose.output);
        EXPECT_EQ(info.errorOutput, "");
        const auto render = runPlayer(
            {"--wav", "inside.wav", "--seconds", "3", "-z", "-r", "3", song}, folder.path());
        // Each archive renders to the same inside.wav, so a failed render has to stop the test:
        // the file left by the archive before it would still compare equal.
        ASSERT_EQ(render.status, 0) << render.errorOutput;
        EXPECT_TRUE(corvalen::testing::readFile(folder / "inside.wav") == expected);
    }
    // Nothing was unpacked beside the archives.
    std::size_t entries = 0;
    // The iterator does not descend, so Set/ counts as one entry: 1 + 4 + 2 = 7. Solid.rsn is
    // counted even where its render is skipped, since SetUp writes it regardless.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(corvalen::testing::nativePath(folder.path())))
        ++entries;
    EXPECT_EQ(entries, 7u);  // Set/, four archives, two renders
}

TEST_F(ArchivePlay, PathsThatLeadNowhereInsideSaySo) {
    // Copied in after SetUp has packed the sets, so only Outer.zip holds inner.rsn.
    std::filesystem::copy_file(corvalen::testing::nativePath(folder / "Set.rsn"),
                               corvalen::testing::nativePath(folder / "Set/inner.rsn"));
    corvalen::testing::packFiles("bsdtar", folder / "Set", folder / "Outer.zip", {"inner.rsn"});
    const struct {
        std::vector<std::string> arguments;
        const char* words;
    } cases[] = {
        {{"--info", "Set.zip/missing.spc"},
         "the archive 'Set.zip' holds no file named 'missing.spc'"},
        // An archive inside an archive is a file, not entered.
        {{"--info", "Outer.zip/inner.rsn/first.spc"}, "holds no file named 'inner.rsn/first.spc'"},
        {{"--wav", "Set.7z", "Set.7z/first.spc"}, "that is the archive holding the song"},
        {{"--info", "Solid.rsn/first.spc"},
         "cannot read 'Solid.rsn': it is a solid RAR 4 archive, which this build of Corvalen "
         "cannot read (it reads RAR 4 archives that are not solid, RAR 5, 7z and ZIP)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // The song is the last argument in every case, so this picks out the solid set alone.
        if (c.arguments.back().starts_with("Solid.rsn") && kReadsSolidRar4) continue;
        const auto run = runPlayer(c.arguments, folder.path());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errorOutput.find(c.words), std::string::npos) << run.errorOutput;
    }
    // The case that names Set.7z as its own output must be refused before that file is opened for
    // writing, which would have emptied it.
    EXPECT_GT(std::filesystem::file_size(corvalen::testing::nativePath(folder / "Set.7z")), 0u);
}

}  // namespace
}  // namespace corvalen::spcplay
