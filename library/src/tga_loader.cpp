// loadTGA: the file decoded by decodeTGA, its one line of output and the texture.
#include <cstdio>

#include "tga_parse.h"
#include "tga_upload.h"

namespace Motewerk {

bool loadTGA(TextureImage* texture, const char* const filename) {
    const char* message = nullptr;
    if (!decodeTGA(texture, filename, &message)) {
        std::printf("%s\n", message);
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
