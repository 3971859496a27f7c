#include "player/option_controls.hpp"

#include "player/player_launch.hpp"

namespace corvalen::player {

namespace {

Label fragmentLabel(CheckBox box) {
    switch (box) {
        case CheckBox::EightBit:
            return Label::EightBit;
        case CheckBox::Buffer:
            return Label::Buffer;
        case CheckBox::Adsr:
            return Label::Adsr;
        case CheckBox::Stereo:
            return Label::Stereo;
    }
    return Label::EightBit;
}

}  // namespace

const char* checkedFragment(CheckBox box) {
    // The blanks are part of each fragment; the command line adds none between them.
    switch (box) {
        case CheckBox::EightBit:
            return " -8";
        case CheckBox::Buffer:
            return " -q ";
        case CheckBox::Adsr:
            return "-x";
        case CheckBox::Stereo:
            return " -z ";
    }
    return "";
}

const char* rateFragment(RateOption option) {
    switch (option) {
        case RateOption::Hz8000:
            return " -r 0 ";
        case RateOption::Hz11025:
            return " -r 1 ";
        case RateOption::Hz22500:
            return " -r 2 ";
        case RateOption::Hz44100:
            return " -r 3 ";
    }
    return "";
}

OptionControls::OptionControls(FormState& form, platform::Platform& platform)
    : form_(form), platform_(platform) {}

void OptionControls::checkBoxChanged(CheckBox box) {
    const bool checked = form_.checkBoxState(box) == kChecked;
    form_.setLabelCaption(fragmentLabel(box), checked ? checkedFragment(box) : "");
    if (box == CheckBox::EightBit || box == CheckBox::Stereo) applyExclusion(box);
}

void OptionControls::rateSelected(RateOption option) {
    form_.setLabelCaption(Label::Frequency, rateFragment(option));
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

}  // namespace corvalen::player
