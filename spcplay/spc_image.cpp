#include "spc_image.hpp"

#include <algorithm>

#include "player_error.hpp"

namespace corvalen::spcplay {

SpcSong parseSpcFile(std::span<const std::uint8_t> bytes, const std::string& name) {
    using namespace spc_layout;
    if (!looksLikeSpc(bytes))
        throw PlayerError("'" + name + "' is not an SPC file: its signature is missing");
    if (bytes.size() < kMinimumFileSize)
        throw PlayerError("'" + name + "' is cut short: an SPC file holds at least " +
                          std::to_string(kMinimumFileSize) + " bytes, this one " +
                          std::to_string(bytes.size()));
    SpcSong song;
    song.image.assign(kImageSize, 0);
    std::size_t copied = std::min(bytes.size(), kImageSize);
    std::copy_n(bytes.begin(), copied, song.image.begin());
    // Files that end after the DSP registers never saved the RAM under the boot ROM;
    // the RAM copy of that area is the best stand-in.
    if (copied < kExtraRam + kExtraRamSize)
        std::copy_n(song.image.begin() + kRam + kRamSize - kExtraRamSize, kExtraRamSize,
                    song.image.begin() + kExtraRam);
    song.tags = readSpcTags(bytes);
    return song;
}

}  // namespace corvalen::spcplay
