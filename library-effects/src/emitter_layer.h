// The effects layer of one emitter: what an effect file of version 2 adds to the core's
// particles, done from outside the core through its public records and calls.
//
// A frame of a layered emitter is the core's frame run without drawing (GenerateParticleQuads
// with no room: the same updates, rolls and releases as GenerateParticle), then one walk of the
// records that finds this frame's spawns and applies the spawn modifiers to them (area, speed
// scale, spread, mirror) and the motion modifiers to every other active particle
// (acceleration, drag on y), and writes the layer's vertices for the particles the core
// updated. The core's rolls are never touched: the modifiers change records after the core
// has rolled them, and draw their own random values from a counter-based hash.
#ifndef GLINTKIT_EFFECTS_EMITTER_LAYER_H
#define GLINTKIT_EFFECTS_EMITTER_LAYER_H

#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aged_look.h"
#include "life_curve.h"

namespace Motewerk {
namespace detail {

// One corner of a quad as the layer draws it: float position (z included, so one draw takes
// particles of any depth), texture coordinate and colour; 36 bytes, no padding.
struct LayerVertex {
    float x, y, z;
    float s, t;
    float r, g, b, a;
};
static_assert(sizeof(LayerVertex) == 36, "LayerVertex is nine floats");

enum class AreaShape { Point, Line, Rectangle, Circle, Ring };
enum class BlendMode { Alpha, Additive, Premultiplied, Multiply };
enum class SheetMode { Age, Rate, Random };

// An emitter's layer keys, read once into the form a frame uses.
struct LayerSettings {
    AreaShape shape = AreaShape::Point;
    double width = 0.0;
    double height = 0.0;
    double radius = 0.0;
    double innerRadius = 0.0;
    bool edge = false;
    double spreadRadians = 0.0;
    bool mirrorX = false;
    bool mirrorY = false;
    bool scales = false;
    double scaleMin = 1.0;
    double scaleMax = 1.0;
    bool moves = false;
    float accelerationX = 0.0f;
    float accelerationY = 0.0f;
    float dragY = 0.0f;
    // Emission: when emits, the layer owns every release.
    bool emits = false;
    double rate = 0.0;
    std::int64_t delay = 0;
    std::int64_t duration = 0;
    bool loop = false;
    std::int64_t prewarm = 0;
    std::int64_t burstFrame = 0;
    std::int64_t burstCount = 0;
    std::int64_t burstEvery = 0;
    std::int64_t burstTimes = 1;
    // Look.
    BlendMode blend = BlendMode::Alpha;
    bool rotates = false;      // a start angle or a spin
    double rotationMin = 0.0;  // radians
    double rotationMax = 0.0;
    double spinMin = 0.0;  // radians per frame
    double spinMax = 0.0;
    bool align = false;
    double stretch = 0.0;
    int sheetColumns = 1;
    int sheetRows = 1;
    SheetMode sheetMode = SheetMode::Age;
    double sheetRate = 1.0;
    // Corners other than the core's square: turned, stretched or cut from a sheet.
    bool shaped = false;
    // The texture coordinates of the sheet's columns and rows: column c runs from
    // sheetS[c] to sheetS[c + 1], row r (from the top) from sheetT[r + 1] up to sheetT[r].
    std::vector<float> sheetS;
    std::vector<float> sheetT;
    // Look over life: the drawn colour, opacity and size by age (empty: the records' own).
    LifeCurve colourOverLife;
    LifeCurve alphaOverLife;
    LifeCurve sizeOverLife;
    LifeCurve sizeFactorOverLife;
    float spawnAlpha = 1.0f;  // the core's opacity at spawn, what its fade starts from
    bool overLife = false;    // any of the four
    bool ages = false;        // the look needs each particle's age over life
    // Radial and tangential acceleration (units per frame per frame) and orbits: each
    // particle keeps its centre and its own rolls.
    double radialMin = 0.0;
    double radialMax = 0.0;
    double tangentialMin = 0.0;
    double tangentialMax = 0.0;
    bool orbit = false;
    double orbitStartMin = 0.0;
    double orbitStartMax = 0.0;
    double orbitEndMin = 0.0;
    double orbitEndMax = 0.0;
    double orbitSpinMin = 0.0;  // radians per frame
    double orbitSpinMax = 0.0;
    bool centred = false;  // radial or tangential acceleration, or an orbit
};

// What a particle is drawn with: its colour and the half extents of its quad.
struct DrawnLook {
    float r, g, b, a;
    float halfW, halfH;
};

// Age over life: 0 at spawn, 1 when the life is over (and while the particle fades out, or for
// a life of 0).
double ageOf(const Particle& p);

// Frames of prewarm times particles an emitter may ask for: about a second of frames.
constexpr std::int64_t kMaxPrewarmWork = 100000000;

LayerSettings readLayerSettings(const EffectEmitter& emitter);

// Whether the emitter needs the layer: it holds a version-2 key away from its default.
bool usesLayer(const EffectEmitter& emitter);

// Where a world-space emitter's spawns go (EffectEmitter::space "world"): the player puts the
// core's origin at the whole part of the transformed spawn point; the layer adds the fraction
// and turns and scales each spawn's area offset and speed by the effect's rotation and scale
// (turn: the scale times the cosine and the sine of the rotation).
struct SpawnPlacement {
    bool world = false;
    std::int32_t originX = 0;  // the core's origin, as the player set it
    std::int32_t originY = 0;
    double fractionX = 0.0;
    double fractionY = 0.0;
    double cosine = 1.0;  // scale * cos(rotation)
    double sine = 0.0;    // scale * sin(rotation)
};

class EmitterLayer {
  public:
    // seed: the player's; index: the emitter's place in the effect.
    EmitterLayer(const EffectEmitter& emitter, std::int32_t seed, std::size_t index);

