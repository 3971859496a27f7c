// The browsing chain on Windows over a real folder tree: what the lists show, opening a
// folder by Enter, following files, folders and archives that come and go, a folder that goes
// or can't be opened, and the song named on the command line.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixture_record.hpp"
#include "launch/option_controls.hpp"
#include "long_folder.hpp"
#include "name_order_table.hpp"
#include "platform/win32/win32_backend.hpp"
#include "test_archives.hpp"
#include "window/archive_member_lists.hpp"
#include "window/folder_chain.hpp"
#include "window_test.hpp"
// clang-format off
// The shell's headers need <windows.h> before them, which the window's headers bring.
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

namespace corvalen::testing::win32 {
namespace {

namespace fs = std::filesystem;

// Solid RAR 4 sets are read by unarr; a build without it says which set and why it can't.
#ifdef CORVALEN_ARCHIVES_WITH_UNARR
constexpr bool kReadsSolidRar4 = true;
#else
constexpr bool kReadsSolidRar4 = false;
#endif

std::string storedRarOf(const std::vector<RarMember>& members, const RarLayout& layout = {}) {
    const std::vector<std::uint8_t> bytes = storedRar(members, layout);
    return std::string(bytes.begin(), bytes.end());
}

class Win32Browsing : public Win32Window {
  protected:
    Win32Browsing() {
        folder.makeFolder("Quiet songs");
        folder.makeFolder("battle");
        writeFile(folder / "Zelda.SPC", "x");
        writeFile(folder / "intro.spc", "x");
        writeFile(folder / "save.zs3", "x");
        writeFile(folder / "notes.txt", "x");
        writeFile(folder / "Quiet songs\\rain.spc", "x");
    }

    // The directory list as the chain from the root to `open`, then `subfolders`.
    std::vector<std::string> chainTo(const std::string& open,
                                     const std::vector<std::string>& subfolders) {
        std::vector<std::string> names;
        for (const window::FolderEntry& entry : window::folderChain(window::fromPlatformName(open)))
            names.push_back(entry.name);
        names.insert(names.end(), subfolders.begin(), subfolders.end());
        return names;
    }

    // The directory list's subfolders are read on a thread of their own: the test waits for
    // them as a user would.
    void expectFoldersShown(const std::vector<std::string>& expected) {
        pumpUntil([&] { return listed("Dir1") == expected; });
        EXPECT_EQ(listed("Dir1"), expected);
    }

    std::string chosenFolderEntry() const {
        const auto chosen = SendMessageW(control("Dir1"), LB_GETCURSEL, 0, 0);
        const std::vector<std::string> shown = listed("Dir1");
        return chosen < 0 || static_cast<std::size_t>(chosen) >= shown.size()
                   ? std::string()
                   : shown[static_cast<std::size_t>(chosen)];
    }

    void chooseFolderEntry(const std::string& name) {
        pumpUntil([&] {
            const std::vector<std::string> shown = listed("Dir1");
            return std::find(shown.begin(), shown.end(), name) != shown.end();
        });
        const std::vector<std::string> shown = listed("Dir1");
        const auto at = std::find(shown.begin(), shown.end(), name);
        ASSERT_NE(at, shown.end()) << name;
        SendMessageW(control("Dir1"), LB_SETCURSEL, static_cast<WPARAM>(at - shown.begin()), 0);
        SetFocus(control("Dir1"));
    }
};

// The Start-menu entry starts the program in its own folder, where no songs are kept (and
// where a Play would leave a copy of the player in the installation): the lists open on the
// user's Music folder instead.
TEST_F(Win32Browsing, StartedInItsOwnFolderTheListsOpenOnTheUsersMusic) {
    const std::string own = platform->ownDirectory();
    ASSERT_TRUE(SetCurrentDirectoryW(window::win32::toWide(own).c_str()));
    form = std::make_unique<window::win32::MainWindow>(*platform, std::nullopt);
    PWSTR music = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Music, 0, nullptr, &music)));
    const std::string expected = window::win32::toUtf8(music);
    CoTaskMemFree(music);
    EXPECT_EQ(form->folderShown(), expected);
    EXPECT_NE(form->folderShown(), own);
}

