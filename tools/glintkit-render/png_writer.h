// PNG output through libpng.
#ifndef GLINTKIT_RENDER_PNG_WRITER_H
#define GLINTKIT_RENDER_PNG_WRITER_H

#include <cstdio>
#include <string>

#include "image.h"

namespace glintkit_render {

/// Writes picture to file, which is open for writing, as an 8-bit RGB PNG. The file holds
/// nothing but the pixels (no time stamp), so the same picture always gives the same bytes.
/// \returns true; false with the reason in *error.
bool writePng(std::FILE* file, const Image& picture, std::string* error);

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_PNG_WRITER_H
