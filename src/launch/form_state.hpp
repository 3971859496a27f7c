#pragma once

// What the launch control reads and writes of the main window. The window implements it
// with its real controls; tests implement it with plain values.

#include <array>
#include <cstddef>
#include <string>

namespace corvalen::launch {

// The hidden labels whose captions hold the launch state.
enum class Label { EightBit, Buffer, Adsr, Stereo, Frequency, Command };
// The four option check boxes.
enum class CheckBox { EightBit, Buffer, Adsr, Stereo };
// The four sample-rate option buttons, named by the rate the player plays. The third plays
// 22050 Hz although its caption and its control's name say 22500: users and the window's
// layout know it by those.
enum class RateOption { Hz8000, Hz11025, Hz22050, Hz44100 };

inline constexpr int kCleared = 0;
inline constexpr int kChecked = 1;

class FormState {
  public:
    virtual ~FormState() = default;

    // The caption of one hidden label.
    virtual std::string labelCaption(Label label) const = 0;
    // Replaces the caption of one hidden label.
    virtual void setLabelCaption(Label label, const std::string& caption) = 0;
    // The current path of the directory list.
    virtual std::string directoryPath() const = 0;
    // The bare name selected in the file list, "" when none is.
    virtual std::string selectedFileName() const = 0;
    // Whether the Play button is enabled.
    virtual bool playEnabled() const = 0;
    // Enables or disables the Play button.
    virtual void setPlayEnabled(bool enabled) = 0;
    // A check box's state: kCleared or kChecked.
    virtual int checkBoxState(CheckBox box) const = 0;
    // Sets a check box's state; a change runs that box's handling again, as a click does.
    virtual void setCheckBoxState(CheckBox box, int state) = 0;
};

// One table per kind of control: its name in the window, its caption, and the fragment it
// writes. The option rules, the form state and the window's wiring all read these rows, and
// each row sits at its enum value's place.

struct LabelControl {
    Label label;
    const char* name;
};

struct CheckBoxControl {
    CheckBox box;
    const char* name;
    const char* caption;
    Label fragment;           // the hidden label that holds the box's fragment
    const char* checkedText;  // the fragment while checked (blanks included); "" when cleared
};

struct RateOptionControl {
    RateOption option;
    const char* name;
    const char* caption;
    const char* fragment;  // the frequency fragment while selected (blanks included)
};

inline constexpr std::array<LabelControl, 6> kLabelControls{{
    {Label::EightBit, "lbl8bit"},
    {Label::Buffer, "lblBuffer"},
    {Label::Adsr, "lblADSR"},
    {Label::Stereo, "lblStereo"},
    {Label::Frequency, "lblFreq"},
    {Label::Command, "Label3"},
}};

inline constexpr std::array<CheckBoxControl, 4> kCheckBoxControls{{
    {CheckBox::EightBit, "chk8bit", "8-Bit Sound", Label::EightBit, " -8"},
    {CheckBox::Buffer, "chkBuffer", "Sound Buffering", Label::Buffer, " -q "},
    {CheckBox::Adsr, "chkASDR", "Disable ADSR/GAIN Effects", Label::Adsr, "-x"},
    {CheckBox::Stereo, "chkStereo", "Stereo Sound", Label::Stereo, " -z "},
}};

inline constexpr std::array<RateOptionControl, 4> kRateOptionControls{{
    {RateOption::Hz8000, "opt8000", "8000hz", " -r 0 "},
    {RateOption::Hz11025, "opt11025", "11025hz", " -r 1 "},
    {RateOption::Hz22050, "opt22500", "22500hz", " -r 2 "},
    {RateOption::Hz44100, "opt44100", "44100hz", " -r 3 "},
}};

constexpr const LabelControl& control(Label label) {
    return kLabelControls[static_cast<std::size_t>(label)];
}
constexpr const CheckBoxControl& control(CheckBox box) {
    return kCheckBoxControls[static_cast<std::size_t>(box)];
}
constexpr const RateOptionControl& control(RateOption option) {
    return kRateOptionControls[static_cast<std::size_t>(option)];
}

namespace table_check {
template <typename Row, std::size_t N, typename Key>
constexpr bool inEnumOrder(const std::array<Row, N>& rows, Key Row::*key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].*key) != i) return false;
    }
    return true;
}
static_assert(inEnumOrder(kLabelControls, &LabelControl::label));
static_assert(inEnumOrder(kCheckBoxControls, &CheckBoxControl::box));
static_assert(inEnumOrder(kRateOptionControls, &RateOptionControl::option));
}  // namespace table_check

// The object names the window gives these controls.
constexpr const char* controlName(Label label) { return control(label).name; }
constexpr const char* controlName(CheckBox box) { return control(box).name; }
constexpr const char* controlName(RateOption option) { return control(option).name; }

}  // namespace corvalen::launch
