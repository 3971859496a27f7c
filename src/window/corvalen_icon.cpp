#include "window/corvalen_icon.hpp"

#include <QPixmap>

namespace corvalen::window {

namespace {

// 32 by 32 pixels in the 16 colours of the classic palette: a note and its sound on the
// window's own blue.
const char* const kIconPixels[] = {"32 32 16 1",
                                   ". c #000000",
                                   "r c #800000",
                                   "g c #008000",
                                   "o c #808000",
                                   "n c #000080",
                                   "p c #800080",
                                   "t c #008080",
                                   "s c #C0C0C0",
                                   "d c #808080",
                                   "R c #FF0000",
                                   "G c #00FF00",
                                   "Y c #FFFF00",
                                   "B c #0000FF",
                                   "M c #FF00FF",
                                   "C c #00FFFF",
                                   "W c #FFFFFF",
                                   "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WWWWW.BBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WWWWW.BBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.WWW.BBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.WWW.BBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BWWW.BBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BWWW.BBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBWWW.BBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBWWW.BBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBWWW.BBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBYn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBBY",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBRBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBRBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBRBBRRn",
                                   "nBBBBBBBB......WW.BBBBBBBBRRBBRn",
                                   "nBBBBBB..WWWWW.WW.BBBBBBBBBRBBRn",
                                   "nBBBBB.WWWWWWWWWW.BBBBBBBBBRBBRn",
                                   "nBBBB..WWWWWWWWWW.BBBBBBBBBRBBRn",
                                   "nBBBB.WWWWWWWWWWW.BBBBBBBBRRBBRn",
                                   "nBBBB..WWWWWWWWW..BBBBBBBBRBBRRn",
                                   "nBBBBB.WWWWWWWWW.BBBBBBBBBBBBRBn",
                                   "nBBBBBB..WWWWW..BBBBBBBBBBBBRBBn",
                                   "nBBBBBBBB.....BBBBBBBBBBBBBBBBBY",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBYn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"};

}  // namespace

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
