/*
 * Turns an array of XPM strings into 32-bit pixels in one pass: the header string, then the colour
 * strings, then the rows. The header's counts decide which strings are read as what. No array
 * length is passed in, so the caller's array must really hold 1 + colours + height strings.
 */
#include "window/xpm_image.hpp"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace corvalen::window {

PixelImage decodeXpm(const char* const* xpm) {
    PixelImage image;
    int colours = 0;
    int charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &image.width, &image.height, &colours, &charsPerPixel) !=
            4 ||
        charsPerPixel != 1 || image.width <= 0 || image.height <= 0 || colours <= 0)
        throw std::invalid_argument("picture: only one character per pixel is drawn here");
    std::array<std::uint32_t, 256> colourOf{};
    // Kept apart from the colours because 0 is both the unset value and a valid transparent pixel.
    std::array<bool, 256> known{};
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line(xpm[i]);
        const auto key = static_cast<unsigned char>(line.at(0));
        // "a c #102030" gives "#102030". Being the line's tail, the value still ends in the
        // terminator sscanf needs.
        const std::string_view value = line.substr(line.rfind(' ') + 1);
        unsigned rgb = 0;
        if (value == "None") {
            colourOf[key] = 0;
        } else if (value.size() == 7 && std::sscanf(value.data(), "#%6x", &rgb) == 1) {
            // Opaque alpha goes on top: #102030 becomes 0xFF102030.
            colourOf[key] = 0xFF000000u | rgb;
        } else {
            throw std::invalid_argument("picture: a colour is neither #RRGGBB nor None");
        }
        known[key] = true;
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::string_view row(xpm[1 + colours + y]);
        if (row.size() != static_cast<std::size_t>(image.width))
            throw std::invalid_argument("picture: a row is not as wide as the picture");
        for (const char pixel : row) {
            const auto key = static_cast<unsigned char>(pixel);
            if (!known[key]) throw std::invalid_argument("picture: a pixel has no colour");
            image.pixels.push_back(colourOf[key]);
        }
    }
    return image;
}

}  // namespace corvalen::window
