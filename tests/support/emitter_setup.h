// The arguments of InitParticle as named members, so that a test sets only the ones it is about.
#ifndef GLINTKIT_TESTS_EMITTER_SETUP_H
#define GLINTKIT_TESTS_EMITTER_SETUP_H

#include <glintkit/glintkit.h>

namespace glintkit_test {

// By default a 50-particle emitter shaped like the demonstration's, with every colour end and
// the alpha a value of its own, so that a member stored in the wrong place shows.
struct EmitterSetup {
    int maxLife = 50;
    int minLife = 40;
    int particleCount = 50;
    float gravity = 0.0f;
    int maxSize = 5;
    Motewerk::particleOrigin origin{320, 0, 0, 1};
    Motewerk::particleColor red{1.0f, 0.25f};
    Motewerk::particleColor green{0.5f, 1.0f};
    Motewerk::particleColor blue{0.125f, 0.0f};
    float alpha = 0.875f;
    Motewerk::particleVelocity maxVelocity{0, 10};
    Motewerk::particleVelocity minVelocity{0, 8};
    int drag = 1;
    bool userFlag = true;
};

inline int configure(const EmitterSetup& s, Motewerk::Particles* emitter) {
    return Motewerk::InitParticle(s.maxLife, s.minLife, s.particleCount, s.gravity, s.maxSize,
                                  s.origin, s.red, s.green, s.blue, s.alpha, s.maxVelocity,
                                  s.minVelocity, s.drag, s.userFlag, emitter);
}

// Puts every particle in play at once, with lives spread over their spans (1, 2, ... lifeSpan,
// then again), so that respawns start in the first frames and come at an even rate.
inline void putAllInPlay(Motewerk::Particles* emitter) {
    int i = 0;
    for (Motewerk::Particle* p = emitter->head; p != nullptr; p = p->next, ++i) {
        p->active = true;
        p->life = p->lifeSpan > 0 ? 1 + i % p->lifeSpan : 0;
    }
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_EMITTER_SETUP_H
