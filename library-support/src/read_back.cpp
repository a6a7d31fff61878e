/*
 * Reads pixels from the current GL read buffer into packed RGB, and optionally a separate alpha
 * plane, reversing OpenGL's bottom-up row order.
 */
#include "glintkit_support/read_back.h"

#include <GL/gl.h>

#include <cstring>

namespace glintkit_support {

void readPixelsTopDown(int width, int height, std::vector<std::uint8_t>* rgb,
                       std::vector<std::uint8_t>* alpha) {
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    const std::size_t pixels = rowPixels * static_cast<std::size_t>(height);
    const std::size_t channels = alpha != nullptr ? 4 : 3;
    std::vector<std::uint8_t> bottomUp(pixels * channels);
    // Rows must be packed: at width 3 an RGB row is 9 bytes, but GL's default alignment of 4 would
    // start rows 12 apart and overrun bottomUp. The setting stays at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, alpha != nullptr ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    rgb->resize(pixels * 3);
    if (alpha != nullptr)
        alpha->resize(pixels);
    for (int y = 0; y < height; ++y) {
        // At height 4, output row 0 comes from GL row 3.
        const std::uint8_t* from =
            bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * rowPixels * channels;
        std::uint8_t* to = rgb->data() + static_cast<std::size_t>(y) * rowPixels * 3;
        if (alpha == nullptr) {
            std::memcpy(to, from, rowPixels * 3);
            continue;
        }
        std::uint8_t* toAlpha = alpha->data() + static_cast<std::size_t>(y) * rowPixels;
        for (std::size_t x = 0; x < rowPixels; ++x) {
            std::memcpy(to + 3 * x, from + 4 * x, 3);
            toAlpha[x] = from[4 * x + 3];
        }
    }
}

}  // namespace glintkit_support
