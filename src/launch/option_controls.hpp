#pragma once

// Keeps the option fragments in step with the check boxes and rate buttons, and keeps
// 8-bit and stereo sound from being chosen together.

#include "launch/form_state.hpp"
#include "platform/platform.hpp"

namespace corvalen::launch {

inline constexpr const char* kExclusionMessage = "Stereo Mode is not avaliable with 8-Bit sound.";

class OptionControls {
  public:
    OptionControls(FormState& form, platform::Platform& platform);

    // Runs after every change of a box's state, whether clicked or set by the program.
    void checkBoxChanged(CheckBox box);
    // Runs when a rate button becomes selected.
    void rateSelected(RateOption option);

  private:
    void applyExclusion(CheckBox changed);

    FormState& form_;
    platform::Platform& platform_;
};

}  // namespace corvalen::launch
