// Declarations shared between the library's sources; not installed.
#ifndef GLINTKIT_INTERNAL_H
#define GLINTKIT_INTERNAL_H

#include <glintkit/glintkit.h>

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

// The update half of a frame: walks the pool in list order and, for every active particle,
// calls UpdateParticle with current at it and then visit(). Leaves current null.
template <typename Visit>
void updateActive(Particles* particles, Visit&& visit) {
    for (particles->current = particles->head; particles->current != nullptr;
         particles->current = particles->current->next) {
        if (particles->current->active) {
            UpdateParticle(particles);
            visit();
        }
    }
}

// The emission half of a frame: while the last particle is still inactive, counts this frame
// and, once emitCounter has reached emitInterval, activates the first inactive particle and
// leaves current at it.
void emitNext(Particles* particles);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_INTERNAL_H
