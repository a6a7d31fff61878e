/*
 * Gives every test built on the fixture the same GL context and a clean start. SetUp makes the
 * context on first use, then puts the state back and clears; afterwards a test reads the frame
 * once into a vector, which pixelAt and countLit examine without calling GL.
 */
#include "headless_gl.h"

#include "egl_context.h"

#include <GL/gl.h>

namespace glintkit_test {

static_assert(kWidth == glintkit_support::kFrameWidth && kHeight == glintkit_support::kFrameHeight,
              "the fixture reads back the framebuffer the context makes");

std::string ensureContext() {
    // Initialised once, so later calls return the first outcome, and a context that failed is not
    // tried again.
    static const std::string error = glintkit_support::makeHeadlessContext();
    return error;
}

void resetDemoState() {
    glintkit_support::applyDemoState();
}

std::vector<Rgba> readFramebuffer() {
    std::vector<Rgba> frame(static_cast<size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

Rgba pixelAt(const std::vector<Rgba>& frame, int x, int y) {
    // Row y starts at y * 640: pixel (3, 2) is element 1283. Both coordinates must lie inside the
    // frame.
    return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

int countLit(const std::vector<Rgba>& frame) {
    int lit = 0;
    for (const Rgba& p : frame) {
        if (p != Rgba{0, 0, 0, 0})
            ++lit;
    }
    return lit;
}

void GlTest::SetUp() {
    const std::string error = ensureContext();
    // A fatal failure leaves SetUp here, so no GL state is touched without a context.
    ASSERT_EQ(error, "") << "cannot make the headless OpenGL context";
    resetDemoState();
}

}  // namespace glintkit_test
