// Decoding a TGA sprite held in memory into pixels, without GL, for the web page, where the
// file arrives over the network and the texture is made in a WebGL 2 context.
#ifndef GLINTKIT_PLAYGROUND_TGA_PIXELS_H
#define GLINTKIT_PLAYGROUND_TGA_PIXELS_H

#include <glintkit/glintkit.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Motewerk {
namespace playground {

// Accepts exactly the files loadTGA accepts (uncompressed true-colour, 24 or 32 bits, no
// identification field, no colour map, origin (0, 0)) and fills *image as loadTGA does: RGB(A)
// rows in file order, imageData from malloc (the caller frees it), texID untouched. On failure
// *image is unchanged and *why holds loadTGA's line for the same file.
bool decodeTga(const std::uint8_t* bytes, std::size_t length, TextureImage* image,
               std::string* why);

}  // namespace playground
}  // namespace Motewerk

#endif  // GLINTKIT_PLAYGROUND_TGA_PIXELS_H
