// A picture reduced to 256 colours for a GIF frame, through libimagequant: a palette chosen
// for the picture and Floyd-Steinberg dithering, so that smooth gradients (faint smoke over a
// dark background) come out as a fine grain instead of bands and blocks of one colour.
#ifndef GLINTKIT_RENDER_FRAME_PALETTE_H
#define GLINTKIT_RENDER_FRAME_PALETTE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace glintkit_render {

struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct PalettedFrame {
    std::array<PaletteColour, 256> palette;  ///< colours past `colours` are black
    int colours = 0;
    std::vector<std::uint8_t> indices;  ///< one palette index per pixel, rows from the top
};

/// Reduces picture to at most 256 colours. The same picture always gives the same frame.
/// \returns true; false with the reason in *error.
bool reduceToPalette(const Image& picture, PalettedFrame* frame, std::string* error);

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_FRAME_PALETTE_H
