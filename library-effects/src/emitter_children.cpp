// Sub-emitters: the effect's graph of triggers, checked at load; the reactions of a particle's
// frame; the instances of each trigger.
#include "emitter_children.h"

#include <glintkit/effect_schema.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "emitter_layer.h"
#include "layer_random.h"

namespace Motewerk {
namespace detail {
namespace {

constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();

// Meant for operands of zero or more. The test comes before the sum because signed overflow is
// undefined, and for a negative b the subtraction would itself overflow.
std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
    return a > kSaturated - b ? kSaturated : a + b;
}

// Also for operands of zero or more. The test for zero keeps the division defined.
std::int64_t timesSaturating(std::int64_t a, std::int64_t b) {
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

// Emitter index by name, for an effect whose names are unique.
std::map<std::string, std::size_t> namesOf(const Effect& effect) {
    // emplace keeps the first index of a repeated name. Unnamed emitters share the empty key, so
    // callers rule out an empty trigger name before they use a lookup.
    std::map<std::string, std::size_t> names;
    for (std::size_t i = 0; i < effect.emitters.size(); ++i)
        names.emplace(effect.emitters[i].name, i);
    return names;
}

// The pools of emitter i: its own (built, and drawn from, whether it plays at the top or only
// as the pattern of its instances) and every instance of every trigger that names it.
std::int64_t poolsOf(const Effect& effect, std::size_t i) {
    // With one trigger of cap 4 and another of cap 8 naming this emitter, the result is 1 + 4 + 8
    // = 13.
    std::int64_t pools = 1;
    for (const EffectEmitter& parent : effect.emitters) {
        for (int t = 0; t < kTriggerKinds; ++t) {
            const TriggerKeys keys = triggerKeys(parent, t);
            // Without the test for empty, an unnamed emitter would match each trigger that is not
            // set.
            if (!keys.emitter->empty() && *keys.emitter == effect.emitters[i].name)
                pools = addSaturating(pools, keys.cap);
        }
    }
    return pools;
}

}  // namespace

// Lets the other functions loop over the triggers instead of spelling out three sets of keys. The
// result points at the name inside e, so it must not outlive e. A value other than kOnBirth and
// kOnDeath is read as kOnInterval.
TriggerKeys triggerKeys(const EffectEmitter& e, int trigger) {
    switch (trigger) {
        case kOnBirth:
            return {&e.onBirthEmitter, e.onBirthCount, e.onBirthCap, e.onBirthInherit,
                    "onBirth.emitter"};
        case kOnDeath:
            return {&e.onDeathEmitter, e.onDeathCount, e.onDeathCap, e.onDeathInherit,
                    "onDeath.emitter"};
        default:
            return {&e.onIntervalEmitter, e.onIntervalCount, e.onIntervalCap, e.onIntervalInherit,
                    "onInterval.emitter"};
    }
}

bool usesChildren(const Effect& effect) {
    for (const EffectEmitter& e : effect.emitters) {
        for (int t = 0; t < kTriggerKinds; ++t) {
            if (!triggerKeys(e, t).emitter->empty())
                return true;
        }
    }
    return false;
}

// A trigger name that matches no emitter is passed over here; findChildProblem is the one that
// reports it.
std::vector<bool> childEmitters(const Effect& effect) {
    std::vector<bool> child(effect.emitters.size(), false);
    if (!usesChildren(effect))
        return child;
    const std::map<std::string, std::size_t> names = namesOf(effect);
    for (const EffectEmitter& e : effect.emitters) {
        for (int t = 0; t < kTriggerKinds; ++t) {
            const std::string& name = *triggerKeys(e, t).emitter;
            const auto found = names.find(name);
            if (!name.empty() && found != names.end())
                child[found->second] = true;
        }
    }
    return child;
}

// Runs three passes whose order matters: names are unique, then each trigger's name resolves, then
// the graph is walked. The walk looks names up with at(), which would throw for a name the second
// pass had not checked. The constructor of EffectChildren does the same, so an effect has to pass
// here before it gets there.
bool findChildProblem(const Effect& effect, ChildProblem* problem) {
    if (!usesChildren(effect))
        return false;
    // Returns true in each case, so that a caller can fill in the problem and leave in one
    // statement.
    const auto refuse = [&](std::size_t i, std::string field, std::string cause) {
        *problem = ChildProblem{i, std::move(field), std::move(cause)};
        return true;
    };
    std::map<std::string, std::size_t> names;
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        const std::string& name = effect.emitters[i].name;
        // Unnamed emitters may repeat, since no trigger can refer to them.
        if (name.empty())
            continue;
        // On a clash emplace leaves the map alone and hands back the earlier entry, whose index
        // goes into the message.
        const auto [at, fresh] = names.emplace(name, i);
        if (!fresh) {
            return refuse(i, "name",
                          "\"name\" \"" + name + "\" is already the name of emitter " +
                              std::to_string(at->second) +
                              ": an effect with sub-emitters needs a name for each emitter once");
        }
    }
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        for (int t = 0; t < kTriggerKinds; ++t) {
            const TriggerKeys keys = triggerKeys(effect.emitters[i], t);
            if (!keys.emitter->empty() && names.count(*keys.emitter) == 0) {
                return refuse(i, keys.field,
                              "\"" + std::string(keys.field) +
                                  "\" names no emitter: there is no \"" + *keys.emitter +
                                  "\" in this effect");
            }
        }
    }
    // Walks down from every emitter: a path back to one on it is a cycle, a path longer than
    // the depth is refused. Paths are at most kMaxChildDepth + 1 long, so the walk is bounded.
    const std::size_t count = effect.emitters.size();
    std::vector<std::size_t> path;
    // On entry path holds the emitters from the start down to the parent of i. A std::function is
    // used because the lambda calls itself. The path is popped only when the subtree is fine;
    // after a problem the whole search ends, so its state no longer matters.
    std::function<bool(std::size_t)> walk = [&](std::size_t i) -> bool {
        path.push_back(i);
        for (int t = 0; t < kTriggerKinds; ++t) {
            const TriggerKeys keys = triggerKeys(effect.emitters[i], t);
            if (keys.emitter->empty())
                continue;
            const std::size_t child = names.at(*keys.emitter);
            std::string chain;
            for (std::size_t step : path)
                chain += "\"" + effect.emitters[step].name + "\" -> ";
            chain += "\"" + *keys.emitter + "\"";
            // Tested before the depth, so a loop is reported as a cycle even where the path is
            // already at its longest. An emitter "A" that names itself gives the chain "A" -> "A".
            if (std::find(path.begin(), path.end(), child) != path.end()) {
                return refuse(
                    i, keys.field,
                    "\"" + std::string(keys.field) + "\" makes a cycle of sub-emitters: " + chain);
            }
            // The path's size is the depth the child would have below the start. With a maximum of
            // 2, A -> B -> C passes, as the size is 2 when C is looked at; a D below C makes it 3
            // and is refused.
            if (path.size() > static_cast<std::size_t>(kMaxChildDepth)) {
                return refuse(i, keys.field,
                              "\"" + std::string(keys.field) + "\" makes a chain of " +
                                  std::to_string(path.size()) + " sub-emitters below " +
                                  "a top emitter, more than " + std::to_string(kMaxChildDepth) +
                                  ": " + chain);
            }
            if (walk(child))
                return true;
        }
        path.pop_back();
        return false;
    };
    // Starts at each emitter and not just at the top ones: in an effect that is one closed cycle,
    // every emitter is a child and there is no top to start from.
    for (std::size_t i = 0; i < count; ++i) {
        path.clear();
        if (walk(i))
            return true;
    }
    return false;
}

