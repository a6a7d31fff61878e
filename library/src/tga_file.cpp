// Reading a TGA file from an open stream into a TextureImage, without GL.
#include <cstdint>
#include <limits>

#include "tga_parse.h"

namespace Motewerk {
namespace detail {
namespace {

constexpr std::uint64_t kUnknownLength = std::numeric_limits<std::uint64_t>::max();

// Bytes between the read position and the end of the file, or kUnknownLength for a stream
// that cannot seek. The read position is left where it was.
std::uint64_t bytesLeft(std::FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return kUnknownLength;
    const long end = std::ftell(file);
    if (std::fseek(file, position, SEEK_SET) != 0 || end < position)
        return kUnknownLength;
    return static_cast<std::uint64_t>(end - position);
}

}  // namespace

TgaStatus readTgaFile(std::FILE* file, TextureImage* texture) {
    std::uint8_t header[kTgaHeaderLength];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::uint64_t imageSize = 0;
    const TgaStatus status = readTgaHeader(header, got, texture, &imageSize);
    if (status != TgaStatus::kDecoded)
        return status;
    if (!reserveImage(texture, imageSize, bytesLeft(file))) {
        return TgaStatus::kNoImageData;
    }
    if (std::fread(texture->imageData, 1, static_cast<std::size_t>(imageSize), file) != imageSize) {
        releaseImage(texture);
        return TgaStatus::kNoImageData;
    }
    swapRedAndBlue(texture->imageData, imageSize, texture->bpp / 8);
    return TgaStatus::kDecoded;
}

}  // namespace detail
}  // namespace Motewerk
