// Per-particle variance of the drawn look: each particle's own offsets of colour, opacity and
// size, rolled once at its spawn from the layer's hash and drawn by age between its start and
// end offsets.
#ifndef GLINTKIT_EFFECTS_LOOK_VARIANCE_H
#define GLINTKIT_EFFECTS_LOOK_VARIANCE_H

#include <glintkit/effects.h>

#include <array>

#include "layer_random.h"

namespace Motewerk {
namespace detail {

// The quantities that vary, in the order of their offsets and random streams.
enum LookQuantity : unsigned { kVariedRed, kVariedGreen, kVariedBlue, kVariedAlpha, kVariedSize };
constexpr unsigned kVariedQuantities = 5;

// An emitter's variance keys, read once.
struct LookVariance {
    std::array<float, kVariedQuantities> start{};
    std::array<float, kVariedQuantities> end{};
    bool sizeKept = false;  // the size's end offset is its start one
    bool any = false;       // any variance away from 0
};

// One particle's offsets, rolled at its spawn.
struct LookOffsets {
    std::array<float, kVariedQuantities> start{};
    std::array<float, kVariedQuantities> end{};
};

LookVariance readLookVariance(const EffectEmitter& emitter);

// Each offset uniform within +-its variance, from a stream of its own.
LookOffsets rollLookOffsets(const LookVariance& variance, const SpawnRandom& random);

// The drawn look at age (0 to 1) offset by the particle's own offsets: rgba (red, green, blue
// and opacity, the opacity already scaled by fade, the fraction of its spawn opacity the core's
// fade has left) and the quad's half extents. Colour ends within 0 to 1, the opacity within 0
// to fade, the half extents at least 0.
void varyLook(const LookOffsets& offsets, float age, float fade, float* rgba, float* halfW,
              float* halfH);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_LOOK_VARIANCE_H
