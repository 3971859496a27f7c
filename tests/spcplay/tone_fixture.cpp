#include "tone_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <stdexcept>

#include "little_endian.hpp"
#include "spc_image.hpp"
#include "zst_state.hpp"

namespace corvalen::spcplay::fixtures {
namespace {

namespace spc = spc_layout;
namespace zst = zst_layout;

constexpr std::uint16_t kProgram = 0x0200;
constexpr std::uint16_t kSpinLoop = kProgram + 6;  // after the key-on write
constexpr std::uint8_t kDirectoryPage = 0x03;
constexpr std::uint16_t kSample = 0x0400;
constexpr std::uint8_t kStackPointer = 0xEF;

// DSP register numbers.
constexpr int kVolLeft = 0x00, kVolRight = 0x01, kPitchLow = 0x02, kPitchHigh = 0x03,
              kSource = 0x04, kAdsr1 = 0x05, kAdsr2 = 0x06, kGain = 0x07;
constexpr int kMainLeft = 0x0C, kMainRight = 0x1C, kEchoLeft = 0x2C, kEchoRight = 0x3C;
constexpr int kKeyOn = 0x4C, kKeyOff = 0x5C, kFlags = 0x6C, kFeedback = 0x0D, kEchoOn = 0x4D,
              kDirectory = 0x5D, kEchoStart = 0x6D, kEchoDelay = 0x7D, kFirFirst = 0x0F,
              kPitchMod = 0x2D, kNoiseOn = 0x3D;

// One BRR block of 16 samples holds one period of the sine, so a pitch of 0x0800
// (half the chip's rate per sample step) gives 32000 / 2 / 16 = 1000 Hz.
constexpr std::uint16_t kPitch = 0x0800;

std::uint8_t keyOnMask(int voices) { return std::uint8_t((1u << voices) - 1u); }

// A few lines of the sound CPU's machine code, with labels for the branches.
class Program {
  public:
    void bytes(std::initializer_list<std::uint8_t> code) {
        code_.insert(code_.end(), code.begin(), code.end());
    }
    std::size_t here() const { return code_.size(); }
    // A two-byte relative branch `opcode` to the label at `target`.
    void branchTo(std::uint8_t opcode, std::size_t target) {
        bytes({opcode, std::uint8_t(int(target) - int(here() + 2))});
    }
    // A forward branch, its offset filled in by land().
    std::size_t branchAhead(std::uint8_t opcode) {
        bytes({opcode, 0});
        return here() - 1;
    }
    void land(std::size_t offsetByte) {
        code_[offsetByte] = std::uint8_t(here() - (offsetByte + 1));
    }
    const std::vector<std::uint8_t>& code() const { return code_; }

