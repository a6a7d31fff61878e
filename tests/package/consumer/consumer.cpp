// A program using an installed glintkit: builds an emitter's pool, checks it and releases it.
#include <glintkit/glintkit.h>

#include <cstdio>

// Checks that the installed headers and library work together: a pool of 50 is built, its list is
// walked from head to count the nodes, and the release has to leave head null. A failed step
// prints to stderr and exits with 1, success with 0.
int main() {
    Motewerk::Particles emitter;
    const int result =
        Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 1.0f}, {1.0f, 1.0f},
                               {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter);
    int count = 0;
    for (const Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next)
        ++count;
    if (result != Motewerk::kResultDone || count != 50) {
        std::fprintf(stderr, "InitParticle gave %d with %d particles\n", result, count);
        return 1;
    }
    if (Motewerk::DeleteParticle(&emitter) != Motewerk::kResultDone || emitter.head != nullptr) {
        std::fprintf(stderr, "DeleteParticle left particles behind\n");
        return 1;
    }
    std::puts("consumer done");
    return 0;
}