    // The emitter's pool was built (again): spawns and frames are counted from 0 and no
    // particle is taken for one the core updated in the frame before; with emission keys the
    // core's own release is switched off (emitInterval beyond any count).
    void restart(Particles* particles);

    // The prewarm frames: frames run now, drawn nowhere.
    void prewarm(Particles* particles, std::vector<LayerVertex>* scratch);

    // One frame of particles (see the top of this file). The quads of the particles the core
    // updated are written from the start of *scratch, kVerticesPerQuad corners each, in list
    // order; *scratch grows to the pool's quads when it is smaller and is never shrunk, so
    // steady frames allocate nothing. \returns the corners written.
    std::size_t frame(Particles* particles, std::vector<LayerVertex>* scratch);

    // Ends emission for good (until restart): no releases, and every particle the core
    // respawns or releases from the next frame on is retired, as after a duration. The flags
    // of what was active are taken from the records, so a layer made for a running emitter
    // (one that played through the core alone) draws its live particles from the next frame.
    void stop(const Particles* particles);

    // The emitter's timeline starts over, as at load, with the particles in play kept and
    // the spawns counted on (so the rolls are new): the delay, bursts and duration count again.
    void startOver();

    // Whether the emitter releases nothing more: stopped, or past a duration that does not
    // loop.
    bool ended() const;

    // Spawns since load or restart, in list order within a frame.
    std::uint64_t spawns() const { return spawns_; }

    BlendMode blend() const { return settings_.blend; }

    // Places this frame's spawns and those after it (until the next call) as placement says.
    void placeSpawns(const SpawnPlacement& placement) { placement_ = placement; }

  private:
    void spawn(Particle* p, std::size_t i);
    void move(Particle* p, std::size_t i) const;
    // Places particle i on its orbit for its age, its speed set to this frame's movement.
    void placeOnOrbit(Particle* p, std::size_t i, float gravity) const;
    // The four corners of particle i as the look has it.
    // ageFrame: the sheet's frame by age, when the sheet follows the age.
    void writeShapedQuad(const Particle& p, std::size_t i, float gravity, std::int32_t ageFrame,
                         const DrawnLook& look, LayerVertex* out) const;
    // The look over life of p's age: the table's entry, or sampled into *sampled when the
    // table has none.
    const AgedLook* agedLook(const Particle& p, AgedLook* sampled) const;
    // This frame's spawns under the emission keys, and the releases of bursts alone.
    void emissionBudget(std::int64_t* spawns, std::int64_t* bursts);

    LayerSettings settings_;
    std::uint64_t randomKey_;
    std::uint64_t spawns_ = 0;
    // Per particle, in list order: whether it was active after the last frame, so the core
    // updated (and would have drawn) it in this one.
    std::vector<std::uint8_t> wasActive_;
    // Per particle: retired by the layer, so spawned afresh before its next release.
    std::vector<std::uint8_t> retired_;
    std::int64_t frames_ = 0;
    bool stopped_ = false;
    double owed_ = 0.0;  // the fraction of a spawn the rate has added up
    // Per particle, rolled at its spawn: start angle and spin (radians), sheet frame.
    std::vector<float> angle_;
    std::vector<float> spin_;
    std::vector<std::uint32_t> sheetFrame_;
    SpawnPlacement placement_;
    // Per particle, rolled at its spawn when settings_.centred: its centre, its radial and
    // tangential acceleration, its orbit's start angle (radians), radii and spin.
    struct Centred {
        float x, y;
        float radial, tangential;
        float angle, startRadius, endRadius, spin;
    };
    std::vector<Centred> centred_;
    // The look over life of every age the emitter's lifeSpans give (empty without one).
    AgedLookTable agedLooks_;
};

// Draws the quads with GL 1.1 client arrays in one glDrawArrays(GL_QUADS), bound to texture,
// under the caller's matrices and blend state; restores the texture binding, the current
// colour and texture coordinate and the client array state. Nothing for no vertices.
// Blend modes other than alpha set GL_BLEND and their function and put the caller's back.
void drawLayerVertices(unsigned int texture, BlendMode blend, const LayerVertex* vertices,
                       std::size_t count);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EMITTER_LAYER_H
