// Giving a particle its starting state: position, seeded random speed, life and size, colour.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "internal.h"

namespace Motewerk {
namespace {

// Counts every spawn in the library, whichever emitter makes it; the count is the seed of the
// spawn. Unsigned, so that it wraps from the largest value to the smallest without overflow;
// srand receives the same bits that a signed 32-bit counter would hold.
unsigned int spawnCounter = 0;

void reseed() {
    ++spawnCounter;
    std::srand(spawnCounter);
}

// Speed on one axis, in units per frame, from bounds given in tenths. A negative upper bound
// rolls on the negated bounds and negates the result. Bounds that a configuration check would
// reject are clamped here so that a direct spawn still ends: the lower bound can be no higher
// than the upper one, and the negation of INT32_MIN is taken as INT32_MAX.
float speedRoll(std::int32_t upper, std::int32_t lower) {
    if (upper == 0)
        return 0.0f;
    const bool negative = upper < 0;
    std::int64_t u = negative ? -std::int64_t{upper} : std::int64_t{upper};
    std::int64_t l = negative ? -std::int64_t{lower} : std::int64_t{lower};
    if (u > std::numeric_limits<std::int32_t>::max())
        u = std::numeric_limits<std::int32_t>::max();
    if (l > u)
        l = u;
    std::int64_t roll = 0;
    while (roll < l)
        roll = std::rand() % u + 1;
    const float speed = static_cast<float>(static_cast<double>(roll) / 10.0);
    return negative ? -speed : speed;
}

// Life in frames: re-rolled until it reaches minLife. An upper bound below minLife could never
// be met (or would divide by zero), so the roll uses minLife in its place.
std::int32_t lifeRoll(const Particles* particles) {
    std::int32_t life = 0;
    if (particles->minLife < 1)
        return life;
    const std::int32_t upper =
        particles->maxLife < particles->minLife ? particles->minLife : particles->maxLife;
    while (life < particles->minLife)
        life = std::rand() % upper + 1;
    return life;
}

// Size in drawing units, one draw; a maxSize below 1 rolls as 1.
std::int32_t sizeRoll(const Particles* particles) {
    const std::int32_t upper = particles->maxSize < 1 ? 1 : particles->maxSize;
    return std::rand() % upper + 1;
}

void placeAtOrigin(const Particles* particles, Particle* p) {
    p->x = static_cast<float>(particles->origin.x);
    p->y = static_cast<float>(particles->origin.y);
    p->z = static_cast<float>(particles->origin.z);
}

void rollSpeed(const Particles* particles, Particle* p) {
    p->vx = speedRoll(particles->maxVelocity.x, particles->minVelocity.x);
    p->vy = speedRoll(particles->maxVelocity.y, particles->minVelocity.y);
}

void rollLife(const Particles* particles, Particle* p) {
    p->life = p->lifeSpan = lifeRoll(particles);
}

void startColour(const Particles* particles, Particle* p) {
    p->a = particles->alpha;
    p->r = particles->red.start;
    p->g = particles->green.start;
    p->b = particles->blue.start;
}

}  // namespace

// The counter's bits are those of a two's-complement 32-bit value: converting between the
// signed and the unsigned form keeps them.
std::int32_t spawnSeed() {
    return static_cast<std::int32_t>(spawnCounter);
}

void setSpawnSeed(std::int32_t seed) {
    spawnCounter = static_cast<unsigned int>(seed);
}

// The order of the draws decides which particle gets which values: reseed, x speed, y speed,
// life, size.
void initialise(Particles* particles, int mode) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;
    placeAtOrigin(particles, p);
    reseed();
    rollSpeed(particles, p);
    rollLife(particles, p);
    p->width = p->height = sizeRoll(particles);
    startColour(particles, p);
    if (mode == kSpawnInactive)
        p->active = false;
}

// The life roll continues the generator's sequence of the previous spawn; only the speeds come
// from the new seed.
void resetMainCode(Particles* particles) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;
    placeAtOrigin(particles, p);
    rollLife(particles, p);
    startColour(particles, p);
    reseed();
    rollSpeed(particles, p);
}

void reset(Particles* particles, int mode) {
    if (mode == kResetCurrent) {
        resetMainCode(particles);
    } else if (mode == kResetFromHead) {
        if (particles->head == nullptr)
            return;
        for (particles->current = particles->head; particles->current->next != nullptr;
             particles->current = particles->current->next) {
            resetMainCode(particles);
        }
    }
}

}  // namespace Motewerk
