#pragma once

// The player's command line: the option words the front end composes (also glued, as in
// "-8-x"), the file name, and the options for use without the front end.

#include <optional>
#include <string>
#include <vector>

#include "sample_format.hpp"

namespace corvalen::spcplay {

struct Options {
    bool eightBit = false;                  // -8: unsigned 8-bit samples instead of signed 16-bit
    bool largeBuffer = false;               // -q: a larger output buffer
    bool noEnvelopes = false;               // -x: switch ADSR/GAIN envelopes off
    bool stereo = false;                    // -z: two channels instead of their average
    int sampleRate = apu::kChipSampleRate;  // -r 0..3; without -r the chip's own rate
    std::string file;                       // the song; empty only with --help
    std::optional<std::string> wavPath;     // --wav FILE: render to this file instead
    std::optional<double> seconds;          // --seconds N: length of the --wav render
    bool info = false;                      // --info: print the tags and stop
    bool help = false;                      // --help
};

// The sample rates selected by -r 0, -r 1, -r 2 and -r 3.
inline constexpr int kRateChoices[] = {8000, 11025, 22050, 44100};

// Reads the words after the program name. Throws UsageError with a message for the user.
Options parseOptions(const std::vector<std::string>& words);

// The output format that the options choose, for the sound device and WAV files alike.
SampleFormat sampleFormatFor(const Options& options);

// The text printed by --help (and after a usage error at a terminal); `program` is the name
// started.
std::string usageText(const std::string& program);

}  // namespace corvalen::spcplay
