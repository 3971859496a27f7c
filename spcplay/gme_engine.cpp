#include <algorithm>
#include <string>

#include "player_error.hpp"
#include "sound_engine.hpp"

// libgme's header drags in its private helper macros; include it last and drop the ones
// whose names collide with ordinary words.
#include <gme/gme.h>
#undef check
#undef require
#undef byte

namespace corvalen::spcplay {
namespace {

struct EmuDeleter {
    void operator()(Music_Emu* emu) const { gme_delete(emu); }
};

void throwOnError(gme_err_t error, const char* what) {
    if (error) throw PlayerError(std::string(what) + ": " + error);
}

class GmeEngine final : public SoundEngine {
  public:
    explicit GmeEngine(int sampleRate) : emu_(gme_new_emu(gme_spc_type, sampleRate)) {
        if (!emu_) throw PlayerError("the SPC emulation could not be started: out of memory");
    }

    void load(std::span<const std::uint8_t> spcImage) override {
        throwOnError(gme_load_data(emu_.get(), spcImage.data(), long(spcImage.size())),
                     "the SPC emulation refused the song");
        // Play until told to stop: no length from the tags, no end on a quiet passage.
        gme_set_autoload_playback_limit(emu_.get(), 0);
        gme_ignore_silence(emu_.get(), 1);
        throwOnError(gme_start_track(emu_.get(), 0), "the SPC emulation could not start the song");
    }

    void render(std::span<std::int16_t> stereo) override {
        gme_err_t error = gme_play(emu_.get(), int(stereo.size()), stereo.data());
        // The emulation only fails on a song that ran into a CPU state it cannot go on
        // from; that is silence, not a reason to stop a player that is being listened to.
        if (error) std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
    }

    // libgme has no way to switch envelopes off; as a reference it always plays them.
    void disableEnvelopes() override {}

  private:
    std::unique_ptr<Music_Emu, EmuDeleter> emu_;
};

}  // namespace

std::unique_ptr<SoundEngine> makeGmeEngine(int sampleRate) {
    return std::make_unique<GmeEngine>(sampleRate);
}

}  // namespace corvalen::spcplay
