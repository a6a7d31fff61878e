// Reading the PNG files the tool writes, with libpng.
#ifndef GLINTKIT_TESTS_RENDER_PNG_FILE_H
#define GLINTKIT_TESTS_RENDER_PNG_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_test {

/// An 8-bit RGB picture, rows from the top down.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    /// The pixel at (x, y), counted from the top left, as 0xRRGGBB.
    std::uint32_t at(int x, int y) const;
    /// The w x h part with its top left corner at (x, y).
    RgbPicture crop(int x, int y, int w, int h) const;
    /// Pixels that differ from colour (0xRRGGBB).
    int countOtherThan(std::uint32_t colour) const;
};

/// Reads path. \returns false with libpng's message in *error.
bool readPng(const std::string& path, RgbPicture* picture, std::string* error);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_RENDER_PNG_FILE_H
