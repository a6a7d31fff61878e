// One frame of an emitter: advancing the active particles and releasing the next one.
#include <cstdint>
#include <limits>

#include "frame_walk.h"

namespace Motewerk {

namespace detail {

void emitNext(Particles* particles, const EmissionScan& scan) {
    // Activation runs in list order, so an active last particle means the pool is all in play.
    if (scan.last->active)
        return;

    // The counter stops at the largest value instead of overflowing. An interval above that
    // value (from a life range near the 32-bit limit) is then never reached.
    if (particles->emitCounter < std::numeric_limits<std::int32_t>::max()) {
        ++particles->emitCounter;
    }
    // Reached or passed, so that an interval lowered below the counter resumes emission. The
    // walk found the last particle inactive, so it found a first inactive one too.
    if (static_cast<double>(particles->emitCounter) >=
        static_cast<double>(particles->emitInterval)) {
        particles->current = scan.firstInactive;
        particles->current->active = true;
        particles->emitCounter = 0;
    }
}

}  // namespace detail

int GenerateParticle(unsigned int* texture, Particles* particles) {
    if (particles->head == nullptr)
        return kResultRefused;
    detail::runFrame(particles, [&](Particle* p) {
        particles->current = p;
        DrawParticle(texture, particles);
    });
    return kResultDone;
}

void UpdateParticle(Particles* particles) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;
    if (detail::advance(detail::frameConstants(*particles), detail::DividedColourSteps{}, *p))
        reset(particles, kResetCurrent);
}

}  // namespace Motewerk
