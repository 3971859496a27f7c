// The player's own engine: the emulated sound unit at the chip's 32000 Hz, and at any other
// rate the same samples through a resampler.

#include <soxr.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apu/apu.hpp"
#include "player_error.hpp"
#include "sound_engine.hpp"
#include "spc_apu_state.hpp"

namespace corvalen::spcplay {
namespace {

using apu::kChipSampleRate;

struct SoxrDeleter {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};

class ApuEngine final : public SoundEngine {
  public:
    explicit ApuEngine(int sampleRate) : sampleRate_(sampleRate) {
        if (sampleRate_ == kChipSampleRate) return;
        // No dither: the same song gives the same samples every time, and mono stays the
        // exact mean of the two channels.
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;
        // Very high quality: the chip's output reaches up to 16 kHz, and every rate but 44100
        // lies below twice that, so the filter has real work to do.
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
        soxr_error_t error = nullptr;
        resampler_.reset(
            soxr_create(kChipSampleRate, sampleRate_, 2, &error, &io, &quality, nullptr));
        if (error || !resampler_)
            throw PlayerError(std::string("the resampler could not be made: ") +
                              soxr_strerror(error));
    }

    void load(std::span<const std::uint8_t> spcImage) override { apu_.load(apuStateOf(spcImage)); }

    void render(std::span<std::int16_t> stereo) override {
        if (!resampler_) {
            apu_.render(stereo);
            return;
        }
        std::size_t wanted = stereo.size() / 2;
        std::int16_t* out = stereo.data();
        while (wanted > 0) {
            if (chipTaken_ == chipFrames_.size() / 2) {
                chipFrames_.resize(kChipPieceFrames * 2);
                apu_.render(chipFrames_);
                chipTaken_ = 0;
            }
            std::size_t used = 0;
            std::size_t made = 0;
            soxr_error_t error =
                soxr_process(resampler_.get(), chipFrames_.data() + chipTaken_ * 2,
                             chipFrames_.size() / 2 - chipTaken_, &used, out, wanted, &made);
            if (error) throw PlayerError(std::string("resampling failed: ") + error);
            chipTaken_ += used;
            out += made * 2;
            wanted -= made;
        }
    }

    void disableEnvelopes() override { apu_.setEnvelopesHeard(false); }

  private:
    static constexpr std::size_t kChipPieceFrames = 1024;

    int sampleRate_;
    apu::Apu apu_;
    std::unique_ptr<soxr, SoxrDeleter> resampler_;
    std::vector<std::int16_t> chipFrames_;
    std::size_t chipTaken_ = 0;
};

}  // namespace

std::unique_ptr<SoundEngine> makeApuEngine(int sampleRate) {
    return std::make_unique<ApuEngine>(sampleRate);
}

}  // namespace corvalen::spcplay
