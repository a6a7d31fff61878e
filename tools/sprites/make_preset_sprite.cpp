// Writes one of the particle sprites of the effect presets as an uncompressed 32-bit TGA: white
// pixels whose opacity draws the shape, so that the particle's own colour tints it.
// Usage: glintkit_make_preset_sprite flame|puff|flake|spark|drop|mote <output.tga>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Coordinates of a sample, from -1 to 1 across the sprite, y upward (rows are written from the
// bottom up).
using Shape = double (*)(double x, double y);

double smoothEdge(double distance) {
    if (distance >= 1.0)
        return 0.0;
    const double inside = 1.0 - distance * distance;
    return inside * inside;
}

// A soft tongue of flame: round at the bottom, drawn out toward the top.
double flame(double x, double y) {
    const double stretch = y > 0.0 ? 1.0 - 0.45 * y : 1.0;
    const double distance = std::hypot(x / stretch, (y + 0.15) * 1.1);
    return std::pow(smoothEdge(distance), 0.8);
}

// Deterministic value noise on a grid of the given cells, smoothly interpolated.
double latticeValue(int i, int j) {
    std::uint32_t h =
        static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(j) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

double valueNoise(double x, double y, double cells) {
    const double gx = (x + 1.0) * 0.5 * cells;
    const double gy = (y + 1.0) * 0.5 * cells;
    const int i = static_cast<int>(std::floor(gx));
    const int j = static_cast<int>(std::floor(gy));
    const double fx = gx - i;
    const double fy = gy - j;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double bottom = latticeValue(i, j) * (1 - sx) + latticeValue(i + 1, j) * sx;
    const double top = latticeValue(i, j + 1) * (1 - sx) + latticeValue(i + 1, j + 1) * sx;
    return bottom * (1 - sy) + top * sy;
}

// A lumpy cloud of smoke: a soft disc broken up by two octaves of noise.
double puff(double x, double y) {
    const double lumps = 0.6 * valueNoise(x, y, 5) + 0.4 * valueNoise(x, y, 11);
    const double distance = std::hypot(x, y) * (0.85 + 0.35 * (1.0 - lumps));
    return 0.8 * smoothEdge(distance) * (0.45 + 0.55 * lumps);
}

// A six-armed snow crystal with short side branches.
double flake(double x, double y) {
    const double radius = std::hypot(x, y);
    if (radius > 0.95)
        return 0.0;
    const double angle = std::atan2(y, x);
    // Distance to the nearest arm, the arms lying every 60 degrees.
    const double sector = std::fmod(angle + kPi / 6.0 + 2.0 * kPi, kPi / 3.0) - kPi / 6.0;
    const double along = radius * std::cos(sector);
    const double across = std::fabs(radius * std::sin(sector));
    double value = across < 0.09 ? 1.0 : 0.0;
    // Side branches at 60 degrees to the arm, half-way out.
    const double branch = std::fabs(across - std::fabs(along - 0.55) * std::tan(kPi / 3.0));
    if (along > 0.35 && along < 0.75 && branch < 0.08 && across < 0.3)
        value = 1.0;
    if (radius < 0.18)
        value = 1.0;
    return value;
}

// A spark: a hot, small core with a faint glow around it.
double spark(double x, double y) {
    const double distance = std::hypot(x, y);
    const double core = std::exp(-distance * distance * 9.0);
    const double glow = 0.3 * smoothEdge(distance);
    return std::min(1.0, core + glow);
}

// A water drop: a bright disc with a soft rim.
double drop(double x, double y) {
    const double distance = std::hypot(x, y * 0.85);
    if (distance >= 1.0)
        return 0.0;
    return std::pow(1.0 - std::pow(distance, 4.0), 1.5);
}

// A mote of dust: a small disc, soft at its edge.
double mote(double x, double y) {
    const double distance = std::hypot(x, y);
    return std::clamp((0.8 - distance) / 0.35, 0.0, 1.0);
}

struct SpriteKind {
    const char* name;
    Shape shape;
    int size;
};

constexpr SpriteKind kKinds[] = {
    {"flame", flame, 32}, {"puff", puff, 64}, {"flake", flake, 32},
    {"spark", spark, 32}, {"drop", drop, 16}, {"mote", mote, 16},
};

std::vector<std::uint8_t> spriteFile(const SpriteKind& kind) {
    const int size = kind.size;
    // Uncompressed true-colour, no identification field, no colour map, origin (0, 0).
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint8_t sides[] = {
        static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8),
        static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)};
    file.insert(file.end(), std::begin(sides), std::end(sides));
    file.push_back(32);  // bits per pixel
    file.push_back(8);   // descriptor: 8 alpha bits, rows from the bottom up

    // Four by four samples per pixel smooth the edges of the hard shapes.
    constexpr int kSamples = 4;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            double sum = 0.0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = ((column + (sx + 0.5) / kSamples) / size) * 2.0 - 1.0;
                    const double y = ((row + (sy + 0.5) / kSamples) / size) * 2.0 - 1.0;
                    sum += kind.shape(x, y);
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

void usage(const char* program) {
    std::fprintf(stderr, "usage: %s", program);
    const char* separator = " ";
    for (const SpriteKind& kind : kKinds) {
        std::fprintf(stderr, "%s%s", separator, kind.name);
        separator = "|";
    }
    std::fprintf(stderr, " <output.tga>\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        usage(argv[0]);
        return 2;
    }
    const SpriteKind* kind = nullptr;
    for (const SpriteKind& candidate : kKinds)
        if (std::strcmp(candidate.name, argv[1]) == 0)
            kind = &candidate;
    if (kind == nullptr) {
        usage(argv[0]);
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
