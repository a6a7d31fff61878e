// Parsing the TGA header and converting pixels, over bytes already read.
#include "tga_parse.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Motewerk {
namespace detail {
namespace {

// No identification field, no colour map, type 2 (uncompressed true-colour), all-zero
// colour-map fields and origin (0, 0).
constexpr std::uint8_t kTgaPrefix[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

std::uint32_t littleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) + 256u * static_cast<std::uint32_t>(bytes[1]);
}

}  // namespace

TgaStatus readTgaHeader(const std::uint8_t* bytes, std::size_t length, TextureImage* texture,
                        std::uint64_t* imageSize) {
    if (length < kTgaHeaderLength || std::memcmp(bytes, kTgaPrefix, sizeof kTgaPrefix) != 0) {
        return TgaStatus::kUnreadable;
    }
    const std::uint8_t* header = bytes + sizeof kTgaPrefix;
    texture->width = littleEndian16(header);
    texture->height = littleEndian16(header + 2);
    const std::uint32_t bitsPerPixel = header[4];
    // header[5], the image descriptor, is ignored: rows stay in file order.
    if (texture->width == 0 || texture->height == 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return TgaStatus::kUnsupportedSize;
    }
    texture->bpp = bitsPerPixel;
    *imageSize = static_cast<std::uint64_t>(texture->width) * texture->height * (bitsPerPixel / 8);
    return TgaStatus::kDecoded;
}

void releaseImage(TextureImage* texture) {
    std::free(texture->imageData);
    texture->imageData = nullptr;
}

void swapRedAndBlue(std::uint8_t* pixels, std::uint64_t imageSize, std::uint32_t bytesPerPixel) {
    for (std::uint64_t i = 0; i + 2 < imageSize; i += bytesPerPixel) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

}  // namespace detail
}  // namespace Motewerk
