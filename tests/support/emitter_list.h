// Walking an emitter's list of particles.
#ifndef GLINTKIT_TESTS_EMITTER_LIST_H
#define GLINTKIT_TESTS_EMITTER_LIST_H

#include <glintkit/glintkit.h>

#include <vector>

namespace glintkit_test {

// The particles of an emitter's list, head first, for a test that changes them.
inline std::vector<Motewerk::Particle*> nodesOf(const Motewerk::Particles& emitter) {
    std::vector<Motewerk::Particle*> nodes;
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next)
        nodes.push_back(p);
    return nodes;
}

// The same particles, to compare and read.
inline std::vector<const Motewerk::Particle*> listOf(const Motewerk::Particles& emitter) {
    const std::vector<Motewerk::Particle*> nodes = nodesOf(emitter);
    return {nodes.begin(), nodes.end()};
}

// The particle n places after the head; the list must hold it.
inline Motewerk::Particle* nth(const Motewerk::Particles& emitter, int n) {
    Motewerk::Particle* p = emitter.head;
    while (n-- > 0)
        p = p->next;
    return p;
}

// Position of p in the emitter's list: its index, -1 for null, -2 when the list does not hold it.
inline int indexIn(const Motewerk::Particles& emitter, const Motewerk::Particle* p) {
    if (p == nullptr)
        return -1;
    int index = 0;
    for (const Motewerk::Particle* q = emitter.head; q != nullptr; q = q->next, ++index) {
        if (q == p)
            return index;
    }
    return -2;
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_EMITTER_LIST_H
