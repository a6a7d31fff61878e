// Reading back what was drawn into the headless context's 640 x 480 framebuffer.
#ifndef GLINTKIT_TESTS_FRAMEBUFFER_PIXELS_H
#define GLINTKIT_TESTS_FRAMEBUFFER_PIXELS_H

#include <cstdint>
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

// The whole framebuffer of the current context, bottom row first, as glReadPixels gives it.
std::vector<Rgba> readFramebuffer();

// The pixel at (x, y), counted from the bottom left.
Rgba pixelAt(const std::vector<Rgba>& frame, int x, int y);

// Number of pixels that are not black with zero alpha.
int countLit(const std::vector<Rgba>& frame);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_FRAMEBUFFER_PIXELS_H
