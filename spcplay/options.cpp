#include "options.hpp"

#include <charconv>
#include <cmath>

#include "player_error.hpp"

namespace corvalen::spcplay {
namespace {

// A word made only of short options: a dash, then option letters, where a further dash
// may start a new option ("-8-x", "-qx"). Anything else is not an option word.
bool applyShortOptions(const std::string& word, Options& options) {
    if (word.size() < 2 || word[0] != '-' || word == "--") return false;
    Options changed = options;
    bool letterSinceDash = false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        switch (word[i]) {
            case '8':
                changed.eightBit = true;
                break;
            case 'q':
                changed.largeBuffer = true;
                break;
            case 'x':
                changed.noEnvelopes = true;
                break;
            case 'z':
                changed.stereo = true;
                break;
            case '-':
                if (!letterSinceDash) return false;
                letterSinceDash = false;
                continue;
            default:
                return false;
        }
        letterSinceDash = true;
    }
    if (!letterSinceDash) return false;
    options = changed;
    return true;
}

const std::string& valueAfter(const std::vector<std::string>& words, std::size_t& i,
                              const std::string& option, const char* what) {
    if (i + 1 >= words.size()) throw UsageError(option + " needs " + what + " after it");
    return words[++i];
}

int rateFor(const std::string& value) {
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '3')
        return kRateChoices[value[0] - '0'];
    throw UsageError("-r takes 0, 1, 2 or 3 (8000, 11025, 22050 or 44100 Hz), not '" + value + "'");
}

double secondsFrom(const std::string& value) {
    double seconds = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds) ||
        seconds <= 0 || seconds > 24 * 3600)
        throw UsageError("--seconds takes a number of seconds above 0 (at most a day), not '" +
                         value + "'");
    return seconds;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& words) {
    Options options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded) {
            files.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "-r") {
            options.sampleRate = rateFor(valueAfter(words, i, word, "a rate number (0 to 3)"));
        } else if (word == "--wav") {
            options.wavPath = valueAfter(words, i, word, "the name of the WAV file to write");
        } else if (word == "--seconds") {
            options.seconds = secondsFrom(valueAfter(words, i, word, "a number of seconds"));
        } else if (word == "--info") {
            options.info = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (!applyShortOptions(word, options)) {
            // Any other word is the song, also one that begins with dashes ("--x.spc"):
            // the front end passes every name as it is, without a "--" before it.
            files.push_back(word);
        }
    }
    if (options.help) return options;
    if (files.empty()) throw UsageError("no song given: name the SPC file or save state to play");
    if (files.size() > 1) {
        std::string list;
        for (const auto& f : files) list += (list.empty() ? "'" : ", '") + f + "'";
        throw UsageError("more than one song named (" + list +
                         "); a name with blanks must be put in double quotes");
    }
    if (options.seconds && !options.wavPath) throw UsageError("--seconds only goes with --wav");
    options.file = files.front();
    return options;
}

SampleFormat sampleFormatFor(const Options& options) {
    return SampleFormat{options.sampleRate, options.stereo ? 2 : 1, options.eightBit ? 8 : 16};
}

std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [options] [--] FILE\n"
           "Plays an SPC file or a ZSNES save state (.zst, .zs1 to .zs9) until its window is\n"
           "closed (or Ctrl+C).\n"
           "\n"
           "  -8          8-bit output\n"
           "  -q          larger sound buffer (fewer drop-outs on a busy machine)\n"
           "  -x          disable ADSR/GAIN envelopes: every note at one held level\n"
           "  -z          stereo output (otherwise mono)\n"
           "  -r N        sample rate: 0 = 8000, 1 = 11025, 2 = 22050, 3 = 44100 Hz\n"
           "              (default 32000 Hz, the sound chip's own rate)\n"
           "  --wav OUT   write the sound to the WAV file OUT instead of playing it\n"
           "              (OUT \"-\": to the standard output)\n"
           "  --seconds N length of the WAV file (default: the song's length and fade from\n"
           "              its tags, else 180 seconds)\n"
           "  --info      print the song's tags\n"
           "  --help      this text\n"
           "  --          the end of the options: the next word is the file, even if it\n"
           "              begins with a dash\n"
           "Short options may be glued together, as in -8-x. A word that is none of these\n"
           "options is the file, so \"--x.spc\" plays a song of that name.\n";
}

}  // namespace corvalen::spcplay