// Sums in 64 bits with saturation, so huge caps can't wrap round to a small cost. *field is
// overwritten as the sum goes on: the last trigger with a child wins over earlier ones, and a
// trail wins over the triggers. It stays as it was when nothing is added.
std::int64_t reactionParticles(const Effect& effect, std::size_t i, std::string* field) {
    const EffectEmitter& e = effect.emitters[i];
    std::int64_t added = 0;
    const std::map<std::string, std::size_t> names = namesOf(effect);
    for (int t = 0; t < kTriggerKinds; ++t) {
        const TriggerKeys keys = triggerKeys(e, t);
        const auto found = keys.emitter->empty() ? names.end() : names.find(*keys.emitter);
        if (found == names.end())
            continue;
        // A cap of 4 on a child with 100 particles adds 400. A negative particle count is taken as
        // 0, so it can't lower the sum.
        added = addSaturating(
            added, timesSaturating(keys.cap, std::max<std::int32_t>(
                                                 effect.emitters[found->second].particles, 0)));
        // Turns "onDeath.emitter" into "onDeath.cap".
        if (field != nullptr)
            *field = std::string(keys.field).substr(0, std::string(keys.field).find('.')) + ".cap";
    }
    // Trail points of every pool of this emitter, in particles of their memory, rounded up.
    const std::int64_t trailBytes = trailBytesPerParticle(e.trailLength);
    if (trailBytes > 0) {
        const std::int64_t points =
            timesSaturating(poolsOf(effect, i), std::max<std::int32_t>(e.particles, 0));
        const std::int64_t bytes = timesSaturating(points, trailBytes);
        // Rounds up by testing the remainder. Adding kBytesPerParticle - 1 before the division
        // could overflow when bytes is already saturated.
        added = addSaturating(added, bytes / kBytesPerParticle + (bytes % kBytesPerParticle != 0));
        if (field != nullptr)
            *field = "trail.length";
    }
    return added;
}

