// Decoding TIFF bytes into RGBA pixels, through libtiff.
#ifndef GLINTKIT_EFFECTS_TIFF_PIXELS_H
#define GLINTKIT_EFFECTS_TIFF_PIXELS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// The most bytes libtiff may take in one allocation while decoding (a strip or a tile, a tag's
// values): whatever sizes a file claims, reading it asks for no more at a time.
constexpr std::size_t kMaxTiffAllocation = std::size_t{32} << 20;

// Whether the bytes begin with a TIFF header (little- or big-endian; classic or BigTIFF).
bool isTiff(const std::string& bytes);

// Decodes the first image of TIFF bytes into 8-bit RGBA, the top row first, for an image of
// at most maxPixels (checked before the pixels are allocated). libtiff's messages go into
// *why, never to standard error. \returns false with *why for damaged data or a larger image.
bool decodeTiff(const std::string& bytes, std::int64_t maxPixels, std::int32_t* width,
                std::int32_t* height, std::vector<std::uint8_t>* rgba, std::string* why);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_TIFF_PIXELS_H
