// The window core's decisions, against a face of plain values: what the window opens on, what
// a drive choice does, where the lists go when their folder has gone, and Play's check. Both
// faces show exactly what these decide.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "recording_platform.hpp"
#include "temp_folder.hpp"
#include "test_archives.hpp"
#include "window/archive_folders.hpp"
#include "window/archive_member_lists.hpp"
#include "window/folder_chain.hpp"
#include "window/form_face.hpp"
#include "window/list_metrics.hpp"
#include "window/song_details.hpp"
#include "window/window_core.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {
namespace {

namespace fs = std::filesystem;
using launch::CheckBox;
using launch::Label;
using launch::RateOption;
using testing::TempFolder;
using testing::writeFile;

// The face as plain values: what it was told to show, and the Change its directory list
// raises as a real one does.
class FakeFace final : public FormFace {
  public:
    std::string labelCaption(Label label) const override {
        return labels[static_cast<std::size_t>(label)];
    }
    void setLabelCaption(Label label, const std::string& caption) override {
        labels[static_cast<std::size_t>(label)] = caption;
    }
    std::string selectedListName() const override { return selected; }
    bool playEnabled() const override { return play; }
    void setPlayEnabled(bool enabled) override { play = enabled; }
    int checkBoxState(CheckBox box) const override { return boxes[static_cast<std::size_t>(box)]; }
    void setCheckBoxState(CheckBox box, int state) override {
        if (boxes[static_cast<std::size_t>(box)] == state) return;
        boxes[static_cast<std::size_t>(box)] = state;
        core->checkBoxChanged(box);
    }

    std::vector<std::string> driveRoots() const override {
        std::vector<std::string> roots;
        for (const platform::Drive& drive : drives) roots.push_back(drive.root);
        return roots;
    }
    void offerDrives(const std::vector<platform::Drive>& offered) override {
        if (keepDrives) return;
        drives = offered;
    }
    void showDriveChosen(int index) override { chosenDrive = index; }
    fs::path directoryShown() const override { return directory; }
    void showDirectory(const fs::path& folder) override {
        const bool changed = folder != directory;
        directory = folder;
        if (changed) core->browsing().directoryChanged(folder);
    }
    void showFiles(const fs::path& folder) override {
        files = folder;
        selected.clear();
    }
    void relistDirectory() override { ++directoryRelistings; }
    void relistFiles() override { ++fileRelistings; }
    void selectFile(const std::string& name) override { selected = name; }
    void showRateChosen(RateOption option) override { rate = option; }
    void settleOwedWorkEvery(int milliseconds) override { owedWorkEvery = milliseconds; }
    void reportFailure(const platform::PlatformError& error) override {
        reported.push_back(error.operation() + " [" + error.path() + "]: " + error.reason());
    }

    WindowCore* core = nullptr;
    std::array<std::string, launch::kLabelControls.size()> labels;
    std::array<int, launch::kCheckBoxControls.size()> boxes{};
    bool play = true;
    std::vector<platform::Drive> drives;
    // A test's own drives stay offered when the core reads the system's afresh.
    bool keepDrives = false;
    int chosenDrive = -2;
    fs::path directory;
    fs::path files;
    int directoryRelistings = 0;
    int fileRelistings = 0;
    std::string selected;
    std::optional<RateOption> rate;
    int owedWorkEvery = -1;
    std::vector<std::string> reported;
};

// The process's current folder, put back when the test ends.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    fs::path before_;
};

class FormCore : public ::testing::Test {
  protected:
    FormCore() {
        face.core = &core;
        songs = fromPlatformName(folder.makeFolder("songs"));
        writeFile(platformName(songs / "tune.spc"), "x");
        fs::create_directories(songs / "deeper" / "deepest");
    }

    void openIn(const fs::path& start, const std::optional<std::string>& song = std::nullopt) {
        const InFolder in(start);
        core.open(song);
    }

    TempFolder folder;
    fs::path songs;
    testing::RecordingPlatform platform;
    FakeFace face;
    WindowCore core{face, platform};
};