// ---------------------------------------------------------------------------------------------

ParticleReactions::ParticleReactions(const EffectEmitter& e, std::size_t index)
    : index_(static_cast<std::uint32_t>(index)),
      bounds_(readBounds(e)),
      hasBounds_(bounds_.shape != BoundsShape::None),
      every_(e.onIntervalEvery),
      trails_(e) {
    // The name's presence and the share are copied here, so the per-frame calls need no access to
    // the emitter.
    for (int t = 0; t < kTriggerKinds; ++t) {
        const TriggerKeys keys = triggerKeys(e, t);
        fires_[t] = !keys.emitter->empty();
        inherit_[t] = keys.inherit;
    }
}

// Static, so that it can be asked before an object is made. Its conditions match what the
// constructor reads: a new kind of reaction has to be added in both places.
bool ParticleReactions::wanted(const EffectEmitter& e) {
    return readBounds(e).shape != BoundsShape::None || e.trailLength > 0 ||
           !e.onBirthEmitter.empty() || !e.onDeathEmitter.empty() || !e.onIntervalEmitter.empty();
}

// Snapshots and trails share the index i, so they are sized together. The zeros are placeholders:
// record() has to run for a particle before afterMove() reads its snapshot.
void ParticleReactions::resize(std::size_t particles) {
    snapshot_.assign(particles, Snapshot{0.0f, 0.0f, 0.0f, 0.0f});
    trails_.resize(particles);
}

void ParticleReactions::fire(const Particles& particles, int trigger, float x, float y, float vx,
                             float vy) {
    // A trigger without a child, or reactions without a sink, queue nothing.
    if (!fires_[trigger] || sink_ == nullptr)
        return;
    // The share of the movement per frame, gravity's drift included.
    const float share = inherit_[trigger];
    // An instance passes on the root it was given rather than its own origin, so instances started
    // from instances still measure their bounds from the top emitter.
    const float rootX = fixedRoot_ ? rootX_ : static_cast<float>(particles.origin.x);
    const float rootY = fixedRoot_ ? rootY_ : static_cast<float>(particles.origin.y);
    // With a share of 0.5, gravity 1, vx 4 and vy 3, the event carries 2 and 1.
    sink_->push_back(ChildEvent{index_, static_cast<std::uint32_t>(trigger), x, y, vx * share,
                                (vy - particles.gravity) * share, rootX, rootY});
}

