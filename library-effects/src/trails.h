// Trails: the last positions of each particle, recorded by the effects layer after every frame
// (the core keeps none), drawn as a ribbon of quads from the particle back along its path. A
// particle's trail is cut off when it dies and fades out on its own: it keeps its points and
// loses one from its tail each frame, so it shrinks into the place of the death.
#ifndef GLINTKIT_EFFECTS_TRAILS_H
#define GLINTKIT_EFFECTS_TRAILS_H

#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Motewerk {
namespace detail {

struct LayerVertex;

// One recorded position with what the particle's quad had there.
struct TrailPoint {
    float x, y, z;
    float width;  // the particle's size then
    float r, g, b, a;
};

// A ring of a trail's points, the newest at head.
struct TrailRing {
    std::uint32_t head = 0;
    std::uint32_t count = 0;
};

class ParticleTrails {
  public:
    explicit ParticleTrails(const EffectEmitter& emitter);

    // A pool of `particles` slots, every trail empty.
    void resize(std::size_t particles);
    // Every trail (the fading ones too) emptied.
    void clear();

    // The particle of slot i is at `point` after this frame, drawn as it says.
    void record(std::size_t i, const TrailPoint& point);
    // One more point at (x, y), drawn as the newest one (a path ending at a bound).
    void extendTo(std::size_t i, float x, float y);
    // Slot i's particle died or was respawned: its trail fades from now on and a new one
    // begins empty.
    void cutOff(std::size_t i);
    // Slot i's trail and the fading one, emptied at once (a recycled instance).
    void drop(std::size_t i);

    // The ribbons of every trail of at least two points, kVerticesPerQuad corners per segment,
    // appended to *out from index *used (which grows; *out grows as needed); then each fading
    // trail loses its oldest point.
    void writeRibbons(std::vector<LayerVertex>* out, std::size_t* used);

    // The points of slot i's live trail, newest first (for tests and tools).
    std::vector<TrailPoint> points(std::size_t i) const;

    std::int32_t length() const { return length_; }
    // Whether any trail, live or fading, still has points.
    bool anyLeft() const;

  private:
    const TrailPoint& at(const std::vector<TrailPoint>& store, std::size_t i, const TrailRing& ring,
                         std::uint32_t k) const;
    void writeRibbon(const std::vector<TrailPoint>& store, std::size_t i, const TrailRing& ring,
                     LayerVertex* out) const;

    std::int32_t length_;
    float widthStart_, widthEnd_, alphaStart_, alphaEnd_;
    std::vector<TrailPoint> live_;    // length_ points per slot
    std::vector<TrailPoint> fading_;  // length_ points per slot
    std::vector<TrailRing> liveRings_;
    std::vector<TrailRing> fadingRings_;
};

// Bytes a trail of `length` points costs per particle: the live and the fading one.
constexpr std::int64_t trailBytesPerParticle(std::int32_t length) {
    return length <= 0 ? 0 : 2 * static_cast<std::int64_t>(length) * sizeof(TrailPoint);
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_TRAILS_H