TEST_F(FormCore, OpensOnTheStartFolderAtTheStartRateThenRunsLoad) {
    openIn(songs);
    EXPECT_EQ(face.rate, kStartRate);
    EXPECT_EQ(face.labelCaption(Label::Frequency), launch::control(kStartRate).fragment);
    EXPECT_EQ(face.directory, songs);
    // The directory list's Change set the file list's path.
    EXPECT_EQ(face.files, songs);
    // The drive that holds the folder is the one shown chosen.
    ASSERT_GE(face.chosenDrive, 0);
    const std::string root = face.driveRoots()[static_cast<std::size_t>(face.chosenDrive)];
    EXPECT_EQ(platformName(songs).rfind(root.substr(0, root.size() - 1), 0), 0u) << root;
    // Load came last, after the controls were set.
    EXPECT_EQ(platform.callsTo("setCurrentDirectory").size(), 1u);
    EXPECT_TRUE(face.reported.empty());
}

TEST_F(FormCore, ASongOnTheCommandLineOpensItsFolderWithItSelected) {
    openIn(fromPlatformName(folder.path()), "songs/tune.spc");
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.selected, "tune.spc");
    EXPECT_TRUE(face.reported.empty());
}

TEST_F(FormCore, ASongThatCantBeOpenedIsReportedAndTheStartFolderOpens) {
    openIn(songs, "missing.spc");
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0].rfind("Cannot open the song [", 0), 0u) << face.reported[0];
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.selected, "");
}

#ifndef _WIN32
// Windows keeps a program's current folder from being deleted.
TEST_F(FormCore, StartedInAFolderDeletedSinceTheListsOpenOnTheNearestThatIsThere) {
    const fs::path gone = songs / "deeper" / "deepest";
    {
        const InFolder in(gone);
        fs::remove_all(songs / "deeper");
        core.open(std::nullopt);
    }
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0].rfind("Cannot open the folder [" + platformName(gone) + "]", 0), 0u)
        << face.reported[0];
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.files, songs);
}
#endif

TEST_F(FormCore, ADriveChoiceOpensItsRootUnlessItHoldsTheOpenFolderStillThere) {
    const fs::path other = fromPlatformName(folder.makeFolder("other drive"));
    openIn(songs / "deeper");
    face.keepDrives = true;
    face.drives = {{platformName(songs), "songs"}, {platformName(other), "other"}};

    // The drive of the open folder chosen again: the folder stays open.
    core.browsing().driveChosen(platformName(songs));
    EXPECT_EQ(face.directory, songs / "deeper");
    // Another drive: its root opens in both lists.
    core.browsing().driveChosen(platformName(other));
    EXPECT_EQ(face.directory, other);
    EXPECT_EQ(face.files, other);
    // A drive list with nothing chosen opens nothing.
    core.browsing().driveChosen("");
    EXPECT_EQ(face.directory, other);
    // The open folder's drive again, once the folder has gone: the root comes back.
    core.browsing().folderOpened(songs / "deeper");
    fs::remove_all(songs / "deeper");
    core.browsing().driveChosen(platformName(songs));
    EXPECT_EQ(face.directory, songs);
    EXPECT_TRUE(face.reported.empty());
}

TEST_F(FormCore, ADriveThatCantBeReadIsReportedAndTheListsStay) {
    openIn(songs);
    face.keepDrives = true;
    const std::string empty = platformName(songs / "not mounted");
    face.drives = {{platformName(songs), "songs"}, {empty, "empty"}};
    face.chosenDrive = 1;
    core.browsing().driveChosen(empty);
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0].rfind("Cannot open the folder [" + empty + "]", 0), 0u)
        << face.reported[0];
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.files, songs);
    // The drive list shows the drive of the folder still open.
    EXPECT_EQ(face.chosenDrive, 0);
}