TEST_F(Win32Browsing, ListsShowTheStartFolderItsChainAndItsSongs) {
    open();
    EXPECT_EQ(form->folderShown(), folder.path());
    expectFoldersShown(chainTo(folder.path(), {"battle", "Quiet songs"}));
    EXPECT_EQ(listed("File1"), (std::vector<std::string>{"intro.spc", "save.zs3", "Zelda.SPC"}));
    EXPECT_EQ(form->selectedFileName(), "");
    // The drive list shows the drive that holds the folder.
    wchar_t drive[64] = {};
    GetWindowTextW(control("Drive1"), drive, 64);
    EXPECT_EQ(std::wstring(drive).substr(0, 2), window::win32::toWide(folder.path().substr(0, 2)));
}

// The same order as the Linux face's, whatever the script: the table both faces share, for
// files and for folders.
TEST_F(Win32Browsing, NamesOfEveryScriptSortAsOnLinux) {
    const std::string songs = folder.makeFolder("order");
    std::vector<std::string> folders;
    for (const std::string& name : namesInListOrder()) {
        writeFile(songs + "\\" + name, "x");
        folders.push_back("dir " + name);
        folder.makeFolder("order\\" + folders.back());
    }
    open(songs + "\\10.spc");
    EXPECT_EQ(listed("File1"), namesInListOrder());
    expectFoldersShown(chainTo(songs, folders));
}

TEST_F(Win32Browsing, EnterOpensTheChosenFolderAndItsParentComesBack) {
    open();
    chooseFolderEntry("Quiet songs");
    press(VK_RETURN);
    EXPECT_EQ(form->folderShown(), folder / "Quiet songs");
    EXPECT_EQ(form->directoryPath(), folder / "Quiet songs");
    expectFoldersShown(chainTo(folder / "Quiet songs", {}));
    EXPECT_EQ(listed("File1"), std::vector<std::string>{"rain.spc"});
    // Back up by the open folder above it, by double click this time.
    chooseFolderEntry(window::platformName(window::fromPlatformName(folder.path()).filename()));
    SendMessageW(
        form->handle(), WM_COMMAND,
        MAKEWPARAM(window::win32::MainWindow::kFirstControlId + window::controlIndex("Dir1"),
                   LBN_DBLCLK),
        reinterpret_cast<LPARAM>(control("Dir1")));
    EXPECT_EQ(form->folderShown(), folder.path());
}

TEST_F(Win32Browsing, TypingAFirstLetterFindsTheNameInEitherList) {
    open();
    SetFocus(control("File1"));
    typeCharacter(L'z');
    EXPECT_EQ(form->selectedFileName(), "Zelda.SPC");
    expectFoldersShown(chainTo(folder.path(), {"battle", "Quiet songs"}));
    SetFocus(control("Dir1"));
    typeCharacter(L'b');
    EXPECT_EQ(chosenFolderEntry(), "battle");
    // Choosing is not opening.
    EXPECT_EQ(form->folderShown(), folder.path());
}

