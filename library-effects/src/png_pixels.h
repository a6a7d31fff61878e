// Decoding PNG bytes into RGBA pixels, through libpng.
#ifndef GLINTKIT_EFFECTS_PNG_PIXELS_H
#define GLINTKIT_EFFECTS_PNG_PIXELS_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// Whether the bytes begin with the PNG signature (also in a build without libpng, so that it
// can say why it reads no PNG).
inline bool isPng(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

// Decodes PNG bytes into 8-bit RGBA, the top row first, for an image of at most maxPixels.
// \returns false with *why for damaged data or a larger image.
bool decodePng(const std::string& bytes, std::int64_t maxPixels, std::int32_t* width,
               std::int32_t* height, std::vector<std::uint8_t>* rgba, std::string* why);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_PNG_PIXELS_H
