// The player's file names on Windows: UTF-8 names through the wide calls, one file behind
// different names, and what is not a song file.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "system_files.hpp"
#include "temp_folder.hpp"
#include "wide_text.hpp"

namespace corvalen::spcplay {
namespace {

using corvalen::testing::TempFolder;
using corvalen::testing::writeFile;
using corvalen::win32::toWide;

TEST(WindowsSystemFiles, KnowsOneFileBehindItsNames) {
    TempFolder folder;
    const std::string song = folder / "\u66f2.spc";
    writeFile(song, "the song");
    writeFile(folder / "copy.spc", "the song");
    ASSERT_TRUE(
        CreateHardLinkW(toWide(folder / "hard.spc").c_str(), toWide(song).c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(toWide(folder.path()).c_str()));
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {song, true},
        {".\\\u66f2.spc", true},
        {folder / "..\\" + folder.path().substr(folder.path().find_last_of('\\') + 1) +
             "\\\u66f2.SPC",
         true},
        {"hard.spc", true},
        {"copy.spc", false},
        {"missing.spc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(isSameFile(song, c.other), c.same);
    }
}

TEST(WindowsSystemFiles, ReadsSongsAndRefusesWhatIsNoFile) {
    TempFolder folder;
    const std::string song = folder / "\u03a9 song.spc";
    writeFile(song, "bytes");
    folder.makeFolder("a folder.spc");

    EXPECT_EQ(entryKind(song), FileKind::Regular);
    EXPECT_EQ(entryKind(folder / "a folder.spc"), FileKind::Folder);
    EXPECT_EQ(entryKind(folder / "missing.spc"), std::nullopt);

    std::string whyNot;
    std::FILE* file = openRegularFile(song, whyNot);
    ASSERT_NE(file, nullptr) << whyNot;
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
    EXPECT_EQ(std::string(bytes), "bytes");
    std::fclose(file);

    for (const std::string& name : {folder / "a folder.spc", folder / "missing.spc"}) {
        SCOPED_TRACE(name);
        whyNot.clear();
        EXPECT_EQ(openRegularFile(name, whyNot), nullptr);
        EXPECT_FALSE(whyNot.empty());
    }
}

}  // namespace
}  // namespace corvalen::spcplay
