// The effects layer's random values: a hash of a counter, never rand(), so that the core's own
// sequence of rand() calls is left exactly as it is and a restart replays every value.
#ifndef GLINTKIT_EFFECTS_LAYER_RANDOM_H
#define GLINTKIT_EFFECTS_LAYER_RANDOM_H

#include <cstdint>

namespace Motewerk {
namespace detail {

// A 64-bit finaliser that spreads every input bit over every output bit.
constexpr std::uint64_t mixBits(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// What one emitter's random values are drawn from: the player's seed and the emitter's place
// in the effect.
constexpr std::uint64_t emitterRandomKey(std::int32_t seed, std::uint64_t emitter) {
    return mixBits(mixBits(static_cast<std::uint32_t>(seed)) ^ (emitter + 1));
}

// The random values of one spawn of an emitter, numbered from 0 since load or restart. Each
// use of a random value at a spawn has a stream of its own, so adding a modifier never changes
// the values another one draws.
class SpawnRandom {
  public:
    constexpr SpawnRandom(std::uint64_t emitterKey, std::uint64_t spawn)
        : key_(mixBits(emitterKey ^ mixBits(spawn))) {}

    // Uniform in [0, 1).
    double uniform(unsigned stream) const {
        return static_cast<double>(mixBits(key_ + stream) >> 11) * 0x1p-53;
    }

  private:
    std::uint64_t key_;
};

// Streams of a spawn.
enum SpawnStream : unsigned {
    kStreamSpeedScale,
    kStreamSpread,
    kStreamMirrorX,
    kStreamMirrorY,
    kStreamAreaA,
    kStreamAreaB,
    kStreamAreaC,
    kStreamRotation,
    kStreamSpin,
    kStreamSheet,
    kStreamRadialAcceleration,
    kStreamTangentialAcceleration,
    kStreamOrbitStartRadius,
    kStreamOrbitEndRadius,
    kStreamOrbitSpin,
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_LAYER_RANDOM_H
