// Screenshots of an X display, read back as pixels.
#ifndef GLINTKIT_TESTS_PPM_SCREENSHOT_H
#define GLINTKIT_TESTS_PPM_SCREENSHOT_H

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_test {

struct Rgb {
    std::uint8_t r, g, b;
    bool isBlack() const { return r == 0 && g == 0 && b == 0; }
};

// Pixels row by row from the top left, as the screen shows them.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Parses a binary portable pixmap (P6, maxval 255). Returns false for anything else.
bool parsePpm(const std::string& bytes, Screenshot* shot);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_PPM_SCREENSHOT_H
