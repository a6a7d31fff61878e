/*
 * Writes through libpng's simplified interface, which returns zero on failure and leaves the
 * reason in the image structure.
 */
#include "png_writer.h"

#include <png.h>

namespace glintkit_render {

bool writePng(std::FILE* file, const Image& picture, std::string* error) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed without padding.
    if (png_image_write_to_stdio(&png, file, 0, picture.rgb.data(), 0, nullptr) == 0) {
        *error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace glintkit_render
