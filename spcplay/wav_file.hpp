#pragma once

// Writing PCM WAV files: the header for a format, then the sample bytes as they come. The file
// takes its name only when finished; until then it is a temporary file beside it.

#include <cstdint>
#include <cstdio>
#include <optional>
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
    // Starts a WAV stream on the standard output, which can't be gone back over: its header
    // says `dataBytes` from the start, and exactly that many must follow.
    WavFile(const SampleFormat& format, std::uint32_t dataBytes);

    // Appends sample bytes in `format`, host byte order for 16-bit samples.
    void write(std::span<const std::uint8_t> samples);

    // Writes the final sizes into the header and puts the file in its place. A WavFile
    // dropped without this leaves `path` as it was. Throws PlayerError.
    void finish();

  private:
    void put(const void* data, std::size_t size);

    std::FILE* stream() const { return file_ ? file_->file() : stdout; }

    std::string path_;
    SampleFormat format_;
    std::optional<FileReplacement> file_;  // none: the standard output
    std::uint32_t dataBytes_ = 0;
};

}  // namespace corvalen::spcplay
