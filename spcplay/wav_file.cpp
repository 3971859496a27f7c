#include "wav_file.hpp"

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "little_endian.hpp"
#include "player_error.hpp"

namespace corvalen::spcplay {
namespace {

// Samples arrive in host order and WAV keeps them little-endian; every host we build for is.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t kHeaderSize = 44;

std::vector<std::uint8_t> header(const SampleFormat& format, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> h(kHeaderSize);
    auto text = [&](std::size_t at, const char* s) { std::memcpy(h.data() + at, s, 4); };
    std::uint32_t blockAlign = std::uint32_t(format.bytesPerFrame());
    text(0, "RIFF");
    writeLittleEndian(h, 4, 36 + dataBytes, 4);
    text(8, "WAVE");
    text(12, "fmt ");
    writeLittleEndian(h, 16, 16, 4);  // size of the PCM format block
    writeLittleEndian(h, 20, 1, 2);   // PCM
    writeLittleEndian(h, 22, std::uint32_t(format.channels), 2);
    writeLittleEndian(h, 24, std::uint32_t(format.sampleRate), 4);
    writeLittleEndian(h, 28, std::uint32_t(format.sampleRate) * blockAlign, 4);
    writeLittleEndian(h, 32, blockAlign, 2);
    writeLittleEndian(h, 34, std::uint32_t(format.bitsPerSample), 2);
    text(36, "data");
    writeLittleEndian(h, 40, dataBytes, 4);
    return h;
}

}  // namespace

WavFile::WavFile(const std::string& path, const SampleFormat& format)
    : path_(path), format_(format), file_(std::in_place, path) {
    auto h = header(format_, 0);
    put(h.data(), h.size());
}

WavFile::WavFile(const SampleFormat& format, std::uint32_t dataBytes)
    : path_("the standard output"), format_(format) {
    auto h = header(format_, dataBytes);
    put(h.data(), h.size());
}

void WavFile::write(std::span<const std::uint8_t> samples) {
    put(samples.data(), samples.size());
    dataBytes_ += std::uint32_t(samples.size());
}

void WavFile::finish() {
    if (!file_) {
        if (std::fflush(stdout) != 0)
            throw PlayerError("cannot write " + path_ + ": " + std::strerror(errno));
        return;
    }
    auto h = header(format_, dataBytes_);
    if (std::fseek(file_->file(), 0, SEEK_SET) != 0)
        throw PlayerError("cannot write '" + path_ + "': " + std::strerror(errno));
    put(h.data(), h.size());
    file_->commit();
}

void WavFile::put(const void* data, std::size_t size) {
    if (std::fwrite(data, 1, size, stream()) != size)
        throw PlayerError("cannot write '" + path_ + "': " + std::strerror(errno));
}

}  // namespace corvalen::spcplay