  private:
    std::vector<std::uint8_t> code_;
};

// Sound CPU opcodes used below.
constexpr std::uint8_t kMovDpImm = 0x8F, kMovADp = 0xE4, kMovDpA = 0xC4, kMovDpX = 0xD8,
                       kMovAX = 0x7D, kMovXA = 0x5D, kMovXImm = 0xCD, kMovYDp = 0xEB,
                       kOrAImm = 0x08, kAndAImm = 0x28, kAdcAImm = 0x88, kClrc = 0x60,
                       kMulYa = 0xCF, kIncDp = 0xAB, kCmpXImm = 0xC8, kBne = 0xD0, kBeq = 0xF0,
                       kBra = 0x2F;

// Key-on, then either a spin loop or the driver loop described with ToneSong::driver. The
// first six bytes are the key-on, so that the save state's PC after it fits every song.
std::vector<std::uint8_t> makeProgram(const ToneSong& song) {
    const std::uint8_t mask = keyOnMask(song.voices);
    const std::uint8_t tick = 0x10;  // direct-page byte counting the ticks
    Program p;
    p.bytes({kMovDpImm, kKeyOn, 0xF2, kMovDpImm, mask, 0xF3});
    if (!song.driver) {
        p.branchTo(kBra, p.here());
        return p.code();
    }
    p.bytes({kMovDpImm, 0x10, 0xFA, kMovDpImm, 0x01, 0xF1});  // timer 0: 8 kHz / 16, on
    const std::size_t wait = p.here();
    p.bytes({kMovADp, 0xFD});
    p.branchTo(kBeq, wait);
    p.bytes({kIncDp, tick, kMovXImm, 0x00});
    const std::size_t voice = p.here();
    // PITCHL = tick; VOLL = ((X | 15) * tick) & volumeMask | volumeFloor.
    const std::uint8_t volumeMask = song.driverVolumeMask;
    const auto volumeFloor = std::uint8_t((volumeMask + 1) / 4);
    p.bytes({kMovAX, kOrAImm, kPitchLow, kMovDpA, 0xF2, kMovADp, tick, kMovDpA, 0xF3});
    p.bytes({kMovDpX, 0xF2, kMovAX, kOrAImm, 0x0F, kMovYDp, tick, kMulYa, kAndAImm, volumeMask,
             kOrAImm, volumeFloor, kMovDpA, 0xF3});
    p.bytes({kMovAX, kClrc, kAdcAImm, 0x10, kMovXA, kCmpXImm, std::uint8_t(song.voices * 0x10)});
    p.branchTo(kBne, voice);
    // Every 32 ticks: half the voices off, and 32 ticks later all of them on again.
    p.bytes({kMovADp, tick, kAndAImm, 0x1F});
    p.branchTo(kBne, wait);
    p.bytes({kMovDpImm, kKeyOff, 0xF2, kMovADp, tick, kAndAImm, 0x20});
    const std::size_t toKeyOn = p.branchAhead(kBeq);
    p.bytes({kMovDpImm, std::uint8_t(mask & 0x55), 0xF3});
    p.branchTo(kBra, wait);
    p.land(toKeyOn);
    p.bytes({kMovDpImm, 0x00, 0xF3, kMovDpImm, kKeyOn, 0xF2, kMovDpImm, mask, 0xF3});
    p.branchTo(kBra, wait);
    return p.code();
}

void writeSineBlock(std::vector<std::uint8_t>& image) {
    std::size_t at = spc::kRam + kSample;
    image[at] = (12 << 4) | 0x03;  // shift 12, filter 0, loop, end
    for (int i = 0; i < 16; i += 2) {
        auto nibble = [](int k) {
            return std::uint8_t(int(std::lround(7 * std::sin(2 * std::numbers::pi * k / 16))) &
                                0x0F);
        };
        image[at + 1 + i / 2] = std::uint8_t(nibble(i) << 4 | nibble(i + 1));
    }
}

void writeText(std::vector<std::uint8_t>& image, std::size_t at, const std::string& text,
               std::size_t size) {
    std::copy_n(text.begin(), std::min(text.size(), size), image.begin() + at);
}

void writeTag(std::vector<std::uint8_t>& image, const ToneSong& song) {
    if (song.tag == TagForm::Absent) {
        image[spc::kTagMarker] = spc::kNoTag;
        return;
    }
    image[spc::kTagMarker] = spc::kHasTag;
    writeText(image, 0x2E, song.title, 32);
    writeText(image, 0x4E, "Corvalen fixtures", 32);
    writeText(image, 0x6E, "tone_fixture", 16);
    writeText(image, 0x7E, "one looped sine", 32);
    if (song.tag == TagForm::Text) {
        writeText(image, 0x9E, "12/31/2026", 11);
        writeText(image, 0xA9, std::to_string(song.lengthSeconds), 3);
        writeText(image, 0xAC, std::to_string(song.fadeMs), 5);
        writeText(image, 0xB1, "Test Artist", 32);
    } else {
        writeLittleEndian(image, 0x9E, 0x07EA0C1F, 4);  // 31 Dec 2026
        writeLittleEndian(image, 0xA9, song.lengthSeconds, 3);
        writeLittleEndian(image, 0xAC, song.fadeMs, 4);
        writeText(image, 0xB0, "Test Artist", 32);
    }
}

void appendExtendedTag(std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> items;
    auto text = [&](std::uint8_t id, const std::string& s) {
        std::size_t size = s.size() + 1;
        items.insert(items.end(), {id, 1, std::uint8_t(size), std::uint8_t(size >> 8)});
        items.insert(items.end(), s.begin(), s.end());
        items.resize(items.size() + 1 + ((4 - size % 4) % 4), 0);
    };
    auto integer = [&](std::uint8_t id, std::uint32_t value) {
        items.insert(items.end(), {id, 4, 4, 0});
        for (int i = 0; i < 4; ++i) items.push_back(std::uint8_t(value >> (8 * i)));
    };
    text(0x01, "Extended title");
    text(0x03, "Extended artist");
    items.insert(items.end(), {0x35, 0, 2, 0});  // loop count 2, stored in the item itself
    integer(0x30, 64000 * 3);                    // intro 3 s
    integer(0x31, 64000 * 1);                    // loop 1 s (played twice)
    integer(0x33, 64000 / 4);                    // fade 250 ms
    const char magic[] = "xid6";
    file.insert(file.end(), magic, magic + 4);
    for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(items.size() >> (8 * i)));
    file.insert(file.end(), items.begin(), items.end());
}

void writeDsp(std::vector<std::uint8_t>& image, const ToneSong& song) {
    std::uint8_t* dsp = image.data() + spc::kDsp;
    for (int v = 0; v < song.voices; ++v) {
        std::uint8_t* voice = dsp + 0x10 * v;
        // Left louder than right, so that mono differs from either channel.
        voice[kVolLeft] = song.volume;
        voice[kVolRight] = std::uint8_t(song.volume / 3);
        voice[kPitchLow] = kPitch & 0xFF;
        voice[kPitchHigh] = kPitch >> 8;
        voice[kSource] = 0;
        voice[kAdsr1] = song.adsr1;
        voice[kAdsr2] = 0xE0;  // sustain at full level, no release
        voice[kGain] = 0;
    }
    dsp[kMainLeft] = dsp[kMainRight] = 0x60;
    dsp[kDirectory] = kDirectoryPage;
    dsp[kKeyOn] = 0;
    if (song.driver) {
        if (song.voices > 1) dsp[kPitchMod] = 0x02;
        if (song.voices == 8) dsp[kNoiseOn] = 0x80;
        dsp[kFlags] = 0x1C;  // the noise clock at 8 kHz (echo bits as below)
    }
    if (song.echo) {
        dsp[kEchoOn] = keyOnMask(song.voices);
        dsp[kEchoStart] = 0x80;
        dsp[kEchoDelay] = 4;
        dsp[kFeedback] = 0x40;
        dsp[kEchoLeft] = dsp[kEchoRight] = 0x30;
        dsp[kFirFirst] = 0x7F;
    } else {
        dsp[kFlags] |= 0x20;  // echo writes off, so the echo area stays untouched
    }
}

}  // namespace

