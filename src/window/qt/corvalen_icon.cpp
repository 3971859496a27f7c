#include "window/qt/corvalen_icon.hpp"

#include <QPixmap>

#include "window/icon_pixels.hpp"

namespace corvalen::window {

QIcon corvalenIcon() { return QIcon(QPixmap(kIconPixels)); }

QImage corvalenIconImage(int size) {
    constexpr int kDrawnSize = 32;
    const QImage drawn = QImage(kIconPixels).convertToFormat(QImage::Format_ARGB32);
    if (size % kDrawnSize == 0) return drawn.scaled(size, size, Qt::KeepAspectRatio);
    const int sharpSize = (2 * size + kDrawnSize - 1) / kDrawnSize * kDrawnSize;
    return drawn.scaled(sharpSize, sharpSize, Qt::KeepAspectRatio)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace corvalen::window
