// Writing an emitter's records as text, every member in hexadecimal floating point, for the
// helper programs whose outputs the suites compare line for line.
#ifndef GLINTKIT_TESTS_PARTICLE_RECORDS_H
#define GLINTKIT_TESTS_PARTICLE_RECORDS_H

#include <glintkit/glintkit.h>

#include <cstdio>
#include <vector>

#include "emitter_list.h"

namespace glintkit_test {

// "particles <count>", then one line per particle in list order, on standard output.
inline void writeParticles(const Motewerk::Particles& emitter) {
    const std::vector<const Motewerk::Particle*> particles = listOf(emitter);
    std::printf("particles %zu\n", particles.size());
    for (const Motewerk::Particle* p : particles) {
        std::printf("%a %a %a %a %a %d %d %d %d %a %a %a %a %d\n", p->x, p->y, p->z, p->vx, p->vy,
                    p->life, p->lifeSpan, p->width, p->height, p->r, p->g, p->b, p->a,
                    p->active ? 1 : 0);
    }
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_PARTICLE_RECORDS_H
