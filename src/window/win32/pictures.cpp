/*
 * Turns an XPM picture into an icon by scaling its pixels straight into the memory of a 32-bit
 * colour bitmap, which is then paired with a mask.
 */
#include "pictures.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

#include "window/xpm_image.hpp"

namespace corvalen::window::win32 {

HICON makeIcon(const char* const* xpm, int size) {
    const PixelImage image = decodeXpm(xpm);
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size;  // rows from the top, as the picture is written
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // On failure `bits` has no memory behind it, so the loop below must not run.
    if (colour == nullptr) return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division picks the source pixel: from a picture 32 wide, x = 5 reads column
            // 10 at size 16 and column 2 at size 64.
            const int from = (y * image.height / size) * image.width + x * image.width / size;
            pixels[y * size + x] = image.pixels[static_cast<std::size_t>(from)];
        }
    }
    // The colour bitmap's alpha decides what shows; the mask only has to be there.
    const std::vector<std::uint8_t> noMask(static_cast<std::size_t>((size + 15) / 16 * 2) * size,
                                           0);
    // CreateBitmap expects rows padded to 16 bits: size 20 takes 35 / 16 * 2 = 4 bytes a row.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, noMask.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // The icon holds its own copies, so both bitmaps go, even when `icon` is null.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

}  // namespace corvalen::window::win32
