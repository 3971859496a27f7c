// What songs inside archives cost, each a ratio against the same songs unpacked in a folder,
// measured in the same run:
//   listing      opening a set of 100 songs and listing them, as the file list does, against
//                listing the folder of the same songs
//   tags         every song's tooltip lines (the first song asked for reads the whole set in
//                one pass; the rest come from what it kept), against reading each loose file
//   first audio  Play to the first sound buffer of the set's last song, against the same song
//                loose (both on SDL's disk driver, under a private X server)
//   large set    what opening a set of 30,000 members holds the window's thread for (the
//                lists read the set on threads of their own), against listing a folder of as
//                many files (which runs off the window thread); beside it, what the window's
//                thread was held for when it read the whole set itself
// The sets: a solid 7z (LZMA2, one block: reaching the last song unpacks every song before it,
// as in a solid RAR) and a RAR 4 that stores its songs (no free tool writes a compressed RAR).
// Usage: archive_bench [--quick]   (--quick: one round; only checks that it runs)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_timing.hpp"
#include "first_audio.hpp"
#include "music_song.hpp"
#include "temp_folder.hpp"
#include "test_archives.hpp"
#include "tone_fixture.hpp"
#include "window/archive_folders.hpp"
#include "window/browsing_face.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_chain.hpp"
#include "window/song_details.hpp"
#include "window/window_texts.hpp"
#include "xvfb_server.hpp"

namespace {

namespace fs = std::filesystem;
using corvalen::bench::Clock;
using corvalen::bench::median;
using corvalen::bench::millisecondsSince;

constexpr int kSongs = 100;

std::string songName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d Song.spc", number);
    return name;
}

// Milliseconds to list `folder`'s `count` songs, as the file list does off the window thread,
// median of `rounds`. A set is read afresh each round, as a first open reads it, not taken from
// the member list kept of it.
double listingMs(const fs::path& folder, std::size_t count, int rounds) {
    std::vector<double> times;
    const bool set = fs::is_regular_file(folder);
    for (int i = 0; i < rounds; ++i) {
        if (set) fs::last_write_time(folder, fs::file_time_type::clock::now());
        const auto started = Clock::now();
        const auto names = corvalen::window::listedEntryNames(
            folder, corvalen::window::EntryKind::MatchingFile, corvalen::window::kSoundFilePatterns,
            [] { return false; });
        times.push_back(millisecondsSince(started));
        if (names.size() != count) throw std::runtime_error("a song was not listed");
    }
    return median(times);
}

// The lists as the window's thread handles them: the chain shown, the listings asked for.
class BrowsingLists final : public corvalen::window::BrowsingFace {
  public:
    std::vector<std::string> driveRoots() const override { return {}; }
    void offerDrives(const std::vector<corvalen::platform::Drive>&) override {}
    void showDriveChosen(int) override {}
    fs::path directoryShown() const override { return shown_; }
    void showDirectory(const fs::path& folder) override {
        shown_ = folder;
        chainLength_ = corvalen::window::folderChain(folder).size();
    }
    void showFiles(const fs::path&) override {}
    void relistDirectory() override {}
    void relistFiles() override {}
    void selectFile(const std::string&) override {}

  private:
    fs::path shown_;
    std::size_t chainLength_ = 0;
};

// Milliseconds the window's thread spends opening `set` (an archive's top), each time as on a
// first open (nothing of the set kept), median of `rounds`. `readHere` has it read the whole
// set itself, as the window did before the lists read it.
double openOnWindowThreadMs(const fs::path& set, int rounds, bool readHere) {
    std::vector<double> times;
    BrowsingLists lists;
    corvalen::window::FolderBrowser browser(lists, [](const corvalen::platform::PlatformError& e) {
        throw std::runtime_error(e.what());
    });
    for (int i = 0; i < rounds; ++i) {
        // A set changed on disk is read again: each round starts as a fresh open does.
        fs::last_write_time(set, fs::file_time_type::clock::now());
        const auto started = Clock::now();
        if (readHere) corvalen::window::requireReadableArchiveFolder({set, ""}, set);
        browser.folderOpened(set);
        times.push_back(millisecondsSince(started));
        if (lists.directoryShown() != set) throw std::runtime_error("the set was not shown");
        browser.folderOpened(set.parent_path());
    }
    return median(times);
}

