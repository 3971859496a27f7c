// Fuzz target: any bytes given to the loaders either become a complete SPC image or are
// refused with the player's error; nothing else may happen. A song that loads is then played
// for a moment by the emulated sound unit at its own 32000 Hz (with envelopes on or off, as
// the input's last byte says): whatever its program and registers hold, the unit runs without
// a fault and in bounded time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "apu/apu.hpp"
#include "player_error.hpp"
#include "sound_file.hpp"
#include "spc_apu_state.hpp"

namespace {

constexpr std::size_t kFramesPlayed = 32000 * 3 / 10;  // 300 ms
constexpr std::size_t kFramesPerCall = 1000;

void play(const std::vector<std::uint8_t>& image, bool envelopesHeard) {
    using namespace corvalen::spcplay;
    auto unit = std::make_unique<apu::Apu>();
    unit->load(apuStateOf(image));
    unit->setEnvelopesHeard(envelopesHeard);
    std::array<std::int16_t, kFramesPerCall * 2> stereo{};
    for (std::size_t done = 0; done < kFramesPlayed; done += kFramesPerCall) unit->render(stereo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalen;
    using namespace corvalen::spcplay;
    try {
        SpcSong song = loadSoundData(std::span(data, size), "fuzz input");
        if (song.image.size() != spc_layout::kImageSize || !looksLikeSpc(song.image)) std::abort();
        play(song.image, (data[size - 1] & 1) == 0);
    } catch (const PlayerError&) {
    }
    return 0;
}
