// Per-particle variance of the drawn look.
#include "look_variance.h"

#include <algorithm>

namespace Motewerk {
namespace detail {

LookVariance readLookVariance(const EffectEmitter& e) {
    LookVariance v;
    v.start = {e.varianceRedStart, e.varianceGreenStart, e.varianceBlueStart, e.varianceAlphaStart,
               e.varianceSizeStart};
    v.end = {e.varianceRedEnd, e.varianceGreenEnd, e.varianceBlueEnd, e.varianceAlphaEnd,
             e.varianceSizeEnd};
    v.sizeKept = e.varianceSizeKept;
    // The end variance is unused when the size offset is kept, so it is cleared here, before the
    // loop below, and cannot set any by itself.
    if (v.sizeKept)
        v.end[kVariedSize] = 0.0f;
    for (unsigned q = 0; q < kVariedQuantities; ++q)
        v.any = v.any || v.start[q] != 0.0f || v.end[q] != 0.0f;
    return v;
}

LookOffsets rollLookOffsets(const LookVariance& variance, const SpawnRandom& random) {
    LookOffsets o;
    const auto roll = [&](float spread, unsigned stream) {
        // Maps [0, 1) to [-1, 1) before scaling: a draw of 0.75 with a spread of 0.2 gives 0.1.
        return static_cast<float>((2.0 * random.uniform(stream) - 1.0) * spread);
    };
    for (unsigned q = 0; q < kVariedQuantities; ++q) {
        o.start[q] = roll(variance.start[q], kStreamVarianceStart + q);
        o.end[q] = roll(variance.end[q], kStreamVarianceEnd + q);
    }
    // Equal start and end offsets make the interpolation in varyLook constant, so the size offset
    // holds for the particle's whole life.
    if (variance.sizeKept)
        o.end[kVariedSize] = o.start[kVariedSize];
    return o;
}

void varyLook(const LookOffsets& offsets, float age, float fade, float* rgba, float* halfW,
              float* halfH) {
    // Linear in age: offsets of 0.2 at the start and -0.2 at the end give 0.1 at age 0.25.
    const auto at = [&](unsigned q) {
        return offsets.start[q] + (offsets.end[q] - offsets.start[q]) * age;
    };
    for (unsigned q = kVariedRed; q <= kVariedBlue; ++q)
        rgba[q] = std::clamp(rgba[q] + at(q), 0.0f, 1.0f);
    // The opacity is offset before the fade scales it: (opacity + offset) x fade.
    rgba[kVariedAlpha] = std::clamp(rgba[kVariedAlpha] + at(kVariedAlpha) * fade, 0.0f, fade);
    // The offset applies to the full size, so each half extent takes half of it: an offset of 4
    // adds 2 to both.
    const float half = at(kVariedSize) / 2.0f;
    *halfW = std::max(*halfW + half, 0.0f);
    *halfH = std::max(*halfH + half, 0.0f);
}

}  // namespace detail
}  // namespace Motewerk
