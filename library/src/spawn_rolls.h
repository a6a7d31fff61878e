// The rolls of a spawn and the two spawns, written once over any source of draws: the C
// library's srand and rand (ReferenceDraws), the values computed from a seed (SeededDraws) or a
// frame's or build's mixture of both (RunDraws). A source has reseed(seed) and next().
#ifndef GLINTKIT_SPAWN_ROLLS_H
#define GLINTKIT_SPAWN_ROLLS_H

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "additive_rand.h"
#include "internal.h"

namespace Motewerk {
namespace detail {

// Counts every spawn in the library, whichever emitter makes it; the count is the seed of the
// spawn. Unsigned, so that it wraps from the largest value to the smallest without overflow;
// srand receives the same bits that a signed 32-bit counter would hold.
extern unsigned int spawnCounter;

// Raises the counter for one spawn and returns the new value, the spawn's seed.
inline unsigned int nextSpawnSeed() {
    return ++spawnCounter;
}

// Where the library left the C library's generator: the seed of its last srand and the rand()
// values it drew since (seed 1 before any srand, which is the sequence rand() starts with).
// Every srand and rand of a spawn goes through seedGenerator and drawFromGenerator, so that
// restoreSpawnPosition can bring the generator back there whatever the caller drew meanwhile.
struct GeneratorPosition {
    unsigned int seed = 1;
    std::uint64_t drawn = 0;
};
extern GeneratorPosition generatorPosition;

inline void seedGenerator(unsigned int seed) {
    std::srand(seed);
    generatorPosition.seed = seed;
    generatorPosition.drawn = 0;
}

inline int drawFromGenerator() {
    ++generatorPosition.drawn;
    return std::rand();
}

// Draws straight from the C library, one srand per reseed.
struct ReferenceDraws {
    void reseed(unsigned int seed) { seedGenerator(seed); }
    int next() { return drawFromGenerator(); }
};

// Speed on one axis, in units per frame, from bounds given in tenths. A negative upper bound
// rolls on the negated bounds and negates the result. Bounds that a configuration check would
// reject are clamped here so that a direct spawn still ends: the lower bound can be no higher
// than the upper one, and the negation of INT32_MIN is taken as INT32_MAX.
template <typename Draws>
float speedRoll(std::int32_t upper, std::int32_t lower, Draws& draws) {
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
        roll = draws.next() % u + 1;
    const float speed = static_cast<float>(static_cast<double>(roll) / 10.0);
    return negative ? -speed : speed;
}

// Life in frames: re-rolled until it reaches minLife. An upper bound below minLife could never
// be met (or would divide by zero), so the roll uses minLife in its place.
template <typename Draws>
std::int32_t lifeRoll(const Particles& e, Draws& draws) {
    std::int32_t life = 0;
    if (e.minLife < 1)
        return life;
    const std::int32_t upper = e.maxLife < e.minLife ? e.minLife : e.maxLife;
    while (life < e.minLife)
        life = draws.next() % upper + 1;
    return life;
}

// Size in drawing units, one draw; a maxSize below 1 rolls as 1.
template <typename Draws>
std::int32_t sizeRoll(const Particles& e, Draws& draws) {
    const std::int32_t upper = e.maxSize < 1 ? 1 : e.maxSize;
    return draws.next() % upper + 1;
}

inline void placeAtOrigin(const Particles& e, Particle& p) {
    p.x = static_cast<float>(e.origin.x);
    p.y = static_cast<float>(e.origin.y);
    p.z = static_cast<float>(e.origin.z);
}

template <typename Draws>
void rollSpeed(const Particles& e, Particle& p, Draws& draws) {
    p.vx = speedRoll(e.maxVelocity.x, e.minVelocity.x, draws);
    p.vy = speedRoll(e.maxVelocity.y, e.minVelocity.y, draws);
}

inline void startColour(const Particles& e, Particle& p) {
    p.a = e.alpha;
    p.r = e.red.start;
    p.g = e.green.start;
    p.b = e.blue.start;
}

// The part of a respawn before its reseed: position, the life roll (which continues the
// generator's sequence of the spawn before), start colour.
template <typename Draws>
void respawnBeforeReseed(const Particles& e, Particle& p, Draws& draws) {
    placeAtOrigin(e, p);
    p.life = p.lifeSpan = lifeRoll(e, draws);
    startColour(e, p);
}

// First spawn, without the active flag: reseed, x speed, y speed, life, size, in this order,
// since the order of the draws decides which particle gets which values.
template <typename Draws>
void firstSpawn(const Particles& e, Particle& p, Draws& draws) {
    placeAtOrigin(e, p);
    draws.reseed(nextSpawnSeed());
    rollSpeed(e, p, draws);
    p.life = p.lifeSpan = lifeRoll(e, draws);
    p.width = p.height = sizeRoll(e, draws);
    startColour(e, p);
}

// Respawn: only the speeds come from the new seed. Keeps width, height and active.
template <typename Draws>
void respawn(const Particles& e, Particle& p, Draws& draws) {
    respawnBeforeReseed(e, p, draws);
    draws.reseed(nextSpawnSeed());
    rollSpeed(e, p, draws);
}

// Whether frames and builds may compute their draws (reseed_path.cpp): the computed path is
// selected and has been found, at first use, to give exactly what srand and rand give. The
// first call may run that check, which reseeds the C library's generator.
bool computedDrawsUsable();

// The draws of one frame or build, in the order the spawns make them, and what the caller then
// sees of the C library's generator. Until the first reseed every draw comes from rand(), which
// continues whatever sequence the caller left (a frame's first respawn draws its life so).
// From the first reseed on, when computed draws are usable, the values come from the seeds
// alone; finish() then reseeds the C library once with the last seed and draws as many values
// as the run drew after it, which leaves the generator exactly where one srand per spawn would.
class RunDraws {
  public:
    RunDraws() = default;
    RunDraws(const RunDraws&) = delete;
    RunDraws& operator=(const RunDraws&) = delete;
    ~RunDraws() { finish(); }

    void reseed(unsigned int seed) {
        if (computed_ == Computed::Unknown)
            computed_ = computedDrawsUsable() ? Computed::Yes : Computed::No;
        if (computed_ == Computed::Yes) {
            seeded_.reseed(seed);
            pending_ = true;
        } else {
            seedGenerator(seed);
        }
    }

    int next() { return pending_ ? seeded_.next() : drawFromGenerator(); }

    // Brings the C library's generator to where the reference path would have left it.
    void finish() {
        if (!pending_)
            return;
        pending_ = false;
        seedGenerator(seeded_.seed());
        for (std::uint64_t i = 0; i < seeded_.drawn(); ++i)
            static_cast<void>(drawFromGenerator());
    }

    // Takes over a sequence computed elsewhere (by a thread of a parallel frame) as the run's
    // last one, so that finish() catches the C library up to it.
    void adopt(const SeededDraws& last) {
        seeded_ = last;
        pending_ = true;
    }

  private:
    enum class Computed { Unknown, Yes, No };
    Computed computed_ = Computed::Unknown;
    bool pending_ = false;
    SeededDraws seeded_;
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_SPAWN_ROLLS_H