// Tells apart a death by age, a death at the bounds and plain survival. In the first, *p already
// holds the new life, so the place and speed of the death come from the snapshot. In the second,
// *p is still the old life, and this method starts the new one itself.
bool ParticleReactions::afterMove(Particles* particles, Particle* p, std::size_t i, bool respawned,
                                  bool wasActive) {
    if (respawned) {
        // A particle that was not active before is spawning for the first time: there is no death
        // to fire and no trail to cut, but it still counts as a respawn.
        if (wasActive) {
            const Snapshot& s = snapshot_[i];
            fire(*particles, kOnDeath, s.x, s.y, s.vx, s.vy);
            trails_.cutOff(i);
        }
        return true;
    }
    // Without an earlier active frame there is no valid snapshot, and so no path to test against
    // the bounds.
    if (!hasBounds_ || !wasActive)
        return false;
    const Snapshot& s = snapshot_[i];
    const float originX = fixedRoot_ ? rootX_ : static_cast<float>(particles->origin.x);
    const float originY = fixedRoot_ ? rootY_ : static_cast<float>(particles->origin.y);
    float atX = 0.0f;
    float atY = 0.0f;
    if (applyBounds(bounds_, originX, originY, particles->gravity, s.x, s.y, p, &atX, &atY) !=
        BoundsOutcome::Killed)
        return false;
    // Has to come before the reset below, which starts a new life in the same record and would
    // replace the speed passed on here.
    fire(*particles, kOnDeath, atX, atY, p->vx, p->vy);
    // The crossing point ends the trail.
    p->x = atX;
    p->y = atY;
    // The trail gets its last point first and is cut off afterwards, so the new life does not
    // continue the old ribbon.
    trails_.extendTo(i, atX, atY);
    trails_.cutOff(i);
    // The reset is asked for the current particle, so current has to point at p first.
    particles->current = p;
    reset(particles, kResetCurrent);
    return true;
}

void ParticleReactions::born(const Particles& particles, const Particle& p, std::size_t i) {
    (void)i;
    fire(particles, kOnBirth, p.x, p.y, p.vx, p.vy);
}

void ParticleReactions::lived(const Particles& particles, const Particle& p, std::size_t i) {
    (void)i;
    // Widened to 64 bits so that the subtraction can't overflow. With a life span of 60, 50 left
    // and an interval of 5, the particle has lived 10 frames and fires; at 0 frames it does not.
    // The modulo is reached only when the trigger is set, so that is when the interval must not be
    // zero.
    const std::int64_t lived = std::int64_t{p.lifeSpan} - p.life;
    if (fires_[kOnInterval] && lived > 0 && lived % every_ == 0)
        fire(particles, kOnInterval, p.x, p.y, p.vx, p.vy);
}

// Belongs at the end of a particle's frame: it overwrites the snapshot that afterMove() still
// needs. The snapshot takes the particle's own position, while the trail takes the point as drawn.
void ParticleReactions::record(const Particle& p, std::size_t i, const TrailPoint& drawn) {
    snapshot_[i] = Snapshot{p.x, p.y, p.vx, p.vy};
    trails_.record(i, drawn);
}

// ---------------------------------------------------------------------------------------------

struct EffectChildren::Instance {
    std::unique_ptr<Particles> particles;
    std::unique_ptr<EmitterLayer> layer;
    // The value of the release counter when this instance was last started: the lowest is the
    // oldest, and 0 means not started since load or restart.
    std::uint64_t started = 0;
    // Set by release() and cleared by frameChild() once nothing is left to show.
    bool live = false;
};

// Belongs to one trigger of one emitter. A child named by two triggers has two pools, so their
// caps don't compete for instances.
struct EffectChildren::Pool {
    std::size_t parent = 0;  // the emitter whose trigger starts the instances
    std::size_t child = 0;
    std::int32_t count = 0;
    std::uint64_t randomKey = 0;
    // Releases so far. It goes into each burst's random key, and restart() sets it back so that a
    // replay gets the same keys in the same order.
    std::uint64_t bursts = 0;
    std::vector<Instance> instances;
};

