#pragma once

// Writing PCM WAV files: the header for a format, then the sample bytes as they come.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "sample_format.hpp"

namespace corvalen::spcplay {

class WavFile {
  public:
    // Creates (or replaces) the file. Throws PlayerError naming the path.
    WavFile(const std::string& path, const SampleFormat& format);

    // Appends sample bytes in `format`, host byte order for 16-bit samples.
    void write(std::span<const std::uint8_t> samples);

    // Writes the final sizes into the header and closes the file. Throws PlayerError.
    void finish();

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void put(const void* data, std::size_t size);

    std::string path_;
    SampleFormat format_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint32_t dataBytes_ = 0;
};

}  // namespace corvalen::spcplay