TEST_F(FormCore, AFolderThatGoesMovesTheListsUpToTheNearestThatIsThere) {
    struct Case {
        const char* removed;
        const char* landing;
    };
    for (const Case& c : {Case{"deeper/deepest", "deeper"}, Case{"deeper", ""}}) {
        fs::create_directories(songs / "deeper" / "deepest");
        face.reported.clear();
        openIn(songs / "deeper" / "deepest");
        const fs::path shown = face.directory;
        fs::remove_all(songs / c.removed);
        // A listing of some other folder, landing late, moves nothing.
        core.browsing().lookForGoneFolder(songs / "elsewhere");
        EXPECT_EQ(face.directory, shown);
        face.chosenDrive = -2;
        core.browsing().lookForGoneFolder(shown);
        // A drive taken away leaves the drive list too: it is read afresh.
        EXPECT_GE(face.chosenDrive, 0) << c.removed;
        const fs::path landing = std::string(c.landing).empty() ? songs : songs / c.landing;
        EXPECT_EQ(face.directory, landing) << c.removed;
        EXPECT_EQ(face.files, landing) << c.removed;
        // Leaving a folder that has gone is quiet, as following files that come and go is.
        EXPECT_TRUE(face.reported.empty()) << c.removed;
    }
    // A folder that is still there stays, however often it is looked at.
    core.browsing().lookForGoneFolder(songs);
    EXPECT_EQ(face.directory, songs);
}

TEST_F(FormCore, PlayInAFolderGoneUnnoticedSaysSoCopiesNothingAndMovesTheLists) {
    openIn(songs / "deeper");
    fs::remove_all(songs / "deeper");
    platform.calls.clear();
    core.playClicked();
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0], std::string(kNothingPlayed) + " [" +
                                    platformName(songs / "deeper") + "]: " + kFolderGoneReason);
    EXPECT_TRUE(platform.callsTo("copyFile").empty());
    EXPECT_EQ(face.directory, songs);
    // Nothing was started, so nothing is owed.
    EXPECT_EQ(face.owedWorkEvery, 0);
}

TEST_F(FormCore, PlayInTheFolderShownStartsThePlayerThere) {
    openIn(songs);
    face.selected = "tune.spc";
    platform.calls.clear();
    core.playClicked();
    EXPECT_TRUE(face.reported.empty());
    EXPECT_EQ(platform.callsTo("copyFile").size(), 1u);
    EXPECT_EQ(platform.callsTo("startProgram").size(), 1u);
    EXPECT_FALSE(face.play);
}

// Archives in the chain: listed among the subfolders by their first bytes, opened like
// folders one level down, played through from the folder holding them, and left when they go.
class ArchiveBrowsing : public FormCore {
  protected:
    ArchiveBrowsing() {
        const std::string tagged =
            std::string("SNES-SPC700 Sound File Data v0.30\x1A\x1A\x1A\x1E", 37);
        song.assign(tagged.begin(), tagged.end());
        song.resize(0x10200, 0);
        const std::string title = "Inside the box";
        std::copy(title.begin(), title.end(), song.begin() + 0x2E);
        const auto stored = [&](const std::string& name) { return testing::rarMember(name, song); };
        const std::vector<std::uint8_t> rar =
            testing::storedRar({stored("01 First.spc"), stored("Disc 2\\03 Title.spc"),
                                stored("inner.zip"), stored("../x.spc"), stored("/etc/x.spc")});
        writeFile(platformName(songs / "Game.rsn"), std::string(rar.begin(), rar.end()));
        // Named as an archive but not one, and an archive under another name: told by both.
        writeFile(platformName(songs / "fake.zip"), "not an archive");
        writeFile(platformName(songs / "Game.dat"), std::string(rar.begin(), rar.end()));
    }
    std::vector<std::uint8_t> song;
};

