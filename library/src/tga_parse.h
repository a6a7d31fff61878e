// Decoding of uncompressed true-colour TGA images from bytes in memory, shared by loadTGA's
// file reader, the tests and the fuzz targets. Needs no GL context.
#ifndef GLINTKIT_TGA_PARSE_H
#define GLINTKIT_TGA_PARSE_H

#include <glintkit/glintkit.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Motewerk {
namespace detail {

// Bytes before the pixel data: the fixed twelve-byte prefix, then width, height, bits per
// pixel and the image descriptor.
constexpr std::size_t kTgaHeaderLength = 18;

enum class TgaStatus {
    kDecoded,          // imageData holds the converted pixels
    kUnreadable,       // "Could not read file."
    kUnsupportedSize,  // "Unsupported image size."
    kNoImageData,      // "Unable to allocate image data."
};

// Checks length header bytes. Writes width and height once the prefix matched, and bpp once
// they passed; on kDecoded *imageSize is the pixel byte count the header claims. 65535 x 65535
// x 4 fits in 64 bits, so the product never wraps.
TgaStatus readTgaHeader(const std::uint8_t* bytes, std::size_t length, TextureImage* texture,
                        std::uint64_t* imageSize);

// Allocates imageSize bytes into imageData, unless the source can deliver only available
// bytes or the allocation fails; then imageData is null and the result false. Nothing is
// reserved for a size the source cannot fill.
bool reserveImage(TextureImage* texture, std::uint64_t imageSize, std::uint64_t available);

// Frees imageData and sets it null.
void releaseImage(TextureImage* texture);

// Turns blue-green-red(-alpha) pixels into red-green-blue(-alpha) in place.
void swapRedAndBlue(std::uint8_t* pixels, std::uint64_t imageSize, std::uint32_t bytesPerPixel);

// The whole decode of a TGA file held in memory: header, size checks, allocation, copy and
// conversion. On kDecoded the caller owns imageData (free); otherwise imageData is written
// only on kNoImageData, and then null.
TgaStatus decodeTga(const std::uint8_t* bytes, std::size_t length, TextureImage* texture);

// The same decode from an open file positioned at the header. The size the header claims is
// compared with the bytes left in a file that can seek before anything is reserved. The file
// is left open.
TgaStatus readTgaFile(std::FILE* file, TextureImage* texture);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_TGA_PARSE_H
