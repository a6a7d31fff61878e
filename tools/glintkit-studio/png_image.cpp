#include "png_image.h"

#include <png.h>

#include <csetjmp>

namespace glintkit_studio {

namespace {

struct Sink {
    std::string* bytes;
    std::string* error;
};

void append(png_structp png, png_bytep data, png_size_t length) {
    Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes->append(reinterpret_cast<const char*>(data), length);
}

void flush(png_structp) {}

void fail(png_structp png, png_const_charp message) {
    Sink* sink = static_cast<Sink*>(png_get_error_ptr(png));
    *sink->error = message;
    png_longjmp(png, 1);
}

void warn(png_structp, png_const_charp) {}

}  // namespace

bool encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* png,
               std::string* error) {
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        *error = "the picture's size does not match its pixels";
        return false;
    }
    std::string bytes;
    Sink sink = {&bytes, error};
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, fail, warn);
    if (writer == nullptr) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        *error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    if (setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &sink, append, flush);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_set_rows(writer, info, rows.data());
    png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&writer, &info);
    *png = std::move(bytes);
    return true;
}

}  // namespace glintkit_studio
