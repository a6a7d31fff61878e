// PNG encoding of an RGB picture through libpng's simplified writer with its default settings:
// the same pixels always give the same bytes, and the same bytes glintkit-render writes.
#ifndef GLINTKIT_STUDIO_PNG_IMAGE_H
#define GLINTKIT_STUDIO_PNG_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_studio {

// rgb holds width * height pixels of three bytes, row by row from the top.
// \returns true and the file's bytes in *png; false with libpng's message in *error.
bool encodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* png,
               std::string* error);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PNG_IMAGE_H
