#pragma once

#include <QIcon>
#include <QImage>

namespace corvalen::window {

// The program's own icon: 32 by 32 pixels, 16 colours.
QIcon corvalenIcon();

// The same icon drawn `size` pixels square, for the desktop's icon theme. Needs no running
// application. Whole multiples of 32 keep every pixel sharp; other sizes are drawn at the next
// sharp size of at least twice theirs and smoothed down from there.
QImage corvalenIconImage(int size);

}  // namespace corvalen::window
