// Writes the test songs into a folder: seeds for the fuzz run and songs for the benchmarks.
// Usage: make_spc_fixtures FOLDER

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "music_song.hpp"
#include "random_song.hpp"
#include "tone_fixture.hpp"

int main(int argc, char** argv) {
    using namespace corvalen::spcplay::fixtures;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        writeFile(folder + "/tone.spc", makeToneSpc());
        writeFile(folder + "/tone.zst", makeToneZst());
        writeFile(folder + "/tone-binary-tag.spc", makeToneSpc({.tag = TagForm::Binary}));
        writeFile(folder + "/tone-xid6.spc", makeToneSpc({.extendedTag = true}));
        writeFile(folder + "/busy.spc", makeToneSpc({.voices = 8, .echo = true}));
        writeFile(folder + "/driver.spc", makeToneSpc({.voices = 8, .echo = true, .driver = true}));
        for (std::uint32_t seed = 1; seed <= 3; ++seed)
            writeFile(folder + "/random-" + std::to_string(seed) + ".spc", makeRandomSpc(seed));
        for (std::uint32_t seed = 1; seed <= 3; ++seed)
            writeFile(folder + "/music-" + std::to_string(seed) + ".spc", makeMusicSpc(seed));
        writeFile(folder + "/music-bit-test.spc", makeMusicSpc(1, TickWait::CounterBitTest));
        writeFile(folder + "/music-counts-added.spc", makeMusicSpc(1, TickWait::CountsAddedUp));
        writeFile(folder + "/music-ports-polled.spc", makeMusicSpc(1, TickWait::PortsPolled));
        writeFile(folder + "/music-played-once.spc",
                  makeMusicSpc(1, TickWait::CountsAddedUp, FirstInstrument::PlaysOnceLoopAtFFFF));
        writeFile(folder + "/music-calls-played-once.spc",
                  makeMusicSpc(1, TickWait::CountsAddedUpInCalls,
                               FirstInstrument::PlaysOnceThenHeldAtFFFF));
        for (const auto& broken : brokenFiles())
            writeFile(folder + "/broken-" + broken.name, broken.bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
