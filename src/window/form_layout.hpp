#pragma once

// Where Form1 and each of its controls sit, in twips (a twentieth of a printer's point), as
// both faces of the window read it. The rows are in the window's focus order, which is not
// the order on screen: the controls were placed in this order when the window was drawn, and
// keyboard users of the program know it.

#include <array>
#include <cstddef>
#include <string_view>

namespace corvalen::window {

// Where a control sits and how big it is, in twips.
struct TwipsBox {
    int left;
    int top;
    int width;
    int height;
};

enum class ControlKind {
    Button,
    FileList,
    CheckBox,
    RateOption,
    RedStrip,
    DirectoryList,
    DriveList
};

struct ControlPlace {
    const char* name;
    ControlKind kind;
    const char* caption;  // "&" marks the access key; "" for controls without one
    TwipsBox box;
};

// The window's client area, placed on the screen.
inline constexpr TwipsBox kFormClient{2325, 2415, 7335, 2535};

inline constexpr int kTwipsPerInch = 1440;
// Screens of the classic kind: 96 dots to the inch, so 15 twips to a pixel.
inline constexpr int kStandardDpi = 96;

inline constexpr std::array<ControlPlace, 15> kFormControls{{
    {"Command1", ControlKind::Button, "&Play", {3600, 120, 975, 615}},
    {"File1", ControlKind::FileList, "", {2160, 120, 1335, 2205}},
    {"chk8bit", ControlKind::CheckBox, "8-Bit Sound", {3720, 840, 2415, 375}},
    {"chkBuffer", ControlKind::CheckBox, "Sound Buffering", {3720, 1200, 2415, 375}},
    {"opt8000", ControlKind::RateOption, "8000hz", {6120, 840, 1095, 375}},
    {"opt11025", ControlKind::RateOption, "11025hz", {6120, 1200, 1095, 375}},
    {"opt22500", ControlKind::RateOption, "22500hz", {6120, 1560, 1095, 375}},
    {"opt44100", ControlKind::RateOption, "44100hz", {6120, 1920, 1095, 375}},
    {"chkASDR", ControlKind::CheckBox, "Disable ADSR/GAIN Effects", {3720, 1560, 2415, 375}},
    {"chkStereo", ControlKind::CheckBox, "Stereo Sound", {3720, 1920, 2415, 375}},
    // The red strip down the left edge of the check boxes; it never takes the focus.
    {"Label1", ControlKind::RedStrip, "", {3600, 840, 135, 1455}},
    {"Command3", ControlKind::Button, "E&xit", {5880, 120, 1215, 615}},
    {"Dir1", ControlKind::DirectoryList, "", {120, 480, 1935, 1830}},
    {"Drive1", ControlKind::DriveList, "", {120, 120, 1935, 315}},
    {"Command2", ControlKind::Button, "&Stop", {4680, 120, 1095, 615}},
}};

// A length in twips as pixels at `dpi` dots per inch, rounded to the nearest.
constexpr int twipsToPixels(int twips, int dpi = kStandardDpi) {
    return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

// The row of the control named `name`; a name not in the table is a fault of the program.
constexpr const ControlPlace& controlPlace(std::string_view name) {
    for (const ControlPlace& place : kFormControls) {
        if (name == place.name) return place;
    }
    throw "no control of that name in the layout";
}

constexpr std::size_t controlIndex(std::string_view name) {
    return static_cast<std::size_t>(&controlPlace(name) - kFormControls.data());
}

// The colours the window paints, as red, green and blue.
struct Colour {
    int red;
    int green;
    int blue;
};
inline constexpr Colour kFormBlueColour{0, 0, 255};
inline constexpr Colour kOptionRedColour{255, 0, 0};

// Which controls the keyboard's focus visits, in the table's order: all but the red strip.
constexpr bool takesFocus(ControlKind kind) { return kind != ControlKind::RedStrip; }

// The size of the window's font, in tenths of a point: the largest from `largestTenths` (the
// system's usual size for controls) down to 6 points, by half points, at which `fits` says
// every caption fits its control; 6 points when none does. Fonts differ between systems, so
// each face measures.
template <typename Fits>
int captionFontTenths(int largestTenths, const Fits& fits) {
    constexpr int kSmallestTenths = 60;
    constexpr int kStepTenths = 5;
    int tenths = largestTenths;
    while (tenths - kStepTenths >= kSmallestTenths && !fits(tenths)) tenths -= kStepTenths;
    return tenths;
}

// Which controls stand on the red: the option controls and the strip beside them.
constexpr bool onRed(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RateOption ||
           kind == ControlKind::RedStrip;
}

}  // namespace corvalen::window
