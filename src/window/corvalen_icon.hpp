#pragma once

#include <QIcon>

namespace corvalen::window {

// The program's own icon: 32 by 32 pixels, 16 colours.
QIcon corvalenIcon();

}  // namespace corvalen::window
