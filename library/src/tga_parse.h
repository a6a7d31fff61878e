// Decoding uncompressed true-colour TGA images from a stream, without GL. decodeTGA and
// decodeTGAStream (and through them loadTGA) read with readTgaFile; the fuzz targets drive the
// same function through in-memory streams and pipes.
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

// Turns blue-green-red(-alpha) pixels into red-green-blue(-alpha) in place.
void swapRedAndBlue(std::uint8_t* pixels, std::uint64_t imageSize, std::uint32_t bytesPerPixel);

// Frees imageData and sets it null.
void releaseImage(TextureImage* texture);

// Decodes the image from an open stream positioned at the header: header, size checks, pixels,
// conversion. A stream that can seek and holds fewer pixel bytes than the header claims is
// refused before anything is reserved; on any stream the pixel buffer grows with the bytes
// that arrive and is never larger than twice what came (or one first piece of 64 KiB). On
// kDecoded the caller owns imageData (free); imageData is written only on kDecoded and on
// kNoImageData, then null. The stream is left open.
TgaStatus readTgaFile(std::FILE* file, TextureImage* texture);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_TGA_PARSE_H
