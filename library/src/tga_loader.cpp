// loadTGA: the file, its one line of output and the texture.
#include <cstdio>

#include "tga_parse.h"
#include "tga_upload.h"

namespace Motewerk {
namespace {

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
    const detail::TgaStatus status = detail::readTgaFile(file, texture);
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
