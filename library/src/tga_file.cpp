// Reading a TGA image from an open stream into a TextureImage, without GL.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "tga_parse.h"

namespace Motewerk {
namespace detail {
namespace {

constexpr std::uint64_t kUnknownLength = std::numeric_limits<std::uint64_t>::max();

// The pixel buffer starts at this size (or the image size, if smaller) and doubles as it fills.
constexpr std::size_t kFirstPiece = std::size_t{64} * 1024;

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

// Reads exactly size bytes into a buffer from malloc, or returns null when the stream ends
// first or memory runs out. The buffer is reserved piece by piece as the bytes arrive, so a
// header that lies about the length of a pipe costs at most twice what the pipe delivered.
std::uint8_t* readPixels(std::FILE* file, std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max())
        return nullptr;
    const auto total = static_cast<std::size_t>(size);
    std::size_t capacity = std::min(total, kFirstPiece);
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(capacity));
    std::size_t filled = 0;
    while (buffer != nullptr) {
        filled += std::fread(buffer + filled, 1, capacity - filled, file);
        if (filled < capacity)
            break;
        if (filled == total)
            return buffer;
        const std::size_t grown = capacity > total / 2 ? total : capacity * 2;
        auto* larger = static_cast<std::uint8_t*>(std::realloc(buffer, grown));
        if (larger == nullptr)
            break;
        buffer = larger;
        capacity = grown;
    }
    std::free(buffer);
    return nullptr;
}

}  // namespace

TgaStatus readTgaFile(std::FILE* file, TextureImage* texture) {
    std::uint8_t header[kTgaHeaderLength];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::uint64_t imageSize = 0;
    const TgaStatus status = readTgaHeader(header, got, texture, &imageSize);
    if (status != TgaStatus::kDecoded)
        return status;
    texture->imageData = nullptr;
    if (imageSize > bytesLeft(file))
        return TgaStatus::kNoImageData;
    texture->imageData = readPixels(file, imageSize);
    if (texture->imageData == nullptr)
        return TgaStatus::kNoImageData;
    swapRedAndBlue(texture->imageData, imageSize, texture->bpp / 8);
    return TgaStatus::kDecoded;
}

}  // namespace detail
}  // namespace Motewerk