// Milliseconds to read every song's tooltip lines in `folder`, median of `rounds`.
double tagsMs(const fs::path& folder, int rounds, const fs::path& touch) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        // A set changed on disk is read again: each round starts as a fresh open does.
        fs::last_write_time(touch, fs::file_time_type::clock::now());
        const auto started = Clock::now();
        for (int n = 1; n <= kSongs; ++n) {
            const auto lines = corvalen::window::songDetailLines(
                corvalen::window::entryPath(folder, songName(n)), songName(n));
            if (lines.size() < 2) throw std::runtime_error("a song's tag was not read");
        }
        times.push_back(millisecondsSince(started));
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 9;
    try {
        corvalen::testing::TempFolder temp;
        const fs::path root = temp.path();
        const fs::path loose = root / "Set";
        fs::create_directories(loose);
        std::vector<std::string> names;
        std::vector<corvalen::testing::RarMember> stored;
        for (int n = 1; n <= kSongs; ++n) {
            std::vector<std::uint8_t> song = corvalen::spcplay::fixtures::makeMusicSpc(n);
            // A title for the tooltip to read: the ID666 tag's mark and its title field.
            const std::string title = "Song " + std::to_string(n);
            song[0x23] = 0x1A;
            std::copy(title.begin(), title.end(), song.begin() + 0x2E);
            corvalen::spcplay::fixtures::writeFile((loose / songName(n)).string(), song);
            names.push_back(songName(n));
            stored.push_back(corvalen::testing::rarMember(songName(n), std::move(song)));
        }
        corvalen::testing::packFiles("7z", loose.string(), (root / "Set.7z").string(), names,
                                     {"-ms=on", "-m0=LZMA2"});
        corvalen::spcplay::fixtures::writeFile((root / "Set.rsn").string(),
                                               corvalen::testing::storedRar(stored));
        std::printf("%d songs of %zu KiB: solid 7z %ju KiB, stored RAR %ju KiB\n", kSongs,
                    fs::file_size(loose / songName(1)) / 1024,
                    std::uintmax_t(fs::file_size(root / "Set.7z") / 1024),
                    std::uintmax_t(fs::file_size(root / "Set.rsn") / 1024));

        const double folderList = listingMs(loose, kSongs, rounds);
        const double folderTags = tagsMs(loose, rounds, loose / songName(1));
        for (const char* set : {"Set.7z", "Set.rsn"}) {
            const double list = listingMs(root / set, kSongs, rounds);
            const double tags = tagsMs(root / set, rounds, root / set);
            std::printf(
                "%-8s open and list %d songs: %.2f ms, the folder %.2f ms; ratio %.1f\n"
                "%-8s every song's tooltip: %.1f ms, the folder %.1f ms; ratio %.1f\n",
                set, kSongs, list, folderList, list / folderList, set, tags, folderTags,
                tags / folderTags);
        }

        // Members of a few bytes: what the check costs per member, the set's size aside.
        const int largeSet = quick ? 3000 : 30000;
        const fs::path many = root / "many";
        fs::create_directories(many);
        std::vector<corvalen::testing::RarMember> members;
        for (int n = 0; n < largeSet; ++n) {
            const std::string name = "song " + std::to_string(n) + ".spc";
            corvalen::spcplay::fixtures::writeFile((many / name).string(), {'x'});
            members.push_back(corvalen::testing::rarMember(name, {'x'}));
        }
        corvalen::spcplay::fixtures::writeFile((root / "Many.rsn").string(),
                                               corvalen::testing::storedRar(members));
        const double held = openOnWindowThreadMs(root / "Many.rsn", rounds, false);
        const double heldReading = openOnWindowThreadMs(root / "Many.rsn", rounds, true);
        const double folderOfMany = listingMs(many, members.size(), rounds);
        std::printf(
            "a set of %d members opened: the window's thread held %.2f ms, listing a folder of as "
            "many songs off it %.1f ms; ratio %.3f (reading the set on the window's thread: "
            "%.1f ms, ratio %.1f)\n",
            largeSet, held, folderOfMany, held / folderOfMany, heldReading,
            heldReading / folderOfMany);
        fs::remove_all(many);

        corvalen::testing::XvfbServer server;
        const std::map<std::string, std::string> env = {{"DISPLAY", server.display()}};
        const std::string copy = (root / "xxxx.exe").string();
        fs::copy_file(SPCPLAY_PATH, copy);
        const std::string last = songName(kSongs);
        std::vector<double> fromLoose, from7z, fromRar;
        for (int i = 0; i < rounds; ++i) {
            using corvalen::bench::firstAudioSeconds;
            const std::string sound = (root / "sound.raw").string();
            fromLoose.push_back(
                firstAudioSeconds({copy, "-r", "2", (root / "Set" / last).string()}, env, sound));
            from7z.push_back(firstAudioSeconds({copy, "-r", "2", (root / "Set.7z" / last).string()},
                                               env, sound));
            fromRar.push_back(firstAudioSeconds(
                {copy, "-r", "2", (root / "Set.rsn" / last).string()}, env, sound));
        }
        std::printf(
            "start to first audio of the last song (median): loose %.1f ms; in the solid 7z "
            "%.1f ms, ratio %.2f; in the RAR %.1f ms, ratio %.2f\n",
            median(fromLoose) * 1000, median(from7z) * 1000, median(from7z) / median(fromLoose),
            median(fromRar) * 1000, median(fromRar) / median(fromLoose));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
