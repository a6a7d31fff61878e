/*
 * Decodes PNG files with libpng into packed RGB bytes, and reads, crops and compares the pixels.
 * The pixel methods share one row-major layout of three bytes a pixel, without padding between
 * rows. They do not check coordinates, so callers keep these inside the picture.
 */
#include "png_file.h"

#include <png.h>

namespace glintkit_test {

std::uint32_t RgbPicture::at(int x, int y) const {
    // In a picture 640 wide, (2, 1) is pixel 642 and starts at byte 1926.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

RgbPicture RgbPicture::crop(int x, int y, int w, int h) const {
    RgbPicture part;
    part.width = w;
    part.height = h;
    for (int row = y; row < y + h; ++row) {
        const auto begin = rgb.begin() + (static_cast<std::ptrdiff_t>(row) * width + x) * 3;
        part.rgb.insert(part.rgb.end(), begin, begin + static_cast<std::ptrdiff_t>(w) * 3);
    }
    return part;
}

int RgbPicture::countOtherThan(std::uint32_t colour) const {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += at(x, y) != colour ? 1 : 0;
    return count;
}

bool readPng(const std::string& path, RgbPicture* picture, std::string* error) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        *error = png.message;
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        *error = png.message;
        png_image_free(&png);
        return false;
    }
    picture->width = static_cast<int>(png.width);
    picture->height = static_cast<int>(png.height);
    picture->rgb = std::move(pixels);
    return true;
}

}  // namespace glintkit_test
