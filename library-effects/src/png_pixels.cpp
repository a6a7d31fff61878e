/*
 * Decodes a PNG held in memory with libpng's simplified API, in two steps. Beginning the read
 * gives only the size, which is checked against the limit before a pixel buffer is allocated;
 * finishing it fills the buffer. The size and pixels are handed over at the end, so a failed call
 * changes only *why.
 */
#include "png_pixels.h"

#include <png.h>

#include <cstring>

namespace Motewerk {
namespace detail {

bool decodePng(const std::string& bytes, std::int64_t maxPixels, std::int32_t* width,
               std::int32_t* height, std::vector<std::uint8_t>* rgba, std::string* why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *why = std::string("the PNG image cannot be read: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Widened to 64 bits first: 65536 x 65536 multiplied in 32 bits would wrap to 0 and pass the
    // limit.
    const std::int64_t pixels = std::int64_t{image.width} * image.height;
    if (pixels > maxPixels) {
        *why = "the PNG image is " + std::to_string(image.width) + " x " +
               std::to_string(image.height) + " pixels, more than " + std::to_string(maxPixels);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, the top one first.
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        *why = std::string("the PNG image cannot be read: ") + image.message;
        png_image_free(&image);
        return false;
    }
    *width = static_cast<std::int32_t>(image.width);
    *height = static_cast<std::int32_t>(image.height);
    *rgba = std::move(out);
    return true;
}

}  // namespace detail
}  // namespace Motewerk