// Choosing the drive already shown changes nothing: the open folder and its song stay.
TEST_F(Win32Browsing, ChoosingTheSameDriveAgainKeepsTheOpenFolder) {
    open(folder / "Quiet songs\\rain.spc");
    const HWND drives = control("Drive1");
    const auto chooseDrive = [&](LRESULT index) {
        SendMessageW(drives, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(drives));
    };
    chooseDrive(SendMessageW(drives, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(form->folderShown(), folder / "Quiet songs");
    EXPECT_EQ(form->selectedFileName(), "rain.spc");

    // The list read afresh as it drops down keeps the choice on the open folder's drive.
    SendMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives), CBN_DROPDOWN),
                 reinterpret_cast<LPARAM>(drives));
    chooseDrive(SendMessageW(drives, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(form->folderShown(), folder / "Quiet songs");
    EXPECT_TRUE(boxes.answered().empty());
}

// A folder nested past MAX_PATH, opened with a song in it as "Open with" does: the lists show
// that folder and no other, Play and Stop work there, and its subfolder opens.
TEST_F(Win32Browsing, AFolderNestedPastWindowsPathLimitIsListedAndPlayedFrom) {
    const LongFolder deep(folder.path());
    deep.writeFile("deep.spc", "x");
    deep.writeFile("notes.txt", "x");
    deep.makeFolder("inner");
    deep.writeFile("inner\\further.spc", "x");
    open(deep / "deep.spc");
    EXPECT_EQ(form->folderShown(), deep.path());
    expectFoldersShown(chainTo(deep.path(), {"inner"}));
    EXPECT_EQ(listed("File1"), std::vector<std::string>{"deep.spc"});
    EXPECT_EQ(form->selectedFileName(), "deep.spc");

    press('p', true);
    const FixtureRecord started = waitForReady(deep / "xxxx.record");
    ASSERT_TRUE(started.ready);
    EXPECT_EQ(started.arguments.back(), "deep.spc");
    press('s', true);
    EXPECT_TRUE(pumpUntil([&] { return readRecord(deep / "xxxx.record").closed; }));

    chooseFolderEntry("inner");
    press(VK_RETURN);
    EXPECT_EQ(form->folderShown(), deep / "inner");
    EXPECT_EQ(listed("File1"), std::vector<std::string>{"further.spc"});
    EXPECT_TRUE(boxes.answered().empty());
}

TEST_F(Win32Browsing, FilesThatComeAndGoAreFollowedAndTheChoiceKept) {
    open();
    SendMessageW(control("File1"), LB_SETCURSEL, 2, 0);
    ASSERT_EQ(form->selectedFileName(), "Zelda.SPC");
    writeFile(folder / "aaa.spc", "x");
    EXPECT_TRUE(pumpUntil([this] { return listed("File1").size() == 4; }));
    EXPECT_EQ(listed("File1").front(), "aaa.spc");
    EXPECT_EQ(form->selectedFileName(), "Zelda.SPC");
    fs::remove(window::fromPlatformName(folder / "intro.spc"));
    EXPECT_TRUE(pumpUntil([this] { return listed("File1").size() == 3; }));
    EXPECT_EQ(form->selectedFileName(), "Zelda.SPC");
}

// Subfolders and archives that come into the folder shown, or go from it, are followed as files
// are, and the entry the user chose stays chosen while it is there.
TEST_F(Win32Browsing, FoldersAndArchivesThatComeAndGoAreFollowedAndTheChoiceKept) {
    open();
    chooseFolderEntry("Quiet songs");
    folder.makeFolder("arrived");
    // A ZIP holding nothing: the end of its central directory alone.
    writeFile(folder / "Set.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    writeFile(folder / "fake.zip", "named as one, but no archive");
    expectFoldersShown(chainTo(folder.path(), {"arrived", "battle", "Quiet songs", "Set.zip"}));
    EXPECT_EQ(chosenFolderEntry(), "Quiet songs");
    fs::remove(window::fromPlatformName(folder / "battle"));
    fs::remove(window::fromPlatformName(folder / "Set.zip"));
    expectFoldersShown(chainTo(folder.path(), {"arrived", "Quiet songs"}));
    EXPECT_EQ(chosenFolderEntry(), "Quiet songs");
    EXPECT_EQ(form->folderShown(), folder.path());
    EXPECT_TRUE(boxes.answered().empty());
}

// A folder of many entries, or one on a slow share, takes long to read: the directory list
// reads its subfolders on a thread of its own and shows what that listing found.
TEST_F(Win32Browsing, TheDirectoryListReadsSubfoldersOffTheWindowsThread) {
    open();
    chooseFolderEntry("battle");
    // Shared with the listing, which may run once more while the window goes.
    const auto listedOn = std::make_shared<std::atomic<DWORD>>(0);
    form->listSubfoldersWith([listedOn](const fs::path&, const window::CancelCheck&) {
        *listedOn = GetCurrentThreadId();
        return std::vector<window::Subfolder>{{"told by the listing", false}};
    });
    press(VK_RETURN);
    EXPECT_EQ(form->folderShown(), folder / "battle");
    expectFoldersShown(chainTo(folder / "battle", {"told by the listing"}));
    EXPECT_NE(listedOn->load(), 0u);
    EXPECT_NE(listedOn->load(), GetCurrentThreadId());
}

TEST_F(Win32Browsing, AFolderThatGoesLeavesTheListsOnTheNearestThatIsThere) {
    folder.makeFolder("Quiet songs\\deeper");
    open(folder / "Quiet songs\\rain.spc");
    chooseFolderEntry("deeper");
    press(VK_RETURN);
    ASSERT_EQ(form->folderShown(), folder / "Quiet songs\\deeper");
    // Renamed away by another program: the folder the lists show is no longer there. (Wine
    // keeps a deleted folder until its last watcher lets go, so deleting it shows nothing.)
    fs::rename(window::fromPlatformName(folder / "Quiet songs\\deeper"),
               window::fromPlatformName(folder / "elsewhere"));
    // Quietly, as files that come and go: no box.
    EXPECT_TRUE(pumpUntil([this] { return form->folderShown() == folder / "Quiet songs"; }));
    EXPECT_TRUE(boxes.answered().empty());
}

TEST_F(Win32Browsing, AFolderThatCantBeOpenedSaysWhyAndTheListsStay) {
    open();
    chooseFolderEntry("battle");
    fs::remove(window::fromPlatformName(folder / "battle"));
    press(VK_RETURN);
    EXPECT_EQ(form->folderShown(), folder.path());
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].title, "Corvalen");
    EXPECT_EQ(answered[0].icon, "error");
    EXPECT_EQ(answered[0].text.rfind("Cannot open the folder \"" + (folder / "battle") + "\": ", 0),
              0u)
        << answered[0].text;
}

