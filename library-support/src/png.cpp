/*
 * Encodes packed 8-bit RGB pixels as PNG through libpng's simplified API, into a string or an open
 * stdio stream. Both entry points first check and describe the picture, then let libpng write it;
 * a failure returns false with its reason in *error.
 */
#include "glintkit_support/png.h"

#include <png.h>

namespace glintkit_support {
namespace {

// The one description of the pictures written: false when the pixels do not fill the size.
bool describe(const std::vector<std::uint8_t>& rgb, int width, int height, png_image* image,
              std::string* error) {
    // Three bytes per pixel, so 4 by 2 needs exactly 24; widening before multiplying keeps the
    // product out of int overflow.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        *error = "the picture's size does not match its pixels";
        return false;
    }
    *image = {};
    image->version = PNG_IMAGE_VERSION;
    image->width = static_cast<png_uint_32>(width);
    image->height = static_cast<png_uint_32>(height);
    image->format = PNG_FORMAT_RGB;
    return true;
}

bool failed(png_image* image, std::string* error) {
    *error = image->message;
    png_image_free(image);
    return false;
}

}  // namespace

bool encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* png,
               std::string* error) {
    png_image image;
    if (!describe(rgb, width, height, &image, error))
        return false;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the bytes needed in size; the second call then fills a
    // buffer of that length.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0)
        return failed(&image, error);
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0)
        return failed(&image, error);
    // The second call sets size to the bytes written; *png changes only on success.
    bytes.resize(size);
    *png = std::move(bytes);
    return true;
}

bool writePng(std::FILE* file, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string* error) {
    png_image image;
    if (!describe(rgb, width, height, &image, error))
        return false;
    if (png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) == 0)
        return failed(&image, error);
    return true;
}

}  // namespace glintkit_support
