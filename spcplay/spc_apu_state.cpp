#include "spc_apu_state.hpp"

#include <string>

#include "player_error.hpp"
#include "spc_image.hpp"

namespace corvalen::spcplay {

apu::ApuState apuStateOf(std::span<const std::uint8_t> image) {
    namespace spc = spc_layout;
    if (image.size() < spc::kImageSize)
        throw PlayerError("the song's image is cut short (" + std::to_string(image.size()) +
                          " bytes)");
    apu::ApuState state{
        .cpu = {},
        .ram = image.subspan<spc::kRam, spc::kRamSize>(),
        .dspRegisters = image.subspan<spc::kDsp, spc::kDspSize>(),
    };
    state.cpu.pc = std::uint16_t(image[spc::kPc] | (image[spc::kPc + 1] << 8));
    state.cpu.a = image[spc::kA];
    state.cpu.x = image[spc::kX];
    state.cpu.y = image[spc::kY];
    state.cpu.psw = image[spc::kPsw];
    state.cpu.sp = image[spc::kSp];
    return state;
}

}  // namespace corvalen::spcplay
