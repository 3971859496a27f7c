#include "launch/option_controls.hpp"

#include "launch/player_launch.hpp"

namespace corvalen::launch {

OptionControls::OptionControls(FormState& form, platform::Platform& platform)
    : form_(form), platform_(platform) {}

void OptionControls::checkBoxChanged(CheckBox box) {
    const bool checked = form_.checkBoxState(box) == kChecked;
    form_.setLabelCaption(control(box).fragment, checked ? control(box).checkedText : "");
    if (box == CheckBox::EightBit || box == CheckBox::Stereo) applyExclusion(box);
}

void OptionControls::rateSelected(RateOption option) {
    form_.setLabelCaption(Label::Frequency, control(option).fragment);
}

void OptionControls::applyExclusion(CheckBox changed) {
    if (form_.checkBoxState(CheckBox::Stereo) != kChecked ||
        form_.checkBoxState(CheckBox::EightBit) != kChecked) {
        return;
    }
    const int answer =
        platform_.messageBox(kExclusionMessage, platform::MB_ICONINFORMATION, kApplicationTitle);
    if (answer != platform::IDOK) return;
    // Clearing the other box runs its handling, which empties its fragment; its own
    // exclusion check then finds only one box checked, so the message shows once.
    const CheckBox other = changed == CheckBox::EightBit ? CheckBox::Stereo : CheckBox::EightBit;
    form_.setCheckBoxState(other, kCleared);
}

}  // namespace corvalen::launch