TEST_F(ArchiveBrowsing, AnArchiveIsListedAmongTheSubfoldersAndOpensOneLevelDown) {
    openIn(songs);
    EXPECT_EQ(listedEntryNames(songs, EntryKind::Folder, {}, [] { return false; }),
              (std::vector<std::string>{"deeper", "Game.rsn"}));
    const fs::path game = songs / "Game.rsn";
    EXPECT_EQ(listedSubfolders(songs, [] { return false; }),
              (std::vector<Subfolder>{{"deeper", false}, {"Game.rsn", true}}));
    core.browsing().folderOpened(game);
    EXPECT_TRUE(face.reported.empty()) << face.reported[0];
    EXPECT_EQ(face.directory, game);
    EXPECT_EQ(face.files, game);
    EXPECT_TRUE(folderChain(game).back().archive);
    EXPECT_EQ(listedEntryNames(game, EntryKind::Folder, {}, [] { return false; }),
              (std::vector<std::string>{"Disc 2"}));
    // Names with empty or ".." steps are listed whole at the top; an inner archive is a file.
    EXPECT_EQ(
        listedEntryNames(game, EntryKind::MatchingFile, kSoundFilePatterns, [] { return false; }),
        (std::vector<std::string>{"../x.spc", "/etc/x.spc", "01 First.spc"}));
    core.browsing().folderOpened(game / "Disc 2");
    EXPECT_EQ(face.directory, game / "Disc 2");
    EXPECT_EQ(listedEntryNames(game / "Disc 2", EntryKind::MatchingFile, kSoundFilePatterns,
                               [] { return false; }),
              (std::vector<std::string>{"03 Title.spc"}));
    // Tags for the tooltip, read from the archive; "/etc/x.spc" stays inside it.
    EXPECT_EQ(songDetailLines(entryPath(game / "Disc 2", "03 Title.spc"), "03 Title.spc")[1],
              "Title: Inside the box");
    EXPECT_EQ(songDetailLines(entryPath(game, "/etc/x.spc"), "/etc/x.spc").size(), 2u);
    // Going up leaves it.
    core.browsing().folderOpened(songs);
    EXPECT_EQ(face.directory, songs);
    // A folder the archive does not hold is refused, naming it.
    core.browsing().folderOpened(game / "Disc 9");
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0], "Cannot open the archive [" + platformName(game / "Disc 9") +
                                    "]: the archive holds no such folder");
}

// Which entries stand among the subfolders as archives: a name ending .rsn, .rar, .7z or
// .zip in any case, and first bytes of any archive (an RSN that is really a ZIP is one).
TEST(ArchiveEntries, AnArchiveIsToldByItsNameAndItsFirstBytesTogether) {
    TempFolder folder;
    const fs::path in = fromPlatformName(folder.path());
    const std::string rar("Rar!\x1A\x07\x00 and more", 16);
    const std::string zip("PK\x03\x04 and more", 13);
    const std::string sevenZip("7z\xBC\xAF\x27\x1C and more", 15);
    struct Case {
        const char* name;
        std::string bytes;
        bool listed;
    };
    const std::vector<Case> cases{
        {"a.rsn", rar, true},  {"b.RAR", rar, true},      {"c.7Z", sevenZip, true},
        {"d.Zip", zip, true},  {"e.rsn", zip, true},      {"f.zip", "not one", false},
        {"g.dat", rar, false}, {"h.rsn.txt", rar, false}, {"i.7z", "", false},
        {"rsn", rar, false},   {"j.zi", zip, false},
    };
    for (const Case& c : cases) writeFile(folder / c.name, c.bytes);
    fs::create_directory(in / "k.zip");
    std::vector<Subfolder> expected;
    for (const Case& c : cases)
        if (c.listed) expected.push_back({c.name, true});
    expected.push_back({"k.zip", false});
    std::vector<Subfolder> listed = listedSubfolders(in, [] { return false; });
    EXPECT_EQ(listed, expected);
    // The chain down into one tells it the same way.
    for (const Case& c : cases)
        EXPECT_EQ(folderChain(in / c.name).back().archive, c.listed) << c.name;
    EXPECT_FALSE(folderChain(in / "k.zip").back().archive);
}

// Entries coming and going in the folder shown: both lists read it again; a word about another
// folder, one the lists have left, changes nothing.
TEST_F(FormCore, AChangeOnDiskInTheFolderShownHasBothListsReadItAgain) {
    openIn(songs);
    core.browsing().folderChangedOnDisk(songs / "deeper");
    core.browsing().folderChangedOnDisk({});
    EXPECT_EQ(face.directoryRelistings, 0);
    EXPECT_EQ(face.fileRelistings, 0);
    core.browsing().folderChangedOnDisk(songs);
    EXPECT_EQ(face.directoryRelistings, 1);
    EXPECT_EQ(face.fileRelistings, 1);
    EXPECT_EQ(face.directory, songs);
    EXPECT_TRUE(face.reported.empty());
}

