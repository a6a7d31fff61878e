// The spawn rolls drawn again from the test's own srand/rand, to recompute exactly what the
// library drew. Each test case runs in its own process, so the library's n-th spawn seeds with n.
// Only for sound configurations. Each leaves the generator where the library leaves it, so a
// following rand() tells whether the library drew exactly as many numbers.
#ifndef GLINTKIT_TESTS_REFERENCE_ROLLS_H
#define GLINTKIT_TESTS_REFERENCE_ROLLS_H

#include <glintkit/glintkit.h>

#include <cstdlib>

namespace glintkit_test {

inline float referenceSpeed(int upper, int lower) {
    if (upper == 0)
        return 0.0f;
    const bool negative = upper < 0;
    const int u = negative ? -upper : upper;
    const int l = negative ? -lower : lower;
    int roll = 0;
    while (roll < l)
        roll = std::rand() % u + 1;
    const float speed = static_cast<float>(roll / 10.0);
    return negative ? -speed : speed;
}

inline int referenceLife(int maxLife, int minLife) {
    int life = 0;
    while (life < minLife)
        life = std::rand() % maxLife + 1;
    return life;
}

inline int referenceSize(int maxSize) {
    return std::rand() % maxSize + 1;
}

struct ExpectedSpawn {
    float vx;
    float vy;
    int life;
    int width;  // first spawns only
};

// initialise: reseed, x speed, y speed, life, size.
inline ExpectedSpawn expectedFirstSpawn(const Motewerk::Particles& config, unsigned seed) {
    ExpectedSpawn s{};
    std::srand(seed);
    s.vx = referenceSpeed(config.maxVelocity.x, config.minVelocity.x);
    s.vy = referenceSpeed(config.maxVelocity.y, config.minVelocity.y);
    s.life = referenceLife(config.maxLife, config.minLife);
    s.width = referenceSize(config.maxSize);
    return s;
}

// resetMainCode: life from the generator as it stands, then reseed, x speed, y speed.
inline ExpectedSpawn expectedRespawn(const Motewerk::Particles& config, unsigned seed) {
    ExpectedSpawn s{};
    s.life = referenceLife(config.maxLife, config.minLife);
    std::srand(seed);
    s.vx = referenceSpeed(config.maxVelocity.x, config.minVelocity.x);
    s.vy = referenceSpeed(config.maxVelocity.y, config.minVelocity.y);
    return s;
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_REFERENCE_ROLLS_H
