// Writes the demonstration's particle sprite: a soft round white dot whose opacity falls off
// smoothly from the centre to the edge, as an uncompressed 32-bit TGA.
// Usage: make_sprite <output.tga>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;

// Opacity at a distance from the centre, in units of the dot's radius: 1 at the centre,
// falling to 0 at the rim with a zero slope there, so the edge shows no ring.
double falloff(double distance) {
    if (distance >= 1.0)
        return 0.0;
    const double inside = 1.0 - distance * distance;
    return inside * inside;
}

std::vector<std::uint8_t> spriteFile() {
    // Uncompressed true-colour, no identification field, no colour map, origin (0, 0).
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint8_t size[] = {kSize & 0xFF, kSize >> 8, kSize & 0xFF, kSize >> 8};
    file.insert(file.end(), std::begin(size), std::end(size));
    file.push_back(32);  // bits per pixel
    file.push_back(8);   // descriptor: 8 alpha bits, rows from the bottom up

    const double centre = (kSize - 1) / 2.0;
    const double radius = kSize / 2.0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double distance = std::hypot(x - centre, y - centre) / radius;
            const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * falloff(distance)));
            // Blue, green, red, alpha.
            file.insert(file.end(), {255, 255, 255, alpha});
        }
    }
    return file;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.tga>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> file = spriteFile();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
