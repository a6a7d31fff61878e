// Sub-emitters: an emitter of the effect started as a burst where a particle of another is
// born, dies, or every few frames of its life; and what each particle's frame reacts to
// (bounds, trails, those triggers).
//
// A trigger fires during its parent's frame and is queued; at the end of the effect's frame
// the queue is released in the order the triggers fired. A release takes one of the trigger's
// instances (a free one, or the one started longest ago, whose particles vanish), moves its
// origin to the place, and spawns `count` of its particles afresh with `initialise` there, each
// drawing its seed from the library-wide counter, in list order; the layer's spawn modifiers
// follow with values of the layer's hash for that burst, then the inherited share of the
// parent's movement. A burst's births fire their own triggers, queued behind the rest. An
// instance never respawns: each of its particles lives once and fades.
#ifndef GLINTKIT_EFFECTS_EMITTER_CHILDREN_H
#define GLINTKIT_EFFECTS_EMITTER_CHILDREN_H

#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bounds.h"
#include "trails.h"

namespace Motewerk {
namespace detail {

class EmitterLayer;
struct LayerVertex;

enum ChildTrigger : int { kOnBirth, kOnDeath, kOnInterval, kTriggerKinds };

// One trigger's keys of an emitter.
struct TriggerKeys {
    const std::string* emitter;
    std::int32_t count;
    std::int32_t cap;
    float inherit;
    const char* field;  // "onDeath.emitter"
};
TriggerKeys triggerKeys(const EffectEmitter& emitter, int trigger);

// Whether any emitter names a child.
bool usesChildren(const Effect& effect);
// Whether emitter i is named as a child by any trigger: it plays only through them.
std::vector<bool> childEmitters(const Effect& effect);

struct ChildProblem {
    std::size_t emitter = 0;
    std::string field;  // "onDeath.emitter", "name"
    std::string cause;
};
// A child name that names no emitter, a name twice in an effect with children, a cycle, a
// chain deeper than kMaxChildDepth. \returns true with the first in *problem.
bool findChildProblem(const Effect& effect, ChildProblem* problem);

// Particles an emitter adds to its effect's capacity beyond its own pool: its triggers' caps
// of their child's pool, and the trail points of every pool of it (its own and as a child), in
// particles of the same memory; *field the key to lower. Saturates at INT64_MAX.
std::int64_t reactionParticles(const Effect& effect, std::size_t i, std::string* field);

// A trigger that fired: where, with the movement to inherit, for the instance's bounds the
// origin of the top emitter.
struct ChildEvent {
    std::uint32_t parent;
    std::uint32_t trigger;
    float x, y;
    float vx, vy;
    float rootX, rootY;
};

// What a layered particle's frame reacts to, beyond the look: its snapshot (the records as the
// layer left them after the last frame: where the particle was before this frame, with its
// speed), bounds, triggers and trail.
class ParticleReactions {
  public:
    ParticleReactions(const EffectEmitter& emitter, std::size_t index);

    // Whether the emitter needs reactions: bounds, a trigger or a trail.
    static bool wanted(const EffectEmitter& emitter);

    void resize(std::size_t particles);
    // Where triggers go (null: nowhere); a fixed root for an instance, else the emitter's origin.
    void setSink(std::vector<ChildEvent>* sink) { sink_ = sink; }
    void setRoot(float x, float y) {
        fixedRoot_ = true;
        rootX_ = x;
        rootY_ = y;
    }

    // After the core's frame and the motion modifiers, for an active particle: a death (the
    // core respawned it: `respawned`, with `wasActive`) fires at the snapshot; a crossing of
    // the bounds that kills respawns it (reset, kResetCurrent) and fires at the crossing.
    // \returns whether the particle is now a respawn.
    bool afterMove(Particles* particles, Particle* p, std::size_t i, bool respawned,
                   bool wasActive);
    void born(const Particles& particles, const Particle& p, std::size_t i);
    void lived(const Particles& particles, const Particle& p, std::size_t i);
    // The records after this frame: the next frame's snapshot, and the trail's newest point
    // as the particle is drawn there.
    void record(const Particle& p, std::size_t i, const TrailPoint& drawn);
    void drop(std::size_t i) { trails_.drop(i); }
    void writeTrails(std::vector<LayerVertex>* out, std::size_t* used) {
        trails_.writeRibbons(out, used);
    }
    const ParticleTrails& trails() const { return trails_; }
    bool trailsLeft() const { return trails_.anyLeft(); }

  private:
    struct Snapshot {
        float x, y, vx, vy;
    };
    void fire(const Particles& particles, int trigger, float x, float y, float vx, float vy);

    std::uint32_t index_;
    BoundsSettings bounds_;
    bool hasBounds_;
    bool fires_[kTriggerKinds];
    float inherit_[kTriggerKinds];
    std::int32_t every_;
    ParticleTrails trails_;
    std::vector<Snapshot> snapshot_;
    std::vector<ChildEvent>* sink_ = nullptr;
    bool fixedRoot_ = false;
    float rootX_ = 0.0f;
    float rootY_ = 0.0f;
};

// Every trigger's instances of one loaded effect.
class EffectChildren {
  public:
    // The child emitters' pools as built (before any frame), copied once each to make the
    // instances from; every instance is made now, so memory is taken at load. Throws
    // std::bad_alloc.
    EffectChildren(const Effect& effect, const std::vector<const Particles*>& built,
                   std::int32_t seed);
    ~EffectChildren();

    bool isChild(std::size_t emitter) const { return isChild_[emitter]; }
    std::vector<ChildEvent>* events() { return &events_; }

    // Every instance as at load again (its records those of the child's pool as built now),
    // and the bursts counted from 0.
    void restart(const std::vector<const Particles*>& built);

    // A frame of every live instance of child emitter c, in trigger and instance order; draw
    // gets each one's layer, the emitter whose trigger started it (the instance lives in that
    // emitter's space) and its corners in *scratch.
    void frameChild(
        std::size_t c, std::vector<LayerVertex>* scratch,
        const std::function<void(const EmitterLayer&, std::size_t parent, std::size_t)>& draw);

    // The frame's queued triggers released, in order (see the top of this file).
    void release();

    int liveInstances(std::size_t c) const;
    int activeParticles(std::size_t c) const;
    // Instance k of child c, counted over its triggers' instances in order; null past them.
    const Particles* instance(std::size_t c, std::size_t k) const;
    const EmitterLayer* instanceLayer(std::size_t c, std::size_t k) const;

  private:
    struct Instance;
    struct Pool;
    std::vector<bool> isChild_;
    std::vector<std::unique_ptr<Pool>> pools_;
    // Per parent emitter and trigger: its pool, or -1.
    std::vector<std::int64_t> poolOf_;
    std::vector<ChildEvent> events_;
    std::uint64_t started_ = 0;
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EMITTER_CHILDREN_H
