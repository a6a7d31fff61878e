// One frame of an emitter: advancing the active particles and releasing the next one.
#include <cstdint>
#include <limits>

#include "internal.h"

namespace Motewerk {

namespace detail {

void emitNext(Particles* particles) {
    Particle* last = particles->head;
    while (last->next != nullptr)
        last = last->next;
    // Activation runs in list order, so an active last particle means the pool is all in play.
    if (last->active)
        return;

    // The counter stops at the largest value instead of overflowing. An interval above that
    // value (from a life range near the 32-bit limit) is then never reached.
    if (particles->emitCounter < std::numeric_limits<std::int32_t>::max()) {
        ++particles->emitCounter;
    }
    // Reached or passed, so that an interval lowered below the counter resumes emission.
    if (static_cast<double>(particles->emitCounter) >=
        static_cast<double>(particles->emitInterval)) {
        particles->current = particles->head;
        while (particles->current->active)
            particles->current = particles->current->next;
        particles->current->active = true;
        particles->emitCounter = 0;
    }
}

}  // namespace detail

int GenerateParticle(unsigned int* texture, Particles* particles) {
    if (particles->head == nullptr)
        return kResultRefused;
    detail::updateActive(particles, [&] { DrawParticle(texture, particles); });
    detail::emitNext(particles);
    return kResultDone;
}

void UpdateParticle(Particles* particles) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;

    p->x += p->vx;
    p->y += p->vy;
    p->y -= particles->gravity;
    if (p->vx > 0)
        p->vx -= particles->drag;
    if (p->vx < 0)
        p->vx += particles->drag;

    if (p->life > 0) {
        // The channel difference is a float; the step and the sum are taken in double.
        const float red = particles->red.end - particles->red.start;
        const float green = particles->green.end - particles->green.start;
        const float blue = particles->blue.end - particles->blue.start;
        p->r = static_cast<float>(p->r + static_cast<double>(red) / p->lifeSpan);
        p->g = static_cast<float>(p->g + static_cast<double>(green) / p->lifeSpan);
        p->b = static_cast<float>(p->b + static_cast<double>(blue) / p->lifeSpan);
    }

    // Life keeps counting down while the particle fades; it stops at the smallest value
    // rather than overflow when an opacity never fades out.
    if (p->life > std::numeric_limits<std::int32_t>::min())
        --p->life;

    if (p->life <= 0) {
        p->a = static_cast<float>(p->a - 0.1);
        if (p->a <= 0)
            reset(particles, kResetCurrent);
    }
}

}  // namespace Motewerk
