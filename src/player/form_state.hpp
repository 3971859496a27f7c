#pragma once

// What the player control reads and writes of the main window. The window implements it
// with its real controls; tests implement it with plain values.

#include <string>

namespace corvalen::player {

// The hidden labels whose captions hold the launch state.
enum class Label { EightBit, Buffer, Adsr, Stereo, Frequency, Command };
// The four option check boxes.
enum class CheckBox { EightBit, Buffer, Adsr, Stereo };
// The four sample-rate option buttons.
enum class RateOption { Hz8000, Hz11025, Hz22500, Hz44100 };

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

// The object names the window gives these controls.
const char* controlName(Label label);
const char* controlName(CheckBox box);
const char* controlName(RateOption option);

}  // namespace corvalen::player
