// Reading a picture back from the GL: glReadPixels gives the rows from the bottom up, pictures
// hold them from the top down.
#ifndef GLINTKIT_SUPPORT_READ_BACK_H
#define GLINTKIT_SUPPORT_READ_BACK_H

#include <cstdint>
#include <vector>

namespace glintkit_support {

/// The width x height pixels at the origin of the framebuffer bound for reading, rows from the
/// top down: three bytes of RGB each into *rgb and, when alpha is not null, one byte of alpha
/// each into *alpha (both resized to fit). Leaves GL_PACK_ALIGNMENT at 1. Needs a current
/// context.
void readPixelsTopDown(int width, int height, std::vector<std::uint8_t>* rgb,
                       std::vector<std::uint8_t>* alpha = nullptr);

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_READ_BACK_H
