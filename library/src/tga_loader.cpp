#include <cstdint>
#include <cstdio>
#include <limits>

#include "tga_parse.h"
#include "tga_upload.h"

namespace Motewerk {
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

// Header, size checks, pixels and conversion from an open file; imageData as decodeTga
// leaves it.
detail::TgaStatus readTga(std::FILE* file, TextureImage* texture) {
    std::uint8_t header[detail::kTgaHeaderLength];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::uint64_t imageSize = 0;
    const detail::TgaStatus status = detail::readTgaHeader(header, got, texture, &imageSize);
    if (status != detail::TgaStatus::kDecoded)
        return status;
    if (!detail::reserveImage(texture, imageSize, bytesLeft(file))) {
        return detail::TgaStatus::kNoImageData;
    }
    if (std::fread(texture->imageData, 1, static_cast<std::size_t>(imageSize), file) != imageSize) {
        detail::releaseImage(texture);
        return detail::TgaStatus::kNoImageData;
    }
    detail::swapRedAndBlue(texture->imageData, imageSize, texture->bpp / 8);
    return detail::TgaStatus::kDecoded;
}

const char* failureLine(detail::TgaStatus status) {
    switch (status) {
        case detail::TgaStatus::kUnreadable:
            return "Could not read file.\n";
        case detail::TgaStatus::kUnsupportedSize:
            return "Unsupported image size.\n";
        default:
            return "Unable to allocate image data.\n";
    }
}

}  // namespace

bool loadTGA(TextureImage* texture, const char* const filename) {
    std::FILE* file = std::fopen(filename, "rb");
    if (file == nullptr) {
        std::printf("File does not exist.\n");
        return false;
    }
    const detail::TgaStatus status = readTga(file, texture);
    std::fclose(file);
    if (status != detail::TgaStatus::kDecoded) {
        std::printf("%s", failureLine(status));
        return false;
    }
    if (!detail::uploadTexture(texture)) {
        detail::releaseImage(texture);
        std::printf("Unable to create texture.\n");
        return false;
    }
    std::printf("loadTGA succeeded.\n");
    return true;
}

}  // namespace Motewerk
