// A picture in memory: 8-bit RGB, rows from the top down, tightly packed, and when asked for the
// framebuffer's alpha beside it.
#ifndef GLINTKIT_RENDER_IMAGE_H
#define GLINTKIT_RENDER_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glintkit_render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;    ///< width * height * 3 bytes
    std::vector<std::uint8_t> alpha;  ///< width * height bytes, or empty when not read

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3) {}

    std::uint8_t* row(int y) { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* row(int y) const {
        return rgb.data() + static_cast<std::size_t>(y) * width * 3;
    }
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_IMAGE_H
