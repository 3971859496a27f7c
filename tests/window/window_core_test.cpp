// The window's core as both faces read it: the layout's pixels at the screen's DPI, the
// browsing chain over a real folder tree, the drive that holds a path, and the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "launch/form_state.hpp"
#include "name_order_table.hpp"
#include "temp_folder.hpp"
#include "window/folder_chain.hpp"
#include "window/form_layout.hpp"
#include "window/icon_pixels.hpp"
#include "window/xpm_image.hpp"

namespace corvalen::window {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeFile;

TEST(FormLayout, TwipsBecomePixelsAtTheScreensDpiRoundedToTheNearest) {
    struct Case {
        int twips;
        int dpi;
        int pixels;
    };
    // 15 twips to a pixel at 96 dpi, 10 at 144; halves round up.
    for (const Case& c : {Case{7335, 96, 489}, Case{2535, 96, 169}, Case{135, 96, 9},
                          Case{7335, 144, 734}, Case{135, 144, 14}, Case{315, 144, 32},
                          Case{120, 120, 10}, Case{1095, 192, 146}, Case{0, 144, 0}}) {
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    }
}

TEST(FormLayout, OptionCaptionsAreTheLaunchControlsOwn) {
    // The window shows the captions whose fragments the launch control writes; a table that
    // drifted from the other would label one option with another's effect.
    for (const launch::CheckBoxControl& row : launch::kCheckBoxControls)
        EXPECT_STREQ(controlPlace(row.name).caption, row.caption);
    for (const launch::RateOptionControl& row : launch::kRateOptionControls)
        EXPECT_STREQ(controlPlace(row.name).caption, row.caption);
}

class BrowsingChain : public ::testing::Test {
  protected:
    BrowsingChain() {
        folder.makeFolder("b-songs");
        folder.makeFolder("A-more");
        folder.makeFolder("c");
        writeFile(folder / "Zelda.SPC", "x");
        writeFile(folder / "alpha.spc", "x");
        writeFile(folder / "Alpha.spc", "x");
        writeFile(folder / "save.zs1", "x");
        writeFile(folder / "save.zst", "x");
        writeFile(folder / "notes.txt", "x");
        writeFile(folder / "spc", "x");
        writeFile(folder / "song.spc.bak", "x");
        folder.makeFolder("folder.spc");
    }

    std::vector<std::string> sorted(EntryKind kind) {
        std::vector<std::string> names = visibleEntryNames(fromPlatformName(folder.path()), kind,
                                                           "*.spc;*.zs*", [] { return false; });
        sortNames(names);
        return names;
    }

    TempFolder folder;
};

TEST_F(BrowsingChain, FilesMatchEitherPatternAndSortWithoutRegardToCase) {
#ifdef _WIN32
    // Windows names differ by more than case or are the same file.
    const std::vector<std::string> expected{"alpha.spc", "save.zs1", "save.zst", "Zelda.SPC"};
#else
    const std::vector<std::string> expected{"Alpha.spc", "alpha.spc", "save.zs1", "save.zst",
                                            "Zelda.SPC"};
#endif
    EXPECT_EQ(sorted(EntryKind::MatchingFile), expected);
}

TEST_F(BrowsingChain, FoldersAreListedWhateverTheirNames) {
    EXPECT_EQ(sorted(EntryKind::Folder),
              (std::vector<std::string>{"A-more", "b-songs", "c", "folder.spc"}));
}

TEST_F(BrowsingChain, ChainRunsFromTheRootDownToTheOpenFolderThenItsSubfolders) {
    const fs::path open = fromPlatformName(folder.path()) / "b-songs";
    const std::vector<FolderEntry> chain = folderChain(open);
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain.front().path, open.root_path());
    EXPECT_EQ(chain.front().name, platformName(open.root_path()));
    EXPECT_EQ(chain.back().path, open);
    EXPECT_EQ(chain.back().name, "b-songs");
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        EXPECT_EQ(chain[depth].depth, static_cast<int>(depth));
        EXPECT_TRUE(chain[depth].open);
    }
    // What the listing told of each subfolder is shown as it is: the entries take no look at
    // the disk ("y" is not there at all).
    const std::vector<FolderEntry> below = subfolderEntries(open, {{"x", false}, {"y", true}});
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[1].path, open / "y");
    EXPECT_EQ(below[1].depth, static_cast<int>(chain.size()));
    EXPECT_FALSE(below[1].open);
    EXPECT_FALSE(below[0].archive);
    EXPECT_TRUE(below[1].archive);
}

TEST_F(BrowsingChain, AFolderThatCantBeReadListsNothing) {
    EXPECT_TRUE(visibleEntryNames(fromPlatformName(folder / "gone"), EntryKind::Folder, {}, [] {
                    return false;
                }).empty());
}

// One order on both systems, from the system's own case tables: the same names sorted from any
// order they may come in.
TEST(NameOrder, LettersOfEveryScriptSortMadeSmallThenByCodePoint) {
    std::vector<std::string> expected = testing::namesInListOrder();
    const auto before = [&](const std::string& next, const std::string& name) {
        expected.insert(std::find(expected.begin(), expected.end(), next), name);
    };
    // Names that differ by case alone (a Linux folder holds both): the capital's bytes first.
    before("alpha.spc", "Alpha.spc");
    before("\uFF76\uFF80.spc", "\uFF41.spc");
#ifndef _WIN32
    // Bytes that are no UTF-8 (Latin-1 names) stay as they are and sort by their own value.
    before("Zeta.spc", "caf\xE9.spc");
    before("\u03B1lpha.spc", "\xC9t\xE9.spc");
#endif
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
        std::vector<std::string> names = expected;
        if (arrangement == 1) std::reverse(names.begin(), names.end());
        if (arrangement == 2) std::rotate(names.begin(), names.begin() + 5, names.end());
        sortNames(names);
        EXPECT_EQ(names, expected) << "arrangement " << arrangement;
    }
}

TEST(DriveHolding, TheLongestRootThatHoldsThePathIsChosen) {
    struct Case {
        const char* path;
        std::vector<std::string> roots;
        char separator;
        int chosen;
    };
    const std::vector<Case> cases{
        {"/home/me", {"/", "/home", "/home/me/usb"}, '/', 1},
        {"/home2", {"/", "/home"}, '/', 0},
        {"/media/usb", {"/", "/media/usb"}, '/', 1},
        {"C:\\Music", {"A:\\", "C:\\", "D:\\"}, '\\', 1},
        {"D:\\", {"A:\\", "C:\\", "D:\\"}, '\\', 2},
        {"E:\\x", {"C:\\"}, '\\', -1},
        {"", {"C:\\"}, '\\', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driveHolding(c.path, c.roots, c.separator), c.chosen) << c.path;
}

TEST(Pictures, TheXpmTextDecodesToItsColoursAndTransparency) {
    const PixelImage icon = decodeXpm(kIconPixels);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    EXPECT_EQ(icon.pixels.front(), 0xFF000080u);  // the navy frame
    EXPECT_EQ(icon.pixels[32 + 1], 0xFF0000FFu);  // the window's blue inside it
    const PixelImage folder = decodeXpm(kClosedFolderPixels);
    EXPECT_EQ(folder.pixels.front(), 0u);  // "None": nothing drawn
    EXPECT_EQ(folder.pixels[2 * 16 + 2], 0xFF000000u);
    const char* const twoPerPixel[] = {"1 1 1 2", "ab c #000000", "ab"};
    EXPECT_THROW(decodeXpm(twoPerPixel), std::invalid_argument);
}

}  // namespace
}  // namespace corvalen::window
