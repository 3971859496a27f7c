#pragma once

// The window's layout is drawn in twips (see form_layout.hpp). Qt's device-independent pixels
// are 96-dpi pixels, so the layout is placed at 96 dpi and high-dpi screens scale it as a whole.

#include <QRect>

#include "window/form_layout.hpp"

namespace corvalen::window {

// A box given in twips as device-independent pixels.
inline QRect twipsRect(const TwipsBox& box) {
    return QRect(twipsToPixels(box.left), twipsToPixels(box.top), twipsToPixels(box.width),
                 twipsToPixels(box.height));
}

}  // namespace corvalen::window
