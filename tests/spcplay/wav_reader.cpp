/*
 * Loads a WAV file with a fixed 44-byte header and measures its sound. readWav checks the header
 * against the file before copying the sample bytes, channel() turns those bytes into one channel's
 * integers, and toneFrequency and rms work on such a list.
 */
#include "wav_reader.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvalen::spcplay::testing {
namespace {

// Little-endian, built from the highest byte down: 44 AC 00 00 gives 0xAC44, 44100. The bounds are
// the caller's to check.
int number(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
    return int(v);
}

}  // namespace

std::vector<int> WavContent::channel(int which) const {
    std::vector<int> samples;
    samples.reserve(frames());
    for (std::size_t f = 0; f < frames(); ++f) {
        // In 16-bit stereo, frame 3 of channel 1 starts at 3 * 4 + 2 = 14.
        std::size_t at = f * std::size_t(blockAlign) + std::size_t(which * bitsPerSample / 8);
        // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
        if (bitsPerSample == 8)
            samples.push_back((int(data[at]) - 128) * 256);
        else
            samples.push_back(std::int16_t(data[at] | data[at + 1] << 8));
    }
    return samples;
}

WavContent readWav(const std::string& path) {
    // The name is UTF-8, which Windows' narrow file calls would read in the ANSI code page.
    const std::u8string name(reinterpret_cast<const char8_t*>(path.data()), path.size());
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // The length test comes first so that no later read passes the end; a file that did not open
    // is empty and fails here too.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4) ||
        std::memcmp(b.data() + 12, "fmt ", 4) || std::memcmp(b.data() + 36, "data", 4))
        throw std::runtime_error(path + " is not a plain PCM WAV file");
    WavContent w;
    w.format = number(b, 20, 2);
    w.channels = number(b, 22, 2);
    w.sampleRate = number(b, 24, 4);
    w.byteRate = number(b, 28, 4);
    w.blockAlign = number(b, 32, 2);
    w.bitsPerSample = number(b, 34, 2);
    std::size_t size = std::size_t(number(b, 40, 4));
    // 100 data bytes need a RIFF size of 136 and a file of 144, so chunks after the data are
    // refused.
    if (std::size_t(number(b, 4, 4)) != 36 + size || 44 + size != b.size())
        throw std::runtime_error(path + ": the sizes in the header do not match the file");
    w.data.assign(b.begin() + 44, b.end());
    return w;
}

double toneFrequency(const std::vector<int>& samples, int sampleRate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // From -100 at index 4 to 300 at index 5 the crossing is at 4.25.
            double at =
                double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // Five crossings bound four cycles: over 400 samples at 44100 Hz that is 441 Hz.
    return (crossings - 1) * double(sampleRate) / (last - first);
}

double rms(const std::vector<int>& samples) {
    double sum = 0;
    for (int s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

}  // namespace corvalen::spcplay::testing