TEST_F(ArchiveBrowsing, PlayCopiesThePlayerBesideTheArchiveAndNamesTheSongThroughIt) {
    openIn(songs);
    core.browsing().folderOpened(songs / "Game.rsn" / "Disc 2");
    face.selected = "03 Title.spc";
    platform.calls.clear();
    core.playClicked();
    EXPECT_TRUE(face.reported.empty()) << face.reported[0];
    const std::vector<std::string> copies = platform.callsTo("copyFile");
    ASSERT_EQ(copies.size(), 1u);
    // The launch control names the copy as the folder and "/xxxx.exe", on every system.
    EXPECT_NE(copies[0].find("-> " + platformName(songs) + "/xxxx.exe"), std::string::npos)
        << copies[0];
    EXPECT_EQ(platform.callsTo("setCurrentDirectory"),
              std::vector<std::string>{"setCurrentDirectory " + platformName(songs)});
    EXPECT_EQ(platform.callsTo("startProgram"),
              std::vector<std::string>{
                  "startProgram [xxxx  -r 2 \"Game.rsn/Disc 2/03 Title.spc\"] style 0"});
}

TEST_F(ArchiveBrowsing, AnArchiveThatGoesMovesTheListsToItsFolder) {
    openIn(songs);
    core.browsing().folderOpened(songs / "Game.rsn" / "Disc 2");
    fs::remove(songs / "Game.rsn");
    core.browsing().lookForGoneFolder(songs / "Game.rsn" / "Disc 2");
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.files, songs);
}

TEST_F(ArchiveBrowsing, ASongNamedThroughAnArchiveOpensTheListsInsideIt) {
    // Opening reads no set: the lists do, on their own threads.
    std::atomic<int> reads = 0;
    watchArchiveMemberReads([&](const fs::path&) { ++reads; });
    struct StopWatching {
        ~StopWatching() { watchArchiveMemberReads({}); }
    } stopWatching;
    openIn(fromPlatformName(folder.path()), "songs/Game.rsn/Disc 2/03 Title.spc");
    EXPECT_TRUE(face.reported.empty()) << face.reported[0];
    EXPECT_EQ(face.directory, songs / "Game.rsn" / "Disc 2");
    EXPECT_EQ(face.selected, "03 Title.spc");
    // The set itself, as a file manager opens it: the lists inside, nothing selected.
    openIn(songs, "Game.rsn");
    EXPECT_TRUE(face.reported.empty()) << face.reported[0];
    EXPECT_EQ(face.directory, songs / "Game.rsn");
    EXPECT_EQ(face.selected, "");
    // Whether the set holds the song is found as the file list reads it, off the window's
    // thread: a listing without it has the browser say so.
    face.reported.clear();
    openIn(songs, "Game.rsn/missing.spc");
    EXPECT_TRUE(face.reported.empty()) << face.reported[0];
    EXPECT_EQ(face.directory, songs / "Game.rsn");
    EXPECT_EQ(face.selected, "missing.spc");
    core.browsing().fileNotListed(songs / "Game.rsn", "missing.spc");
    ASSERT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(face.reported[0], "Cannot open the song [" +
                                    platformName(entryPath(songs / "Game.rsn", "missing.spc")) +
                                    "]: the archive holds no file by that name");
    // A song on disk was found before the lists opened; a folder left says nothing.
    openIn(songs);
    core.browsing().fileNotListed(songs, "gone.spc");
    core.browsing().fileNotListed(songs / "Game.rsn", "missing.spc");
    EXPECT_EQ(face.reported.size(), 1u);
    EXPECT_EQ(reads, 0);
}

