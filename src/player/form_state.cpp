#include "player/form_state.hpp"

namespace corvalen::player {

const char* controlName(Label label) {
    switch (label) {
        case Label::EightBit:
            return "lbl8bit";
        case Label::Buffer:
            return "lblBuffer";
        case Label::Adsr:
            return "lblADSR";
        case Label::Stereo:
            return "lblStereo";
        case Label::Frequency:
            return "lblFreq";
        case Label::Command:
            return "Label3";
    }
    return "";
}

const char* controlName(CheckBox box) {
    switch (box) {
        case CheckBox::EightBit:
            return "chk8bit";
        case CheckBox::Buffer:
            return "chkBuffer";
        case CheckBox::Adsr:
            return "chkASDR";
        case CheckBox::Stereo:
            return "chkStereo";
    }
    return "";
}

const char* controlName(RateOption option) {
    switch (option) {
        case RateOption::Hz8000:
            return "opt8000";
        case RateOption::Hz11025:
            return "opt11025";
        case RateOption::Hz22500:
            return "opt22500";
        case RateOption::Hz44100:
            return "opt44100";
    }
    return "";
}

}  // namespace corvalen::player
