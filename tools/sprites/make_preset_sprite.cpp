// Writes one of the particle sprites of the effect presets as an uncompressed 32-bit TGA: white
// pixels whose opacity draws the shape, so that the particle's own colour tints it. A sheet of
// frames is written as one picture, its first frame at the top left.
// Usage: glintkit_make_preset_sprite KIND <output.tga> (the kinds: sprite_shapes.cpp)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sprite_shapes.h"

namespace {

using glintkit_sprites::SpriteKind;

void appendLittleEndian16(std::vector<std::uint8_t>* file, int value) {
    file->push_back(static_cast<std::uint8_t>(value & 0xFF));
    file->push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> spriteFile(const SpriteKind& kind) {
    const int size = kind.size;
    const int width = size * kind.columns;
    const int height = size * kind.rows;
    // Uncompressed true-colour, no identification field, no colour map, origin (0, 0).
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    appendLittleEndian16(&file, width);
    appendLittleEndian16(&file, height);
    file.push_back(32);  // bits per pixel
    file.push_back(8);   // descriptor: 8 alpha bits, rows from the bottom up

    // Four by four samples per pixel smooth the edges of the hard shapes.
    constexpr int kSamples = 4;
    for (int row = 0; row < height; ++row) {
        // Rows go from the bottom up, frames from the top down.
        const int frameRow = kind.rows - 1 - row / size;
        const int rowInFrame = row % size;
        for (int column = 0; column < width; ++column) {
            const int frame = frameRow * kind.columns + column / size;
            const int columnInFrame = column % size;
            double sum = 0.0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = ((columnInFrame + (sx + 0.5) / kSamples) / size) * 2.0 - 1.0;
                    const double y = ((rowInFrame + (sy + 0.5) / kSamples) / size) * 2.0 - 1.0;
                    sum += kind.shape(x, y, frame);
                }
            }
            const double coverage = std::clamp(sum / (kSamples * kSamples), 0.0, 1.0);
            const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * coverage));
            // Blue, green, red, alpha.
            file.insert(file.end(), {255, 255, 255, alpha});
        }
    }
    return file;
}

void usage(const char* program, const SpriteKind* kinds, int count) {
    std::fprintf(stderr, "usage: %s", program);
    const char* separator = " ";
    for (int i = 0; i < count; ++i) {
        std::fprintf(stderr, "%s%s", separator, kinds[i].name);
        separator = "|";
    }
    std::fprintf(stderr, " <output.tga>\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    int count = 0;
    const SpriteKind* kinds = glintkit_sprites::spriteKinds(&count);
    if (argc != 3) {
        usage(argv[0], kinds, count);
        return 2;
    }
    const SpriteKind* kind = nullptr;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(kinds[i].name, argv[1]) == 0)
            kind = &kinds[i];
    if (kind == nullptr) {
        usage(argv[0], kinds, count);
        return 2;
    }
    const std::vector<std::uint8_t> file = spriteFile(*kind);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
