// Giving a particle its starting state: position, seeded random speed, life and size, colour.
// The spawns a caller makes directly draw from srand and rand, one reseed per spawn.
#include <cstdint>

#include "spawn_rolls.h"

namespace Motewerk {

namespace detail {

unsigned int spawnCounter = 0;
GeneratorPosition generatorPosition;

}  // namespace detail

// The counter's bits are those of a two's-complement 32-bit value: converting between the
// signed and the unsigned form keeps them.
std::int32_t spawnSeed() {
    return static_cast<std::int32_t>(detail::spawnCounter);
}

void setSpawnSeed(std::int32_t seed) {
    detail::spawnCounter = static_cast<unsigned int>(seed);
}

SpawnPosition spawnPosition() {
    return SpawnPosition{spawnSeed(), detail::generatorPosition.seed,
                         detail::generatorPosition.drawn};
}

void restoreSpawnPosition(const SpawnPosition& position) {
    setSpawnSeed(position.counter);
    detail::seedGenerator(position.seed);
    for (std::uint64_t i = 0; i < position.drawn; ++i)
        static_cast<void>(detail::drawFromGenerator());
}

void initialise(Particles* particles, int mode) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;
    detail::ReferenceDraws draws;
    detail::firstSpawn(*particles, *p, draws);
    if (mode == kSpawnInactive)
        p->active = false;
}

void resetMainCode(Particles* particles) {
    Particle* p = particles->current;
    if (p == nullptr)
        return;
    detail::ReferenceDraws draws;
    detail::respawn(*particles, *p, draws);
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
