#pragma once

// Reads the XPM text the window's pictures are drawn in, for a face whose toolkit does not.

#include <cstdint>
#include <vector>

namespace corvalen::window {

struct PixelImage {
    int width = 0;
    int height = 0;
    // Row by row from the top, each pixel 0xAARRGGBB; "None" is fully transparent.
    std::vector<std::uint32_t> pixels;
};

// Decodes XPM text of one character per pixel and "#RRGGBB" or "None" colours, the form the
// window's pictures use. Throws std::invalid_argument on any other.
PixelImage decodeXpm(const char* const* xpm);

}  // namespace corvalen::window
