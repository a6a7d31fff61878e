// Bounds of an emitter: a floor, two walls or a rectangle that its particles may not cross.
// A crossing kills the particle (the layer respawns it, a death at the crossing), bounces it
// or wraps it round to the opposite line.
#ifndef GLINTKIT_EFFECTS_BOUNDS_H
#define GLINTKIT_EFFECTS_BOUNDS_H

#include <glintkit/effects.h>

namespace Motewerk {
namespace detail {

enum class BoundsShape { None, Floor, Walls, Rectangle };
enum class BoundsAction { Kill, Bounce, Wrap };

// An emitter's bounds keys, in the form a frame uses.
struct BoundsSettings {
    BoundsShape shape = BoundsShape::None;
    BoundsAction action = BoundsAction::Kill;
    float left = 0.0f;  // from the origin
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float restitution = 0.5f;
    float friction = 0.0f;
};

BoundsSettings readBounds(const EffectEmitter& emitter);

// What a particle's crossing (if any) did.
enum class BoundsOutcome { Inside, Bounced, Wrapped, Killed };

// The particle at *p moved from (fromX, fromY) this frame; lines lie relative to (originX,
// originY). A bounce mirrors the position back across the line and reflects the movement per
// frame, (vx, vy - gravity), scaled by the restitution, the part along the line further by
// 1 - friction; a wrap moves the particle by the distance between the lines. A kill changes
// nothing and gives the point where the path first crossed a line in *atX, *atY.
BoundsOutcome applyBounds(const BoundsSettings& bounds, float originX, float originY, float gravity,
                          float fromX, float fromY, Particle* p, float* atX, float* atY);

// Why the bounds keys cannot work together: the key path in *field and the cause; false when
// they can.
bool findBoundsProblem(const EffectEmitter& emitter, const char** field, std::string* cause);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_BOUNDS_H
