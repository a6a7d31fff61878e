// Configuring an emitter and building or tearing down its pool of particles.
#include <cstdint>
#include <iostream>
#include <limits>

#include "internal.h"

namespace Motewerk {
namespace {

// A speed axis runs when its roll can end: an upper bound of 0 ignores the lower one; a
// positive upper bound needs the lower one at most as high, a negative one at least as low,
// and a negative upper bound must have a negation.
bool speedAxisRuns(std::int32_t upper, std::int32_t lower) {
    if (upper > 0)
        return lower <= upper;
    if (upper < 0)
        return lower >= upper && upper != std::numeric_limits<std::int32_t>::min();
    return true;
}

bool configurationRuns(int maxLife, int minLife, int particleCount, int maxSize,
                       particleVelocity maxVelocity, particleVelocity minVelocity) {
    return particleCount != 0 && !(minLife >= 1 && maxLife < minLife) && maxSize >= 1 &&
           speedAxisRuns(maxVelocity.x, minVelocity.x) &&
           speedAxisRuns(maxVelocity.y, minVelocity.y);
}

// Allocates particleCount particles in list order and spawns each once with the given mode.
void buildPool(Particles* particles, int spawnMode) {
    for (std::int32_t i = 0; i < particles->particleCount; ++i) {
        detail::appendParticle(particles);
        initialise(particles, spawnMode);
        particles->current->next = nullptr;
    }
}

void reportAllocation() {
    std::cout << "Memory allocation finished." << std::endl;
}

}  // namespace

namespace detail {

void appendParticle(Particles* particles) {
    particles->newest = new Particle{};
    if (particles->head == nullptr) {
        particles->head = particles->current = particles->newest;
        return;
    }
    while (particles->current->next != nullptr)
        particles->current = particles->current->next;
    particles->current->next = particles->newest;
    particles->current = particles->newest;
}

void releasePool(Particles* particles) {
    particles->current = particles->head;
    while (particles->current != nullptr) {
        Particle* next = particles->current->next;
        delete particles->current;
        particles->current = next;
    }
    particles->head = particles->current = particles->newest = nullptr;
}

}  // namespace detail

int InitParticle(int maxLife, int minLife, int particleCount, float gravity, int maxSize,
                 particleOrigin origin, particleColor red, particleColor green, particleColor blue,
                 float alpha, particleVelocity maxVelocity, particleVelocity minVelocity, int drag,
                 bool userFlag, Particles* particles) {
    if (!configurationRuns(maxLife, minLife, particleCount, maxSize, maxVelocity, minVelocity)) {
        return kResultInvalid;
    }
    particles->maxLife = maxLife;
    particles->minLife = minLife;
    particles->particleCount = particleCount;
    particles->gravity = gravity;
    particles->maxSize = maxSize;
    particles->origin.x = origin.x;
    particles->origin.y = origin.y;
    particles->origin.z = origin.z;
    particles->red = red;
    particles->green = green;
    particles->blue = blue;
    particles->alpha = alpha;
    particles->maxVelocity = maxVelocity;
    particles->minVelocity = minVelocity;
    particles->drag = static_cast<float>(drag / 1000.0);
    particles->userFlag = userFlag;

    // Summed in 64 bits so that no life range can overflow; minLife / 2 truncates toward zero.
    const std::int64_t interval = (std::int64_t{maxLife} + minLife / 2) / particleCount;
    particles->emitInterval = interval < 1 ? 1.0f : static_cast<float>(interval);

    if (particles->head != nullptr)
        return kResultRefused;
    buildPool(particles, kSpawnInactive);
    reportAllocation();
    return kResultDone;
}

int DeleteParticle(Particles* particles) {
    detail::releasePool(particles);
    return kResultDone;
}

int ReInitParticle(Particles* particles) {
    if (particles->head != nullptr)
        return kResultRefused;
    buildPool(particles, kSpawnKeepActive);
    for (particles->current = particles->head; particles->current != nullptr;
         particles->current = particles->current->next) {
        particles->current->active = false;
    }
    reportAllocation();
    return kResultDone;
}

}  // namespace Motewerk