// A set is listed among the folders and opened like one, read once and never on the window's
// thread; a set this build cannot read says which and why in a box once the lists have read
// it, and the lists stand where they were, on the folder holding it.
TEST_F(Win32Browsing, ASetOpensLikeAFolderAndOneThatCantBeReadSaysWhy) {
    const std::vector<RarMember> songs = {rarMember("01 First.spc", {'x'}),
                                          rarMember("Disc 2\\03 Title.spc", {'y'})};
    writeFile(folder / "Set.rsn", storedRarOf(songs));
    writeFile(folder / "Solid.rsn", storedRarOf(songs, {.solid = true}));
    std::mutex lock;
    std::vector<std::pair<std::string, std::thread::id>> reads;
    // The first read of Set.rsn is held until the window has shown the set: a window's thread
    // that waited for the read would hold it the whole time, and be seen to.
    std::promise<void> shown;
    const std::shared_future<void> setShown = shown.get_future().share();
    std::atomic<bool> heldTooLong = false;
    window::watchArchiveMemberReads([&, setShown](const fs::path& archive) {
        const std::string name = window::platformName(archive.filename());
        {
            std::lock_guard held(lock);
            reads.emplace_back(name, std::this_thread::get_id());
        }
        if (name == "Set.rsn" &&
            setShown.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            heldTooLong = true;
    });
    struct StopWatching {
        ~StopWatching() { window::watchArchiveMemberReads({}); }
    } stopWatching;
    const auto readsOf = [&](const std::string& set) {
        std::lock_guard held(lock);
        std::size_t count = 0;
        for (const auto& [name, thread] : reads) {
            EXPECT_NE(thread, std::this_thread::get_id()) << name << " read on the window's thread";
            count += name == set;
        }
        return count;
    };
    // The lists may be filled off the window's thread: each is waited for as a user would.
    const auto shows = [this](const char* list, const std::vector<std::string>& expected) {
        pumpUntil([&] { return listed(list) == expected; });
        EXPECT_EQ(listed(list), expected) << list;
    };
    open();
    shows("Dir1", chainTo(folder.path(), {"battle", "Quiet songs", "Set.rsn", "Solid.rsn"}));
    chooseFolderEntry("Set.rsn");
    press(VK_RETURN);
    EXPECT_EQ(form->folderShown(), folder / "Set.rsn");
    pumpOnce();
    shown.set_value();
    EXPECT_FALSE(heldTooLong) << "the window's thread waited for the set to be read";
    shows("Dir1", chainTo(folder / "Set.rsn", {"Disc 2"}));
    shows("File1", {"01 First.spc"});
    EXPECT_EQ(readsOf("Set.rsn"), 1u);
    chooseFolderEntry(window::platformName(window::fromPlatformName(folder.path()).filename()));
    press(VK_RETURN);
    ASSERT_EQ(form->folderShown(), folder.path());
    shows("Dir1", chainTo(folder.path(), {"battle", "Quiet songs", "Set.rsn", "Solid.rsn"}));
    chooseFolderEntry("Solid.rsn");
    press(VK_RETURN);
    if (kReadsSolidRar4) {
        EXPECT_EQ(form->folderShown(), folder / "Solid.rsn");
        shows("File1", {"01 First.spc"});
        EXPECT_TRUE(boxes.answered().empty());
        return;
    }
    // Said once the lists have read it.
    pumpUntil([&] { return !boxes.answered().empty(); });
    EXPECT_EQ(form->folderShown(), folder.path());
    shows("File1", {"intro.spc", "save.zs3", "Zelda.SPC"});
    EXPECT_EQ(readsOf("Solid.rsn"), 1u);
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].title, "Corvalen");
    EXPECT_EQ(answered[0].icon, "error");
    EXPECT_EQ(answered[0].text,
              "Cannot open the archive \"" + (folder / "Solid.rsn") +
                  "\": it is a solid RAR 4 archive, which this build of Corvalen cannot read (it "
                  "reads RAR 4 archives that are not solid, RAR 5, 7z and ZIP)");
}

