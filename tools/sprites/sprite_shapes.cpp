// The shapes of the presets' particle sprites. Each gives an opacity for a point of its frame;
// the generator writes white pixels with that opacity, so that the particle's colour tints them.
#include "sprite_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace glintkit_sprites {
namespace {

constexpr double kPi = 3.14159265358979323846;

double smoothEdge(double distance) {
    if (distance >= 1.0)
        return 0.0;
    const double inside = 1.0 - distance * distance;
    return inside * inside;
}

// A soft tongue of flame: round at the bottom, drawn out toward the top.
double flame(double x, double y, int /*frame*/) {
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
double puff(double x, double y, int /*frame*/) {
    const double lumps = 0.6 * valueNoise(x, y, 5) + 0.4 * valueNoise(x, y, 11);
    const double distance = std::hypot(x, y) * (0.85 + 0.35 * (1.0 - lumps));
    return 0.8 * smoothEdge(distance) * (0.45 + 0.55 * lumps);
}

// A six-armed snow crystal with short side branches.
double flake(double x, double y, int /*frame*/) {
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
double spark(double x, double y, int /*frame*/) {
    const double distance = std::hypot(x, y);
    const double core = std::exp(-distance * distance * 9.0);
    const double glow = 0.3 * smoothEdge(distance);
    return std::min(1.0, core + glow);
}

// A water drop: a bright disc with a soft rim.
double drop(double x, double y, int /*frame*/) {
    const double distance = std::hypot(x, y * 0.85);
    if (distance >= 1.0)
        return 0.0;
    return std::pow(1.0 - std::pow(distance, 4.0), 1.5);
}

// A mote of dust: a small disc, soft at its edge.
double mote(double x, double y, int /*frame*/) {
    const double distance = std::hypot(x, y);
    return std::clamp((0.8 - distance) / 0.35, 0.0, 1.0);
}

// A soft puff of smoke: a round cloud with no edge to speak of, gently uneven inside, so that
// many of them overlap into a plume without showing their outlines.
double cloud(double x, double y, int /*frame*/) {
    const double lumps = 0.55 * valueNoise(x, y, 3) + 0.45 * valueNoise(y, x, 7);
    const double distance = std::hypot(x, y) * (0.92 + 0.2 * (1.0 - lumps));
    return 0.85 * std::pow(smoothEdge(distance), 1.3) * (0.6 + 0.4 * lumps);
}

// A streak: a rounded bright head at the top and a tail that narrows and fades away downward.
// The effects layer turns the sprite's top along the movement and stretches it.
double streak(double x, double y, int /*frame*/) {
    constexpr double kHead = 0.55;
    constexpr double kHeadRadius = 0.45;
    if (y > kHead)
        return smoothEdge(std::hypot(x, y - kHead) / kHeadRadius);
    const double towardHead = (y + 1.0) / (1.0 + kHead);
    const double halfWidth = kHeadRadius * (0.35 + 0.65 * towardHead);
    return smoothEdge(std::fabs(x) / halfWidth) * std::pow(towardHead, 1.2);
}

// The opacity of a stroke of the given half-width at a distance from its middle line, with an
// edge of antialiasing a few samples wide.
double stroke(double distance, double halfWidth) {
    return std::clamp((halfWidth - distance) / 0.05 + 0.5, 0.0, 1.0);
}

// A snowflake that stays a snowflake when drawn small: six solid arms, each with two pairs of
// branches leaning outward, a solid centre and a faint halo.
double snowflake(double x, double y, int /*frame*/) {
    const double radius = std::hypot(x, y);
    if (radius >= 1.0)
        return 0.0;
    // Along and across the nearest arm, the arms lying every 60 degrees.
    const double angle = std::atan2(y, x);
    const double sector = std::fmod(angle + kPi / 6.0 + 2.0 * kPi, kPi / 3.0) - kPi / 6.0;
    const double along = radius * std::cos(sector);
    const double across = std::fabs(radius * std::sin(sector));
    const double tip = 0.86;
    double value = stroke(along < tip ? across : std::hypot(along - tip, across), 0.07);
    const double branchAt[] = {0.36, 0.6};
    const double branchLength[] = {0.3, 0.2};
    for (int i = 0; i < 2; ++i) {
        // Along and across a branch leaving the arm at 60 degrees.
        const double dx = along - branchAt[i];
        const double u = dx * 0.5 + across * 0.8660254;
        const double v = std::fabs(across * 0.5 - dx * 0.8660254);
        const double distance = u < 0.0               ? std::hypot(dx, across)
                                : u > branchLength[i] ? std::hypot(u - branchLength[i], v)
                                                      : v;
        value = std::max(value, stroke(distance, 0.055));
    }
    value = std::max(value, stroke(radius, 0.16));
    return std::max(value, 0.22 * smoothEdge(radius));
}

// The line segments of a rune, in its frame's coordinates.
struct Segment {
    double x0, y0, x1, y1;
};

double segmentDistance(double x, double y, const Segment& s) {
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double t =
        std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - s.x0 - t * dx, y - s.y0 - t * dy);
}

// Eight runes of our own, one a frame: staves, branches, a diamond, a bolt, an eye.
constexpr int kRuneStrokes = 4;
constexpr Segment kRunes[8][kRuneStrokes] = {
    {{0, -0.7, 0, 0.7}, {0, 0.3, 0.45, 0.7}, {0, -0.1, 0.45, 0.3}, {0, 0, 0, 0}},
    {{0, 0.7, 0.45, 0}, {0.45, 0, 0, -0.7}, {0, -0.7, -0.45, 0}, {-0.45, 0, 0, 0.7}},
    {{0, -0.7, 0, 0.7}, {0, 0.7, -0.42, 0.28}, {0, 0.7, 0.42, 0.28}, {-0.3, -0.35, 0.3, -0.35}},
    {{-0.45, 0.65, 0.45, -0.65}, {0.45, 0.65, -0.45, -0.65}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{-0.35, -0.7, -0.35, 0.7}, {0.35, -0.7, 0.35, 0.7}, {-0.35, 0.35, 0.35, -0.35}, {0, 0, 0, 0}},
    {{-0.3, 0.7, 0.25, 0.1}, {0.25, 0.1, -0.25, -0.1}, {-0.25, -0.1, 0.3, -0.7}, {0, 0, 0, 0}},
    {{0, -0.7, 0, 0.7}, {0, 0.5, 0.45, 0.15}, {0.45, 0.15, 0, -0.2}, {0, 0, 0, 0}},
    {{-0.5, 0, 0, 0.45}, {0, 0.45, 0.5, 0}, {0.5, 0, 0, -0.45}, {0, -0.45, -0.5, 0}},
};

// A sheet of glowing runes: the strokes of the frame's rune over a soft glow around them; the
// last rune has a dot in its eye.
double rune(double x, double y, int frame) {
    double distance = frame == 7 ? std::hypot(x, y) - 0.06 : 2.0;
    for (const Segment& s : kRunes[frame]) {
        if (s.x0 != s.x1 || s.y0 != s.y1)
            distance = std::min(distance, segmentDistance(x, y, s));
    }
    const double glow = 0.35 * std::exp(-distance * distance / 0.03);
    return std::max(stroke(distance, 0.085), glow) * smoothEdge(std::hypot(x, y) * 0.9);
}

constexpr SpriteKind kKinds[] = {
    {"flame", flame, 32, 1, 1}, {"puff", puff, 64, 1, 1},     {"flake", flake, 32, 1, 1},
    {"spark", spark, 32, 1, 1}, {"drop", drop, 16, 1, 1},     {"mote", mote, 16, 1, 1},
    {"cloud", cloud, 64, 1, 1}, {"streak", streak, 32, 1, 1}, {"snowflake", snowflake, 64, 1, 1},
    {"runes", rune, 32, 4, 2},
};

}  // namespace

const SpriteKind* spriteKinds(int* count) {
    *count = static_cast<int>(std::size(kKinds));
    return kKinds;
}

}  // namespace glintkit_sprites
