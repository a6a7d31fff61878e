/*
 * Computes the sprite on the CPU and uploads it as a single-level texture; the pixel step can be
 * used alone.
 */
#include "sprite_texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace glintkit_support {

std::vector<std::uint8_t> spritePixels() {
    std::vector<std::uint8_t> pixels(kSpriteSize * kSpriteSize * 4);
    // The centre is 7.5, between the middle texels, so the sprite is symmetric.
    const double centre = (kSpriteSize - 1) / 2.0;
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            const double distance = std::hypot(x - centre, y - centre) / (kSpriteSize / 2.0);
            // Corners lie about 1.33 radii out and clamp to 0; texel (7, 7), at about 0.09, gets
            // alpha 232.
            const double opacity = std::clamp(1.0 - distance, 0.0, 1.0);
            std::uint8_t* texel = &pixels[(y * kSpriteSize + x) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = static_cast<std::uint8_t>(std::lround(opacity * 255.0));
        }
    }
    return pixels;
}

unsigned int makeSpriteTexture() {
    const std::vector<std::uint8_t> pixels = spritePixels();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return name;
}

}  // namespace glintkit_support