std::vector<std::uint8_t> blankSpc(std::uint16_t pc, std::uint8_t sp, char minorVersion) {
    std::vector<std::uint8_t> image(spc::kImageSize, 0);
    std::string signature = std::string(kSpcSignature) + " v0." + minorVersion + "0";
    writeText(image, 0, signature, signature.size());
    image[0x21] = image[0x22] = 26;
    image[spc::kTagMarker] = spc::kNoTag;
    image[spc::kMinorVersion] = std::uint8_t(minorVersion == '3' ? 30 : 20);
    writeLittleEndian(image, spc::kPc, pc, 2);
    image[spc::kPsw] = 0x02;
    image[spc::kSp] = sp;
    return image;
}

std::vector<std::uint8_t> makeToneSpc(const ToneSong& song) {
    std::vector<std::uint8_t> image = blankSpc(kProgram, kStackPointer, song.minorVersion);
    writeTag(image, song);

    const std::vector<std::uint8_t> program = makeProgram(song);
    std::copy(program.begin(), program.end(), image.begin() + spc::kRam + kProgram);
    std::size_t directory = spc::kRam + kDirectoryPage * 0x100;
    writeLittleEndian(image, directory, kSample, 2);
    writeLittleEndian(image, directory + 2, kSample, 2);
    writeSineBlock(image);
    writeDsp(image, song);
    std::copy_n(image.begin() + spc::kRam + 0xFFC0, 64, image.begin() + spc::kExtraRam);
    if (song.extendedTag) appendExtendedTag(image);
    return image;
}

