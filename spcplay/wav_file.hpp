#pragma once

// Writing PCM WAV files: the header for a format, then the sample bytes as they come. The file
// takes its name only when finished; until then it is a temporary file beside it.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "sample_format.hpp"
#include "system_files.hpp"

namespace corvalen::spcplay {

class WavFile {
  public:
    // Starts the file that is to replace whatever is at `path`. Throws PlayerError naming
    // the path.
    WavFile(const std::string& path, const SampleFormat& format);

    // Appends sample bytes in `format`, host byte order for 16-bit samples.
    void write(std::span<const std::uint8_t> samples);

    // Writes the final sizes into the header and puts the file in its place. A WavFile
    // dropped without this leaves `path` as it was. Throws PlayerError.
    void finish();

  private:
    void put(const void* data, std::size_t size);

    std::string path_;
    SampleFormat format_;
    FileReplacement file_;
    std::uint32_t dataBytes_ = 0;
};

}  // namespace corvalen::spcplay
