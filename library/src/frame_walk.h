// The update half of a frame, shared by every frame call: one walk of the pool in list order.
#ifndef GLINTKIT_FRAME_WALK_H
#define GLINTKIT_FRAME_WALK_H

#include "internal.h"
#include "spawn_rolls.h"

// The walk is written once for every frame call, and each call's visit keeps its own state
// (where the next quad goes) in registers only when the walk is inlined into the call.
#if defined(__GNUC__)
#define GLINTKIT_FRAME_INLINE inline __attribute__((always_inline))
#else
#define GLINTKIT_FRAME_INLINE inline
#endif

namespace Motewerk {
namespace detail {

// The walk over the pool with the drift subtracted or not (see advanceDrifting).
template <bool kDrift, typename Visit>
GLINTKIT_FRAME_INLINE EmissionScan walkActive(Particles* particles, const FrameConstants& constants,
                                              const ColourSteps& steps, RunDraws& draws,
                                              Visit& visit) {
    EmissionScan scan{nullptr, nullptr};
    for (Particle* p = particles->head; p != nullptr; p = p->next) {
        scan.last = p;
        if (!p->active) {
            if (scan.firstInactive == nullptr)
                scan.firstInactive = p;
            continue;
        }
        if (advanceDrifting<kDrift>(constants, steps, *p))
            respawn(*particles, *p, draws);
        visit(p);
    }
    return scan;
}

// Advances every active particle in list order, respawning those whose fade is over with the
// run's draws, and calls visit(particle) after each update. The same walk notes the last
// particle and the first inactive one, for the emission. Leaves current null.
template <typename Visit>
GLINTKIT_FRAME_INLINE EmissionScan updateActive(Particles* particles, RunDraws& draws,
                                                Visit&& visit) {
    const FrameConstants constants = frameConstants(*particles);
    const ColourSteps steps(*particles, constants);
    const EmissionScan scan = gravityDrifts(constants.gravity)
                                  ? walkActive<true>(particles, constants, steps, draws, visit)
                                  : walkActive<false>(particles, constants, steps, draws, visit);
    particles->current = nullptr;
    return scan;
}

// A whole frame: the update walk, the C library's generator caught up, the emission.
template <typename Visit>
GLINTKIT_FRAME_INLINE void runFrame(Particles* particles, Visit&& visit) {
    RunDraws draws;
    const EmissionScan scan = updateActive(particles, draws, visit);
    draws.finish();
    emitNext(particles, scan);
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_FRAME_WALK_H
