// loadTGA: the file, its one line of output and the texture.
#include <cstdio>

#include "tga_parse.h"
#include "tga_upload.h"

namespace Motewerk {

bool loadTGA(TextureImage* texture, const char* const filename) {
    std::FILE* file = std::fopen(filename, "rb");
    if (file == nullptr) {
        std::printf("File does not exist.\n");
        return false;
    }
    const detail::TgaStatus status = detail::readTgaFile(file, texture);
    std::fclose(file);
    switch (status) {
        case detail::TgaStatus::kDecoded:
            break;
        case detail::TgaStatus::kUnreadable:
            std::printf("Could not read file.\n");
            return false;
        case detail::TgaStatus::kUnsupportedSize:
            std::printf("Unsupported image size.\n");
            return false;
        case detail::TgaStatus::kNoImageData:
            std::printf("Unable to allocate image data.\n");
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