// A song named through a set on the command line opens chosen once the file list has read the
// set, which the window's thread never does; one the set does not hold is said in a box then.
TEST_F(Win32Browsing, ASongNamedThroughASetOpensChosenOrSaysTheSetHoldsNoSuchSong) {
    writeFile(folder / "Set.rsn", storedRarOf({rarMember("01 First.spc", {'x'}),
                                               rarMember("Disc 2\\03 Title.spc", {'y'})}));
    std::atomic<bool> readHere = false;
    const std::thread::id windowThread = std::this_thread::get_id();
    window::watchArchiveMemberReads([&](const fs::path&) {
        if (std::this_thread::get_id() == windowThread) readHere = true;
    });
    struct StopWatching {
        ~StopWatching() { window::watchArchiveMemberReads({}); }
    } stopWatching;
    open("Set.rsn/Disc 2/03 Title.spc");
    // What Play would name: the song through the set.
    EXPECT_TRUE(
        pumpUntil([&] { return form->selectedFileName() == "Set.rsn/Disc 2/03 Title.spc"; }));
    EXPECT_EQ(form->folderShown(), folder / "Set.rsn\\Disc 2");
    EXPECT_TRUE(boxes.answered().empty());
    open("Set.rsn/missing.spc");
    EXPECT_TRUE(pumpUntil([&] { return !boxes.answered().empty(); }));
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].title, "Corvalen");
    EXPECT_EQ(answered[0].text, "Cannot open the song \"" + (folder / "Set.rsn\\missing.spc") +
                                    "\": the archive holds no file by that name");
    EXPECT_EQ(form->folderShown(), folder / "Set.rsn");
    EXPECT_EQ(form->selectedFileName(), "");
    EXPECT_FALSE(readHere);
}

