// Loading a PNG sprite into a texture, decoded through libpng (native builds only: the web
// build's toolchain has no libpng, and its page decodes PNG itself).
#ifndef GLINTKIT_EFFECTS_SPRITE_PNG_H
#define GLINTKIT_EFFECTS_SPRITE_PNG_H

#include <string>

namespace Motewerk {
namespace detail {

// Decodes the bytes of a PNG file (of at most kMaxPngSpritePixels pixels) and uploads them as
// an RGBA texture with the filters loadTGA gives its textures, the picture's bottom row
// first (as a TGA of origin 0 lies), so that sprites and sheets stand as in the picture.
// Needs a current GL context; restores the caller's GL_TEXTURE_2D binding and unpacking.
// \returns true with the name in *texture; false with the reason in *why.
bool loadPngTexture(const std::string& bytes, unsigned int* texture, std::string* why);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_SPRITE_PNG_H
