// A particle against its emitter's bounds.
#include "bounds.h"

#include <cmath>

namespace Motewerk {
namespace detail {
namespace {

BoundsShape shapeNamed(const std::string& name) {
    if (name == "floor")
        return BoundsShape::Floor;
    if (name == "walls")
        return BoundsShape::Walls;
    if (name == "rectangle")
        return BoundsShape::Rectangle;
    return BoundsShape::None;
}

BoundsAction actionNamed(const std::string& name) {
    if (name == "bounce")
        return BoundsAction::Bounce;
    if (name == "wrap")
        return BoundsAction::Wrap;
    return BoundsAction::Kill;
}

// One axis of the movement against a low and a high line (either may be absent). The part of
// the path beyond a line is what a bounce mirrors back.
struct Axis {
    bool hasLow;
    bool hasHigh;
    float low;
    float high;
};

// The share of the way from `from` to `to` at which the path first leaves low..high; 2 when it
// does not.
float crossingShare(const Axis& axis, float from, float to) {
    if (axis.hasLow && to < axis.low && from != to)
        return from <= axis.low ? 0.0f : (from - axis.low) / (from - to);
    if (axis.hasHigh && to > axis.high && from != to)
        return from >= axis.high ? 0.0f : (axis.high - from) / (to - from);
    return 2.0f;
}

// A bounce on one axis: the position mirrored back inside, the movement along the axis
// reversed. \returns whether the particle was outside.
bool bounceAxis(const Axis& axis, float* position, float* movement) {
    if (axis.hasLow && *position < axis.low) {
        *position = axis.low + (axis.low - *position);
        *movement = std::fabs(*movement);
        return true;
    }
    if (axis.hasHigh && *position > axis.high) {
        *position = axis.high - (*position - axis.high);
        *movement = -std::fabs(*movement);
        return true;
    }
    return false;
}

bool wrapAxis(const Axis& axis, float* position) {
    const float span = axis.high - axis.low;
    if (!axis.hasLow || !axis.hasHigh || span <= 0.0f)
        return false;
    if (*position >= axis.low && *position <= axis.high)
        return false;
    // fmod keeps a particle far out (a fast one) inside as well.
    float inside = std::fmod(*position - axis.low, span);
    if (inside < 0.0f)
        inside += span;
    *position = axis.low + inside;
    return true;
}

}  // namespace

BoundsSettings readBounds(const EffectEmitter& e) {
    BoundsSettings b;
    b.shape = shapeNamed(e.boundsShape);
    b.action = actionNamed(e.boundsAction);
    b.left = e.boundsLeft;
    b.right = e.boundsRight;
    b.bottom = e.boundsBottom;
    b.top = e.boundsTop;
    b.restitution = e.boundsRestitution;
    b.friction = e.boundsFriction;
    return b;
}

BoundsOutcome applyBounds(const BoundsSettings& b, float originX, float originY, float gravity,
                          float fromX, float fromY, Particle* p, float* atX, float* atY) {
    const bool walls = b.shape == BoundsShape::Walls || b.shape == BoundsShape::Rectangle;
    const bool floor = b.shape == BoundsShape::Floor || b.shape == BoundsShape::Rectangle;
    const Axis across{walls, walls, originX + b.left, originX + b.right};
    const Axis up{floor, b.shape == BoundsShape::Rectangle, originY + b.bottom, originY + b.top};
    const float shareX = crossingShare(across, fromX, p->x);
    const float shareY = crossingShare(up, fromY, p->y);
    if (shareX > 1.0f && shareY > 1.0f)
        return BoundsOutcome::Inside;
    switch (b.action) {
        case BoundsAction::Kill: {
            const float share = std::fmin(shareX, shareY);
            *atX = fromX + (p->x - fromX) * share;
            *atY = fromY + (p->y - fromY) * share;
            return BoundsOutcome::Killed;
        }
        case BoundsAction::Wrap: {
            const bool wrappedX = wrapAxis(across, &p->x);
            const bool wrappedY = wrapAxis(up, &p->y);
            return wrappedX || wrappedY ? BoundsOutcome::Wrapped : BoundsOutcome::Inside;
        }
        case BoundsAction::Bounce:
            break;
    }
    // Gravity drifts the position and is not part of vy: the movement is (vx, vy - gravity).
    float mx = p->vx;
    float my = p->vy - gravity;
    const bool hitX = bounceAxis(across, &p->x, &mx);
    const bool hitY = bounceAxis(up, &p->y, &my);
    const float keep = 1.0f - b.friction;
    mx *= b.restitution * (hitY && !hitX ? keep : 1.0f);
    my *= b.restitution * (hitX && !hitY ? keep : 1.0f);
    p->vx = mx;
    p->vy = my + gravity;
    return BoundsOutcome::Bounced;
}

bool findBoundsProblem(const EffectEmitter& e, const char** field, std::string* cause) {
    const BoundsShape shape = shapeNamed(e.boundsShape);
    if (shape == BoundsShape::None)
        return false;
    if (shape != BoundsShape::Floor && !(e.boundsRight > e.boundsLeft)) {
        *field = "bounds.right";
        *cause = "\"bounds.right\" must be more than \"bounds.left\" for " + e.boundsShape;
        return true;
    }
    if (shape == BoundsShape::Rectangle && !(e.boundsTop > e.boundsBottom)) {
        *field = "bounds.top";
        *cause = "\"bounds.top\" must be more than \"bounds.bottom\" for a rectangle";
        return true;
    }
    if (shape == BoundsShape::Floor && actionNamed(e.boundsAction) == BoundsAction::Wrap) {
        *field = "bounds.action";
        *cause =
            "\"bounds.action\" \"wrap\" needs an opposite line: walls or a rectangle, not a "
            "floor";
        return true;
    }
    return false;
}

}  // namespace detail
}  // namespace Motewerk
