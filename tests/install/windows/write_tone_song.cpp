// Writes the test tone song (a steady 1000 Hz) to the path given, for the installed-program
// test: it runs under Wine beside the installed programs, so the song is made on the system
// that plays it.

#include <exception>
#include <iostream>

#include "tone_fixture.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_tone_song <song.spc>\n";
        return 2;
    }
    try {
        corvalen::spcplay::fixtures::ToneSong song;
        song.lengthSeconds = 60;
        corvalen::spcplay::fixtures::writeFile(argv[1],
                                               corvalen::spcplay::fixtures::makeToneSpc(song));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
