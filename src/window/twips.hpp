#pragma once

// The window's layout is drawn in twips, a twentieth of a printer's point. At 96 dots per inch
// that is 15 twips to a pixel; Qt's device-independent pixels are 96-dpi pixels, so high-dpi
// screens scale the layout as a whole.

#include <QRect>

namespace corvalen::window {

inline constexpr int kTwipsPerPixel = 15;

// A length in twips as device-independent pixels, rounded to the nearest.
constexpr int twipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// A rectangle given in twips as device-independent pixels.
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

}  // namespace corvalen::window
