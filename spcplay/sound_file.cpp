#include "sound_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "player_error.hpp"
#include "system_files.hpp"
#include "zst_state.hpp"

namespace corvalen::spcplay {
namespace {

// Songs are a few hundred KiB at most; the cap keeps a huge file from holding the player
// in its read.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string cannotRead(const std::string& path, int error) {
    return "cannot read '" + path + "': " + std::strerror(error);
}

}  // namespace

SpcSong loadSoundData(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (looksLikeSpc(bytes)) return parseSpcFile(bytes, name);
    if (looksLikeZst(bytes)) return convertZstToSpc(bytes, name);
    if (bytes.empty()) throw PlayerError("'" + name + "' is empty: there is nothing to play");
    throw PlayerError("'" + name +
                      "' is neither an SPC file nor a ZSNES save state: its first bytes match "
                      "neither kind");
}

SpcSong loadSoundFile(const std::string& path) {
    std::string whyNot;
    std::unique_ptr<std::FILE, FileCloser> file(openRegularFile(path, whyNot));
    if (!file) throw PlayerError("cannot read '" + path + "': " + whyNot);
    errno = 0;
    // Read in pieces, up to the cap: a file may still grow while it is read.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t size = 0;
    while (size <= kLargestFile) {
        bytes.resize(size + kPiece);
        std::size_t got = std::fread(bytes.data() + size, 1, kPiece, file.get());
        size += got;
        if (got < kPiece) break;
    }
    if (std::ferror(file.get())) throw PlayerError(cannotRead(path, errno ? errno : EIO));
    if (size > kLargestFile)
        throw PlayerError("'" + path + "' is too large for an SPC file or a save state (over " +
                          std::to_string(kLargestFile / (1024 * 1024)) + " MiB)");
    bytes.resize(size);
    return loadSoundData(bytes, path);
}

}  // namespace corvalen::spcplay