std::vector<std::uint8_t> makeToneZst(const ToneSong& song) {
    std::vector<std::uint8_t> spcFile = makeToneSpc(song);
    std::vector<std::uint8_t> state(zst::kMinimumSize, 0);
    std::memcpy(state.data(), kZstSignatures[1], zst::kSignatureSize);
    state[26] = 0x1A;
    state[27] = 143;
    state[zst::kSoundPresent] = 1;
    std::copy_n(spcFile.begin() + spc::kRam, spc::kRamSize, state.begin() + zst::kRam);
    std::copy(std::begin(kZstFiller), std::end(kZstFiller), state.begin() + zst::kFiller);
    writeLittleEndian(state, zst::kPc, 0xABCD0000u | kSpinLoop, 4);  // high bits are not the PC
    writeLittleEndian(state, zst::kA, 0x12, 4);
    writeLittleEndian(state, zst::kX, 0x34, 4);
    writeLittleEndian(state, zst::kY, 0x56, 4);
    writeLittleEndian(state, zst::kPsw, 0x02 | 0x01, 4);  // stale Z set, carry set
    writeLittleEndian(state, zst::kLastResult, 0x80, 4);  // really: negative, not zero
    writeLittleEndian(state, zst::kSp, 0xFFFFFF00u | (kStackPointer - 2), 4);
    // The RAM copy shows the boot ROM at $FFC0; the song's own bytes sit in the extra RAM.
    std::fill_n(state.begin() + zst::kRam + 0xFFC0, 64, std::uint8_t{0xCD});
    std::copy_n(spcFile.begin() + spc::kExtraRam, 64, state.begin() + zst::kExtraRam);
    for (int v = 0; v < song.voices; ++v) state[zst::kVoicePlaying + v] = 1;
    std::copy_n(spcFile.begin() + spc::kDsp, spc::kDspSize, state.begin() + zst::kDsp);
    state[zst::kDsp + 0x6C] |= 0x80;  // soft reset still pending
    std::fill_n(state.begin() + zst::kRam + 0xFD, 3, std::uint8_t{0x0F});  // stale counters
    return state;
}

std::vector<NamedBytes> brokenFiles() {
    std::vector<NamedBytes> cases;
    auto spcFile = makeToneSpc();
    auto state = makeToneZst();
    cases.push_back({"empty.spc", {}, "is empty"});
    cases.push_back({"signature-only.spc",
                     std::vector<std::uint8_t>(spcFile.begin(), spcFile.begin() + 33),
                     "cut short"});
    cases.push_back(
        {"truncated.spc",
         std::vector<std::uint8_t>(spcFile.begin(), spcFile.begin() + spc::kMinimumFileSize - 1),
         "cut short"});
    auto wrongSignature = spcFile;
    wrongSignature[5] = 'X';
    cases.push_back(
        {"bad-signature.spc", wrongSignature, "neither an SPC file nor a ZSNES save state"});
    cases.push_back({"text.spc", std::vector<std::uint8_t>(1000, 'a'),
                     "neither an SPC file nor a ZSNES save state"});
    cases.push_back({"header-only.zst",
                     std::vector<std::uint8_t>(state.begin(), state.begin() + 40), "cut short"});
    cases.push_back(
        {"truncated.zst", std::vector<std::uint8_t>(state.begin(), state.end() - 1), "cut short"});
    auto noSound = state;
    noSound[zst::kSoundPresent] = 0;
    cases.push_back({"no-sound.zs1", noSound, "without sound data"});
    auto shifted = state;
    shifted[zst::kFiller + 3] ^= 0xFF;
    cases.push_back({"bad-filler.zs2", shifted, "damaged"});
    auto otherVersion = state;
    otherVersion[24] = '9';  // "V193": a layout this player does not know
    cases.push_back(
        {"unknown-version.zst", otherVersion, "neither an SPC file nor a ZSNES save state"});
    return cases;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The name is UTF-8, which Windows' narrow file calls would read in the ANSI code page.
    const std::u8string name(reinterpret_cast<const char8_t*>(path.data()), path.size());
    std::ofstream out(std::filesystem::path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

}  // namespace corvalen::spcplay::fixtures
