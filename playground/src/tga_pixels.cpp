// The TGA header check and the blue-red swap, over a byte array.
#include "tga_pixels.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Motewerk {
namespace playground {
namespace {

constexpr std::size_t kHeaderLength = 18;
constexpr std::uint8_t kPrefix[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

std::uint32_t littleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8);
}

}  // namespace

bool decodeTga(const std::uint8_t* bytes, std::size_t length, TextureImage* image,
               std::string* why) {
    if (bytes == nullptr || length < kHeaderLength ||
        std::memcmp(bytes, kPrefix, sizeof kPrefix) != 0) {
        *why = "Could not read file.";
        return false;
    }
    const std::uint32_t width = littleEndian16(bytes + 12);
    const std::uint32_t height = littleEndian16(bytes + 14);
    const std::uint32_t bpp = bytes[16];
    if (width == 0 || height == 0 || (bpp != 24 && bpp != 32)) {
        *why = "Unsupported image size.";
        return false;
    }
    // At most 65535 x 65535 x 4 bytes: fits in 64 bits.
    const std::uint64_t size = static_cast<std::uint64_t>(width) * height * (bpp / 8);
    // loadTGA reports pixel data shorter than the header claims as an allocation failure.
    if (size > length - kHeaderLength) {
        *why = "Unable to allocate image data.";
        return false;
    }
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (pixels == nullptr) {
        *why = "Unable to allocate image data.";
        return false;
    }
    std::memcpy(pixels, bytes + kHeaderLength, static_cast<std::size_t>(size));
    for (std::uint64_t i = 0; i + 2 < size; i += bpp / 8)
        std::swap(pixels[i], pixels[i + 2]);
    image->imageData = pixels;
    image->bpp = bpp;
    image->width = width;
    image->height = height;
    return true;
}

}  // namespace playground
}  // namespace Motewerk