EffectChildren::EffectChildren(const Effect& effect, const std::vector<const Particles*>& built,
                               std::int32_t seed)
    : isChild_(childEmitters(effect)), poolOf_(effect.emitters.size() * kTriggerKinds, -1) {
    const std::map<std::string, std::size_t> names = namesOf(effect);
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        for (int t = 0; t < kTriggerKinds; ++t) {
            const TriggerKeys keys = triggerKeys(effect.emitters[i], t);
            if (keys.emitter->empty())
                continue;
            auto pool = std::make_unique<Pool>();
            pool->parent = i;
            // Throws for an unknown name, so the effect must have passed findChildProblem.
            pool->child = names.at(*keys.emitter);
            pool->count = keys.count;
            // Keys of their own, beyond every emitter's: the pool's number after them.
            pool->randomKey = emitterRandomKey(
                seed, effect.emitters.size() + static_cast<std::uint64_t>(pools_.size()));
            const EffectEmitter& child = effect.emitters[pool->child];
            pool->instances.resize(static_cast<std::size_t>(keys.cap));
            for (Instance& instance : pool->instances) {
                instance.particles = std::make_unique<Particles>(*built[pool->child]);
                instance.layer = std::make_unique<EmitterLayer>(child, seed, pool->child);
                // restart() repeats this sequence. Keep the two alike, or a replay would differ
                // from the first play.
                instance.layer->restart(instance.particles.get());
                // An instance releases only its bursts and never respawns.
                instance.particles->emitInterval = std::numeric_limits<float>::infinity();
                instance.layer->stop(instance.particles.get());
                // The layers keep a pointer to events_, so this object must stay at its address
                // while they live. Layers that need no reactions return null.
                if (ParticleReactions* reactions = instance.layer->reactions())
                    reactions->setSink(&events_);
            }
            // Slot of the pool that is pushed next: emitter 2 with kOnInterval, which is 2 of
            // three kinds, gets 2 * 3 + 2 = 8.
            poolOf_[i * kTriggerKinds + t] = static_cast<std::int64_t>(pools_.size());
            pools_.push_back(std::move(pool));
        }
    }
}

// Defined here, where Instance, Pool and EmitterLayer are complete types; the header only declares
// them, and unique_ptr can't delete an incomplete type.
EffectChildren::~EffectChildren() = default;

void EffectChildren::restart(const std::vector<const Particles*>& built) {
    // Triggers still queued from the earlier play must not start bursts in the new one.
    events_.clear();
    started_ = 0;
    for (auto& pool : pools_) {
        pool->bursts = 0;
        const Particles& pattern = *built[pool->child];
        for (Instance& instance : pool->instances) {
            // The records as at load, in place: the same pool, so nothing is allocated.
            Particles* particles = instance.particles.get();
            // Walks both lists in step. They match record for record because each instance was
            // copied from the pool of the same child.
            for (Particle *to = particles->head, *from = pattern.head;
                 to != nullptr && from != nullptr; to = to->next, from = from->next) {
                // Copying the record also copies its link, which points into the pattern's list.
                // The own link is saved and put back, or the instance would run on into the
                // pattern's records.
                Particle* next = to->next;
                *to = *from;
                to->next = next;
                // The pattern's current and newest can't be copied as pointers either, so they are
                // mapped to the record at the same place in this list.
                if (from == pattern.current)
                    particles->current = to;
                if (from == pattern.newest)
                    particles->newest = to;
            }
            particles->origin = pattern.origin;
            particles->emitCounter = pattern.emitCounter;
            instance.layer->restart(particles);
            particles->emitInterval = std::numeric_limits<float>::infinity();
            instance.layer->stop(particles);
            instance.live = false;
            instance.started = 0;
        }
    }
}

// The scratch buffer is used again for each instance, so draw has to take the corners before it
// returns. Triggers that fire during these frames go to events_ and wait for release().
void EffectChildren::frameChild(
    std::size_t c, std::vector<LayerVertex>* scratch,
    const std::function<void(const EmitterLayer&, std::size_t parent, std::size_t)>& draw) {
    for (auto& pool : pools_) {
        if (pool->child != c)
            continue;
        for (Instance& instance : pool->instances) {
            if (!instance.live)
                continue;
            const std::size_t corners = instance.layer->frame(instance.particles.get(), scratch);
            draw(*instance.layer, pool->parent, corners);
            bool any = false;
            // Looked at after drawing, so an instance whose last particle goes out in this frame
            // still has its final corners handed to draw.
            for (const Particle* p = instance.particles->head; p != nullptr && !any; p = p->next)
                any = p->active;
            // Over once its particles and their trails are gone; trails fade for their length.
            instance.live = any || instance.layer->trailsLeft();
        }
    }
}

