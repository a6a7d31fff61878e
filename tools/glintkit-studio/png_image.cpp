/*
 * Turns a picture held in memory into the bytes of a PNG by running libpng's writer twice, first
 * to learn the size and then to fill a buffer of that size.
 */
#include "png_image.h"

#include <png.h>

namespace glintkit_studio {

bool encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* png,
               std::string* error) {
    // The writer gets a bare pointer and cannot tell where the pixels end, so the length must
    // match: a 2 x 2 picture needs exactly 12 bytes.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        *error = "the picture's size does not match its pixels";
        return false;
    }
    // libpng's simplified writer, with its default settings and 8-bit sRGB RGB, as
    // glintkit-render writes its pictures.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    // The writer put the final length into size; *png changes only after both passes succeeded.
    bytes.resize(size);
    *png = std::move(bytes);
    return true;
}

}  // namespace glintkit_studio
