// A 16 x 16 particle sprite made in memory: a white disc whose opacity falls off toward the
// rim, like the demonstration's sprite file.
#ifndef GLINTKIT_TESTS_SPRITE_TEXTURE_H
#define GLINTKIT_TESTS_SPRITE_TEXTURE_H

#include <cstdint>
#include <vector>

namespace glintkit_support {

constexpr int kSpriteSize = 16;

// The sprite's RGBA pixels, rows tightly packed. Needs no GL.
std::vector<std::uint8_t> spritePixels();

// Creates the sprite as a GL texture with linear filtering, leaves it bound to GL_TEXTURE_2D
// and returns its name. Needs a current context.
unsigned int makeSpriteTexture();

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_SPRITE_TEXTURE_H