// Opening a set reads nothing on the window's thread: the lists read it on theirs, once for
// both of them and the browser's look at what they found. One that can't be read is then said
// in a box naming it, and the lists move to the folder holding it. Opened again, it is read
// again (it may be readable by then: its permissions changed, say), and said again.
TEST_F(ArchiveBrowsing, ASetIsReadOnceOffTheWindowsThreadAndOneThatCantBeReadSaysWhy) {
    const std::vector<std::uint8_t> rar =
        testing::storedRar({testing::rarMember("01 First.spc", song)});
    // Cut short inside its only member's header.
    writeFile(platformName(songs / "Broken.rsn"), std::string(rar.begin(), rar.begin() + 30));
    std::mutex lock;
    std::vector<std::pair<fs::path, std::thread::id>> reads;
    watchArchiveMemberReads([&](const fs::path& archive) {
        std::lock_guard held(lock);
        reads.emplace_back(archive, std::this_thread::get_id());
    });
    struct StopWatching {
        ~StopWatching() { watchArchiveMemberReads({}); }
    } stopWatching;
    // Both lists at once on threads of their own, as the faces have them.
    const auto listBoth = [](const fs::path& set) {
        std::thread folders([&] { listedSubfolders(set, [] { return false; }); });
        std::thread files([&] {
            listedEntryNames(set, EntryKind::MatchingFile, kSoundFilePatterns,
                             [] { return false; });
        });
        folders.join();
        files.join();
    };
    openIn(songs);
    for (const fs::path& set : {songs / "Game.rsn", songs / "Broken.rsn"}) {
        SCOPED_TRACE(platformName(set));
        reads.clear();
        core.browsing().folderOpened(set);
        EXPECT_TRUE(face.reported.empty());
        EXPECT_EQ(face.directory, set);
        EXPECT_TRUE(reads.empty()) << "read on the window's thread";
        listBoth(set);
        core.browsing().lookForGoneFolder(set);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].first, set);
        EXPECT_NE(reads[0].second, std::this_thread::get_id());
    }
    ASSERT_EQ(face.reported.size(), 1u);
    const std::string said =
        "Cannot open the archive [" + platformName(songs / "Broken.rsn") + "]: ";
    EXPECT_EQ(face.reported[0].substr(0, said.size()), said);
    EXPECT_GT(face.reported[0].size(), said.size() + 10) << face.reported[0];
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(face.files, songs);
    core.browsing().folderOpened(songs / "Broken.rsn");
    EXPECT_EQ(face.reported.size(), 1u);
    listBoth(songs / "Broken.rsn");
    core.browsing().lookForGoneFolder(songs / "Broken.rsn");
    ASSERT_EQ(face.reported.size(), 2u);
    EXPECT_EQ(face.reported[1], face.reported[0]);
    EXPECT_EQ(face.directory, songs);
    EXPECT_EQ(reads.size(), 2u);
}

TEST(FolderPath, TheDirectoryListHoldsEachFolderByOneCleanAbsolutePath) {
    const fs::path here = fs::current_path();
    const fs::path root = here.root_path();
    struct Case {
        fs::path given;
        fs::path held;
    };
    for (const Case& c : {Case{here / "a" / "b" / "", here / "a" / "b"},
                          Case{here / "a" / "." / "b" / ".." / "c", here / "a" / "c"},
                          Case{"a", here / "a"}, Case{root, root}, Case{"", ""}}) {
        EXPECT_EQ(cleanFolderPath(c.given), c.held) << c.given;
    }
}

TEST(CaptionFont, TheLargestSizeAtWhichEveryCaptionFitsByHalfPointsDownToSix) {
    struct Case {
        int largest;
        int fitsFrom;  // the largest size that fits, in tenths; 0 for none
        int chosen;
        std::vector<int> tried;
    };
    const std::vector<Case> cases{
        {90, 90, 90, {90}},
        {90, 75, 75, {90, 85, 80, 75}},
        {80, 60, 60, {80, 75, 70, 65}},
        {80, 0, 60, {80, 75, 70, 65}},
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        const int chosen = captionFontTenths(c.largest, [&](int tenths) {
            tried.push_back(tenths);
            return tenths <= c.fitsFrom;
        });
        EXPECT_EQ(chosen, c.chosen) << c.largest << " fitting from " << c.fitsFrom;
        EXPECT_EQ(tried, c.tried) << c.largest << " fitting from " << c.fitsFrom;
    }
}

TEST(ListMetrics, TheDirectoryListsMetricsScaleWithTheScreenRoundedToTheNearest) {
    struct Case {
        int pixels;
        int dpi;
        int scaled;
    };
    for (const Case& c : {Case{kFolderIndentPerLevel, 96, 6}, Case{kFolderPictureSize, 96, 16},
                          Case{kFolderPictureSize, 144, 24}, Case{kFolderNameGap, 120, 4},
                          Case{kFolderIndentPerLevel, 120, 8}, Case{kFolderNameGap, 144, 5}}) {
        EXPECT_EQ(pixelsAtDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
    }
}

}  // namespace
}  // namespace corvalen::window
