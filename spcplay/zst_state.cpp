#include "zst_state.hpp"

#include <algorithm>
#include <cstring>

#include "little_endian.hpp"
#include "player_error.hpp"

namespace corvalen::spcplay {
namespace {

constexpr std::uint8_t kPswNegative = 0x80, kPswZero = 0x02;
constexpr std::size_t kDspKeyOn = 0x4C, kDspFlags = 0x6C;
constexpr std::uint8_t kFlagSoftReset = 0x80;
constexpr std::size_t kTimerCounters = 0xFD;  // $FD-$FF: the counters the program reads

// The state keeps the last result apart and leaves N and Z in its PSW stale.
std::uint8_t currentPsw(std::span<const std::uint8_t> bytes) {
    using namespace zst_layout;
    std::uint8_t result = bytes[kLastResult];
    std::uint8_t psw = bytes[kPsw] & std::uint8_t(~(kPswNegative | kPswZero));
    if (result == 0) psw |= kPswZero;
    if (result & 0x80) psw |= kPswNegative;
    return psw;
}

}  // namespace

bool looksLikeZst(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < zst_layout::kSignatureSize) return false;
    return std::any_of(std::begin(kZstSignatures), std::end(kZstSignatures), [&](const char* s) {
        return std::memcmp(bytes.data(), s, zst_layout::kSignatureSize) == 0;
    });
}

SpcSong convertZstToSpc(std::span<const std::uint8_t> bytes, const std::string& name) {
    namespace zst = zst_layout;
    namespace spc = spc_layout;
    if (!looksLikeZst(bytes))
        throw PlayerError("'" + name + "' is not a ZSNES save state: its header is missing");
    if (bytes.size() < zst::kMinimumSize)
        throw PlayerError("'" + name + "' is cut short: a ZSNES save state holds at least " +
                          std::to_string(zst::kMinimumSize) + " bytes, this one " +
                          std::to_string(bytes.size()));
    if (bytes[zst::kSoundPresent] == 0)
        throw PlayerError("'" + name +
                          "' is a save state without sound data: there is nothing to play");
    if (!std::equal(std::begin(kZstFiller), std::end(kZstFiller), bytes.begin() + zst::kFiller))
        throw PlayerError("'" + name +
                          "' is damaged: the sound section of the save state is not where it "
                          "belongs");

    SpcSong song;
    auto& image = song.image;
    image.assign(spc::kImageSize, 0);
    std::memcpy(image.data(), kSpcSignature, spc::kSignatureSize);
    std::memcpy(image.data() + spc::kVersionText, " v0.30", spc::kVersionTextSize);
    image[spc::kHeaderEnd] = spc::kHeaderEndByte;
    image[spc::kHeaderEnd + 1] = spc::kHeaderEndByte;
    image[spc::kTagMarker] = spc::kNoTag;
    image[spc::kMinorVersion] = 30;
    writeLittleEndian(image, spc::kPc, readLittleEndian(bytes, zst::kPc, 2), 2);
    image[spc::kA] = bytes[zst::kA];
    image[spc::kX] = bytes[zst::kX];
    image[spc::kY] = bytes[zst::kY];
    image[spc::kPsw] = currentPsw(bytes);
    image[spc::kSp] = bytes[zst::kSp];
    std::copy_n(bytes.begin() + zst::kRam, spc::kRamSize, image.begin() + spc::kRam);
    std::copy_n(bytes.begin() + zst::kDsp, spc::kDspSize, image.begin() + spc::kDsp);
    // The RAM copy may hold the boot ROM where the song's own bytes are hidden under it.
    std::copy_n(bytes.begin() + zst::kExtraRam, spc::kExtraRamSize, image.begin() + spc::kExtraRam);

    // Notes that were sounding when the state was saved are keyed on again; the key-on
    // register alone was already cleared by the time of the save.
    std::uint8_t playing = 0;
    for (int voice = 0; voice < 8; ++voice)
        if (bytes[zst::kVoicePlaying + voice] != 0) playing |= std::uint8_t(1 << voice);
    image[spc::kDsp + kDspKeyOn] |= playing;
    // A soft reset pending in the state would silence every voice at the first sample.
    image[spc::kDsp + kDspFlags] &= std::uint8_t(~kFlagSoftReset);
    // The counters count timer ticks since the program last read them; a stale count would
    // make the song's first timer read jump ahead, so start from a fresh read.
    std::fill_n(image.begin() + spc::kRam + kTimerCounters, 3, std::uint8_t{0});
    return song;
}

}  // namespace corvalen::spcplay
