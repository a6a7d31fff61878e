// An imported sprite as the bytes of a TGA file that loadTGA reads.
#include <glintkit/effect_import.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Motewerk {

std::string formatSpriteAsTga(const ImportedSprite& sprite) {
    const std::size_t pixels =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height);
    // An empty string stands for a sprite that cannot be written: the header has 16 bits for each
    // side, and the pixel data must be exactly 4 bytes a pixel.
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.width > 0xffff ||
        sprite.height > 0xffff || sprite.rgba.size() != pixels * 4)
        return std::string();
    // The header's 18 bytes start as zeros, so it announces no image ID and no colour map, and the
    // pixels follow it directly.
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 gives 44, then 1.
    tga[12] = static_cast<char>(sprite.width & 0xff);
    tga[13] = static_cast<char>(sprite.width >> 8);
    tga[14] = static_cast<char>(sprite.height & 0xff);
    tga[15] = static_cast<char>(sprite.height >> 8);
    tga[16] = 32;
    tga[17] = 8;  // 8 bits of alpha, the bottom row first
    tga.reserve(18 + pixels * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(sprite.width) * 4;
    for (std::int32_t row = sprite.height - 1; row >= 0; --row) {
        const std::uint8_t* p = sprite.rgba.data() + static_cast<std::size_t>(row) * rowBytes;
        for (std::int32_t x = 0; x < sprite.width; ++x, p += 4) {
            // TGA keeps a pixel as blue, green, red, alpha, so the first and third bytes change
            // places.
            tga += static_cast<char>(p[2]);
            tga += static_cast<char>(p[1]);
            tga += static_cast<char>(p[0]);
            tga += static_cast<char>(p[3]);
        }
    }
    return tga;
}

}  // namespace Motewerk