TEST_F(Win32Browsing, TheSongOnTheCommandLineOpensSelectedAndNothingPlays) {
    // Named from the folder the program starts in, the way round through a folder beside it.
    open("battle\\..\\Quiet songs\\rain.spc");
    EXPECT_EQ(form->folderShown(), folder / "Quiet songs");
    EXPECT_EQ(form->selectedFileName(), "rain.spc");
    EXPECT_TRUE(form->playEnabled());
    EXPECT_FALSE(fileExists(folder / "Quiet songs\\xxxx.exe"));
    EXPECT_TRUE(boxes.answered().empty());
}

TEST_F(Win32Browsing, ASongThatCantBeOpenedIsReportedAndTheWindowOpensWithoutIt) {
    open(folder / "notes.txt");
    EXPECT_EQ(form->folderShown(), folder.path());
    EXPECT_EQ(form->selectedFileName(), "");
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].text, "Cannot open the song \"" + (folder / "notes.txt") +
                                    "\": the song list shows only files named *.spc;*.zs*");
}

// A song that is not there is told in Windows' own words, and its path, far longer than a line,
// is broken between its folders so that the box stays on the screen.
TEST_F(Win32Browsing, AMissingSongIsToldInWindowsWordsAndItsLongPathBroken) {
    std::string missing = folder.path();
    while (missing.size() < 400) missing += "\\no_such_folder_among_many";
    missing += "\\gone.spc";
    open(missing);
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].overhang, 0);
    std::string joined;
    std::size_t longestWord = 0;
    std::size_t wordLength = 0;
    for (const char c : answered[0].text) {
        wordLength = c == ' ' || c == '\n' ? 0 : wordLength + 1;
        longestWord = std::max(longestWord, wordLength);
        if (c != '\n') joined += c;
    }
    EXPECT_LE(longestWord, 60u) << answered[0].text;
    const std::string reason = platform::win32::systemError("", "", ERROR_PATH_NOT_FOUND).reason();
    EXPECT_EQ(joined, "Cannot open the song \"" + missing + "\": " + reason);
}

TEST_F(Win32Browsing, TheOptionRulesShowTheExclusionMessageOnce) {
    open();
    SendMessageW(control("chk8bit"), BM_CLICK, 0, 0);
    EXPECT_EQ(form->labelCaption(launch::Label::EightBit), " -8");
    SendMessageW(control("chkStereo"), BM_CLICK, 0, 0);
    const std::vector<AnsweredBox> answered = boxes.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], (AnsweredBox{"Corvalen", launch::kExclusionMessage, "information"}));
    // The box that was there first is cleared, its fragment with it.
    EXPECT_EQ(form->checkBoxState(launch::CheckBox::EightBit), launch::kCleared);
    EXPECT_EQ(form->checkBoxState(launch::CheckBox::Stereo), launch::kChecked);
    EXPECT_EQ(form->labelCaption(launch::Label::EightBit), "");
    EXPECT_EQ(form->labelCaption(launch::Label::Stereo), " -z ");
    // The rate options: one selected at a time, 22500hz from the start.
    EXPECT_EQ(form->labelCaption(launch::Label::Frequency), " -r 2 ");
    SendMessageW(control("opt44100"), BM_CLICK, 0, 0);
    EXPECT_EQ(form->labelCaption(launch::Label::Frequency), " -r 3 ");
    EXPECT_EQ(SendMessageW(control("opt22500"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

}  // namespace
}  // namespace corvalen::testing::win32
