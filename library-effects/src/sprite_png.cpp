/*
 * Turns the bytes of a PNG into a GL texture: decodes them, flips the rows in place, uploads them
 * and reports the GL's verdict. Decoding comes before the first GL call, so a bad picture leaves
 * the GL untouched. After that the caller's binding and unpacking state are saved, changed for the
 * upload and put back before success or failure is decided.
 */
#include "sprite_png.h"

#include <GL/gl.h>

#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "png_pixels.h"

namespace Motewerk {
namespace detail {

bool loadPngTexture(const std::string& bytes, unsigned int* texture, std::string* why) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
    if (!decodePng(bytes, kMaxPngSpritePixels, &width, &height, &rgba, why))
        return false;
    // The top row first, as PNG has it, to the bottom row first, as a texture's rows run.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    // Rows are swapped in pairs from the outside in, through one spare row. With a height of 5,
    // rows 0 and 4 change places, then 1 and 3, and row 2 stays.
    for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    while (glGetError() != GL_NO_ERROR) {
        // Errors raised before this call are not the loader's.
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        *why = "no texture name (no current GL context?)";
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows as they lie in memory, whatever unpacking the caller has set.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // This name hides the texture's name inside the loop only; the upload needs none of these four
    // settings.
    for (const GLenum name :
         {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SWAP_BYTES})
        glPixelStorei(name, 0);
    // With an alignment of 8 left by the caller, a row 3 pixels wide (12 bytes) would be read as
    // 16 bytes long, and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glPopClientAttrib();
    const bool uploaded = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    if (!uploaded) {
        // The texture is this function's own until *texture receives it, so a failed upload must
        // delete it here.
        glDeleteTextures(1, &name);
        *why = "the GL did not take the " + std::to_string(width) + " x " + std::to_string(height) +
               " picture";
        return false;
    }
    *texture = name;
    return true;
}

}  // namespace detail
}  // namespace Motewerk
