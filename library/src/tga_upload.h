// Creation of the GL texture for a decoded TGA image.
#ifndef GLINTKIT_TGA_UPLOAD_H
#define GLINTKIT_TGA_UPLOAD_H

#include <glintkit/glintkit.h>

namespace Motewerk {
namespace detail {

// Creates a texture from imageData (width x height, bpp 24 or 32, rows tightly packed) with
// linear filters and leaves it bound to GL_TEXTURE_2D in texID. The caller's pixel-store state
// is put back. When the GL gives no texture name (no current context) or refuses the texture,
// the result is false, texID is not written, the caller's binding is kept (a refused texture
// is deleted) and imageData is left to the caller.
bool uploadTexture(TextureImage* texture);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_TGA_UPLOAD_H
