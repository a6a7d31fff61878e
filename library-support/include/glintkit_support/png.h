// PNG encoding of an RGB picture through libpng's simplified writer with its default settings:
// 8-bit sRGB RGB, nothing but the pixels (no time stamp), so the same pixels always give the
// same bytes, whether they go to a file or to memory.
#ifndef GLINTKIT_SUPPORT_PNG_H
#define GLINTKIT_SUPPORT_PNG_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace glintkit_support {

/// rgb holds width * height pixels of three bytes, row by row from the top. \returns true and
/// the file's bytes in *png; false with libpng's message (or a size mismatch) in *error.
bool encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* png,
               std::string* error);

/// The same PNG written to file, open for writing. \returns true; false with the reason in
/// *error.
bool writePng(std::FILE* file, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string* error);

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_PNG_H
