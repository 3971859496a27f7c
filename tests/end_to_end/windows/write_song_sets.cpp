// Writes the sets the end-to-end test under Wine browses into, each holding the test tone song
// (a steady 1000 Hz): in FOLDER\music, Game.7z and Set.zip packed by Debian's tools, Set.rsn
// by our stored RAR 4 writer and Solid.rsn the same marked solid; the loose song in
// FOLDER\loose. It runs under Wine, so the sets are made as the Linux tests make theirs.
//
//   write_song_sets <folder>

#include <exception>
#include <iostream>
#include <string>

#include "temp_folder.hpp"
#include "test_archives.hpp"
#include "tone_fixture.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_song_sets <folder>\n";
        return 2;
    }
    namespace fixtures = corvalen::spcplay::fixtures;
    namespace testing = corvalen::testing;
    try {
        const std::string folder = argv[1];
        const std::string loose = folder + "\\loose", music = folder + "\\music";
        std::filesystem::create_directories(testing::nativePath(loose));
        std::filesystem::create_directories(testing::nativePath(music));
        const std::vector<std::uint8_t> tone = fixtures::makeToneSpc({.lengthSeconds = 60});
        fixtures::writeFile(loose + "\\tone.spc", tone);
        testing::packFiles("7z", loose, music + "\\Game.7z", {"tone.spc"});
        testing::packFiles("bsdtar", loose, music + "\\Set.zip", {"tone.spc"});
        fixtures::writeFile(music + "\\Set.rsn",
                            testing::storedRar({testing::rarMember("tone.spc", tone)}));
        // A solid set: its song after another that it is unpacked with.
        fixtures::writeFile(music + "\\Solid.rsn",
                            testing::storedRar({testing::rarMember("a first.spc", tone),
                                                testing::rarMember("tone.spc", tone)},
                                               {.solid = true}));
    } catch (const std::exception& error) {
        std::cerr << "write_song_sets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
