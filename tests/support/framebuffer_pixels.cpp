/*
 * Reads the framebuffer into a row-by-row vector, which the other functions index and count
 * without further GL calls.
 */
#include "framebuffer_pixels.h"

#include <GL/gl.h>

#include <cstddef>

#include "egl_context.h"

namespace glintkit_test {

static_assert(kWidth == glintkit_support::kFrameWidth && kHeight == glintkit_support::kFrameHeight,
              "the read-back covers the framebuffer the context makes");

std::vector<Rgba> readFramebuffer() {
    std::vector<Rgba> frame(static_cast<std::size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

Rgba pixelAt(const std::vector<Rgba>& frame, int x, int y) {
    // Rows are 640 pixels long, so (3, 2) is element 2 * 640 + 3 = 1283.
    return frame[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

int countLit(const std::vector<Rgba>& frame) {
    int lit = 0;
    for (const Rgba& p : frame) {
        // Alpha counts too: opaque black is lit.
        if (p != Rgba{0, 0, 0, 0})
            ++lit;
    }
    return lit;
}

}  // namespace glintkit_test
