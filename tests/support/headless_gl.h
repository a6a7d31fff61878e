// A real OpenGL context for tests: Mesa's software renderer through surfaceless EGL, drawing
// into a 640 x 480 RGBA8 framebuffer object, with the demonstration's GL state.
#ifndef GLINTKIT_TESTS_HEADLESS_GL_H
#define GLINTKIT_TESTS_HEADLESS_GL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_test {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One RGBA8 pixel as read back from the framebuffer.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// Makes the process's one context current on first use. Returns an empty string on success,
// otherwise what failed; a context that cannot be made is a test failure, never a skip.
std::string ensureContext();

// Puts the GL state the demonstration sets up back: black clear colour, full viewport,
// glOrtho(0, 640, 0, 480, 0, 5), identity model-view current, blending with
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and GL_TEXTURE_2D on, texture 0 bound, unpack alignment 4,
// errors cleared; then clears the framebuffer.
void resetDemoState();

// The whole framebuffer, bottom row first, as glReadPixels gives it.
std::vector<Rgba> readFramebuffer();

// The pixel at (x, y), counted from the bottom left.
Rgba pixelAt(const std::vector<Rgba>& frame, int x, int y);

// Number of pixels that are not black with zero alpha.
int countLit(const std::vector<Rgba>& frame);

// A test fixture whose every test starts in a current context with the demonstration's state.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_HEADLESS_GL_H
