// Configuring an emitter and building or tearing down its pool of particles.
#include <cstdint>
#include <iostream>
#include <limits>

#include "spawn_rolls.h"

namespace Motewerk {
namespace {

// A roll draws rand() % upper + 1 until the value reaches lower, so with 1 <= lower <= upper it
// takes upper / (upper - lower + 1) draws on average. At most kMostDrawsPerRoll is allowed,
// tested as a product in 64 bits so that no 32-bit bound can overflow it or round a quotient.
constexpr std::int64_t kMostDrawsPerRoll = std::int64_t{1} << 20;

bool rollEndsSoon(std::int64_t upper, std::int64_t lower) {
    if (lower < 1)
        return true;  // nothing is drawn
    return lower <= upper && upper <= kMostDrawsPerRoll * (upper - lower + 1);
}

// A speed axis with upper bound 0 draws nothing; a negative upper bound rolls on the negated
// bounds, and INT32_MIN has no 32-bit negation.
bool speedAxisRuns(std::int32_t upper, std::int32_t lower) {
    if (upper == 0)
        return true;
    if (upper == std::numeric_limits<std::int32_t>::min())
        return false;
    if (upper < 0)
        return rollEndsSoon(-std::int64_t{upper}, -std::int64_t{lower});
    return rollEndsSoon(upper, lower);
}

bool configurationRuns(int maxLife, int minLife, int particleCount, int maxSize,
                       particleVelocity maxVelocity, particleVelocity minVelocity) {
    return particleCount >= 1 && rollEndsSoon(maxLife, minLife) && maxSize >= 1 &&
           speedAxisRuns(maxVelocity.x, minVelocity.x) &&
           speedAxisRuns(maxVelocity.y, minVelocity.y);
}

// Adds a zeroed particle (inactive, next null) at the end of the list and leaves current and
// newest at it. current is null or at the last particle, as a build leaves it.
void appendParticle(Particles* particles) {
    particles->newest = new Particle{};
    ++detail::poolGeneration;
    if (particles->head == nullptr) {
        particles->head = particles->current = particles->newest;
        return;
    }
    while (particles->current->next != nullptr)
        particles->current = particles->current->next;
    particles->current->next = particles->newest;
    particles->current = particles->newest;
}

// Allocates particleCount particles in list order and spawns each once as initialise does with
// the given mode. The spawns draw as one run: a failed allocation leaves the C library's
// generator where the spawns made so far leave it.
void buildPool(Particles* particles, int spawnMode) {
    detail::RunDraws draws;
    for (std::int32_t i = 0; i < particles->particleCount; ++i) {
        appendParticle(particles);
        detail::firstSpawn(*particles, *particles->current, draws);
        if (spawnMode == kSpawnInactive)
            particles->current->active = false;
    }
}

void reportAllocation() {
    std::cout << "Memory allocation finished." << std::endl;
}

}  // namespace

namespace detail {

std::uint64_t poolGeneration = 0;

void releasePool(Particles* particles) {
    ++poolGeneration;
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
    // A new particle starts inactive, and the spawn mode that keeps the flag keeps it so.
    buildPool(particles, kSpawnKeepActive);
    particles->current = nullptr;
    reportAllocation();
    return kResultDone;
}

}  // namespace Motewerk
