// Declarations shared between the library's sources; not installed.
#ifndef GLINTKIT_INTERNAL_H
#define GLINTKIT_INTERNAL_H

#include <glintkit/glintkit.h>

#include <cstdint>
#include <limits>

namespace Motewerk {
namespace detail {

// The corners of the square DrawParticle draws, relative to the particle's position. Odd sizes
// give half units: size 5 spans -2.5 to +2.5. Each half is the size converted and divided by 2
// (in double, negated first for the lower ones, as the drawing has always computed it); halving
// a float in float gives the very same value for every 32-bit size, since halving only changes
// the exponent and rounding commutes with it, and costs far less.
struct SquareCorners {
    float left;
    float right;
    float bottom;
    float top;
};

inline SquareCorners squareCorners(const Particle& p) {
    const float halfWidth = static_cast<float>(p.width) * 0.5f;
    const float halfHeight = static_cast<float>(p.height) * 0.5f;
    return {-halfWidth, halfWidth, -halfHeight, halfHeight};
}

// Writes the particle's quad, the square DrawParticle draws moved to its position, as four
// corners going round it from the bottom left.
inline void writeQuad(ParticleVertex* corners, const Particle& p) {
    const SquareCorners square = squareCorners(p);
    // x + (-h) and x - h are the same IEEE operation.
    const float left = p.x + square.left;
    const float right = p.x + square.right;
    const float bottom = p.y + square.bottom;
    const float top = p.y + square.top;
    const float r = p.r, g = p.g, b = p.b, a = p.a;
    corners[0] = {left, bottom, 0, 0, r, g, b, a};
    corners[1] = {left, top, 0, 1, r, g, b, a};
    corners[2] = {right, top, 1, 1, r, g, b, a};
    corners[3] = {right, bottom, 1, 0, r, g, b, a};
}

// Frees every particle from head on and leaves head, current and newest null.
void releasePool(Particles* particles);

// What a frame's updates read of the emitter, taken once per frame: the configuration does not
// change while a frame runs. The channel differences are the floats UpdateParticle steps by.
struct FrameConstants {
    float gravity;
    float drag;
    float red;
    float green;
    float blue;
};

inline FrameConstants frameConstants(const Particles& e) {
    return {e.gravity, e.drag, e.red.end - e.red.start, e.green.end - e.green.start,
            e.blue.end - e.blue.start};
}

// UpdateParticle's step on one particle, without the respawn: motion, drift, drag, colour,
// life, fade. Every operation, its order and its precision are UpdateParticle's.
// \returns true when the fade is over and the particle respawns now.
inline bool advance(const FrameConstants& k, Particle& p) {
    p.x += p.vx;
    p.y += p.vy;
    p.y -= k.gravity;
    if (p.vx > 0)
        p.vx -= k.drag;
    if (p.vx < 0)
        p.vx += k.drag;

    if (p.life > 0) {
        // The channel difference is a float; the step and the sum are taken in double.
        p.r = static_cast<float>(p.r + static_cast<double>(k.red) / p.lifeSpan);
        p.g = static_cast<float>(p.g + static_cast<double>(k.green) / p.lifeSpan);
        p.b = static_cast<float>(p.b + static_cast<double>(k.blue) / p.lifeSpan);
    }

    // Life keeps counting down while the particle fades; it stops at the smallest value
    // rather than overflow when an opacity never fades out.
    if (p.life > std::numeric_limits<std::int32_t>::min())
        --p.life;

    if (p.life <= 0) {
        p.a = static_cast<float>(p.a - 0.1);
        return p.a <= 0;
    }
    return false;
}

// Where a frame's walk found the end of the pool and the first particle not in play.
struct EmissionScan {
    Particle* last;
    Particle* firstInactive;
};

// The emission half of a frame: while the last particle is still inactive, counts this frame
// and, once emitCounter has reached emitInterval, activates the first inactive particle and
// leaves current at it.
void emitNext(Particles* particles, const EmissionScan& scan);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_INTERNAL_H
