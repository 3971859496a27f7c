#pragma once

// The window's layout is drawn in twips (see form_layout.hpp). Qt's device-independent pixels
// are 96-dpi pixels, so the layout is placed at 96 dpi and high-dpi screens scale it as a whole.

#include <QRect>
#include <algorithm>

#include "window/form_layout.hpp"

namespace corvalen::window {

// A box given in twips as device-independent pixels.
inline QRect twipsRect(const TwipsBox& box) {
    return QRect(twipsToPixels(box.left), twipsToPixels(box.top), twipsToPixels(box.width),
                 twipsToPixels(box.height));
}

// Where a window with the client area `wanted` goes on a screen whose free area is
// `available`: where the layout puts it when it lies inside that area with `frameRoom` pixels
// around it for the frame, else in the middle of the area (a screen scaled up leaves less
// room), and never above or left of it.
inline QRect placedOnScreen(QRect wanted, const QRect& available, int frameRoom) {
    if (available.adjusted(frameRoom, frameRoom, -frameRoom, -frameRoom).contains(wanted))
        return wanted;
    wanted.moveCenter(available.center());
    wanted.moveLeft(std::max(wanted.left(), available.left() + frameRoom));
    wanted.moveTop(std::max(wanted.top(), available.top() + frameRoom));
    return wanted;
}

}  // namespace corvalen::window