void EffectChildren::release() {
    // The queue grows while it is released: births of a burst fire their own triggers.
    for (std::size_t e = 0; e < events_.size(); ++e) {
        // Copied for the same reason: a reference would dangle once the burst below makes the
        // vector grow.
        const ChildEvent event = events_[e];
        const std::int64_t at = poolOf_[event.parent * kTriggerKinds + event.trigger];
        if (at < 0)
            continue;
        Pool& pool = *pools_[static_cast<std::size_t>(at)];
        // Takes the first free instance, else the one with the lowest start number: with 7, 4 and
        // 9 all live, the one with 4. The pool must hold at least one instance, so a cap of 1 or
        // more is needed.
        Instance* chosen = nullptr;
        for (Instance& instance : pool.instances) {
            if (!instance.live) {
                chosen = &instance;
                break;
            }
            if (chosen == nullptr || instance.started < chosen->started)
                chosen = &instance;
        }
        if (chosen->live)
            chosen->layer->empty(chosen->particles.get());
        chosen->live = true;
        // Counted up before use, so a started instance never has the 0 of an unused one.
        chosen->started = ++started_;
        Particles* particles = chosen->particles.get();
        // The origin holds whole numbers, so the rest of the position goes to the burst as an
        // offset: an x of 10.6 gives origin 11 and an offset of -0.4.
        particles->origin.x = static_cast<std::int32_t>(std::lround(event.x));
        particles->origin.y = static_cast<std::int32_t>(std::lround(event.y));
        // Set before the burst, because births during it fire triggers that carry this root along.
        if (ParticleReactions* reactions = chosen->layer->reactions())
            reactions->setRoot(event.rootX, event.rootY);
        // The burst's number is mixed into the pool's key, so successive bursts of one trigger get
        // different values, yet the same ones in each replay.
        const std::uint64_t key = mixBits(pool.randomKey ^ mixBits(pool.bursts++));
        chosen->layer->burst(particles, pool.count, key, event.x - particles->origin.x,
                             event.y - particles->origin.y, event.vx, event.vy);
    }
    events_.clear();
}

int EffectChildren::liveInstances(std::size_t c) const {
    int live = 0;
    for (const auto& pool : pools_) {
        for (const Instance& instance : pool->instances)
            live += pool->child == c && instance.live ? 1 : 0;
    }
    return live;
}

// Walks the lists of all instances of c, whether they are marked live or not.
int EffectChildren::activeParticles(std::size_t c) const {
    int active = 0;
    for (const auto& pool : pools_) {
        if (pool->child != c)
            continue;
        for (const Instance& instance : pool->instances) {
            for (const Particle* p = instance.particles->head; p != nullptr; p = p->next)
                active += p->active ? 1 : 0;
        }
    }
    return active;
}

// Numbers instances across the pools of c: with caps of 4 and 8, k = 5 skips the first pool and
// returns instance 1 of the second.
const Particles* EffectChildren::instance(std::size_t c, std::size_t k) const {
    for (const auto& pool : pools_) {
        if (pool->child != c)
            continue;
        if (k < pool->instances.size())
            return pool->instances[k].particles.get();
        k -= pool->instances.size();
    }
    return nullptr;
}

// Counts as instance() does, so the same c and k give the layer that belongs to those particles.
// The two must stay in step.
const EmitterLayer* EffectChildren::instanceLayer(std::size_t c, std::size_t k) const {
    for (const auto& pool : pools_) {
        if (pool->child != c)
            continue;
        if (k < pool->instances.size())
            return pool->instances[k].layer.get();
        k -= pool->instances.size();
    }
    return nullptr;
}

}  // namespace detail
}  // namespace Motewerk
