// Draws the program's icon at one size into a PNG file for the desktop's icon theme, from the
// same drawing the window uses, so the installed icons never drift from it.
//
//     corvalen_render_icon SIZE FILE.png

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "window/qt/corvalen_icon.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || size < 1 || size > 1024) {
        std::fprintf(stderr, "Cannot draw the icon at \"%s\": the size must be 1 to 1024 pixels\n",
                     argv[1]);
        return 2;
    }
    const QImage icon = corvalen::window::corvalenIconImage(static_cast<int>(size));
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "Cannot write the icon \"%s\": the PNG file could not be saved\n",
                     argv[2]);
        return 1;
    }
    return 0;
}
