// A frame of an emitter written out as quads for any renderer: no GL.
#include <cstddef>

#include "frame_walk.h"

namespace Motewerk {

int GenerateParticleQuads(ParticleVertex* vertices, int maxQuads, Particles* particles) {
    if (particles->head == nullptr)
        return 0;
    // A frame with more particles than room still updates all of them; the quads that do not
    // fit are dropped.
    ParticleVertex* next = vertices;
    ParticleVertex* const end =
        maxQuads > 0 ? vertices + static_cast<std::ptrdiff_t>(maxQuads) * kVerticesPerQuad
                     : vertices;
    detail::runFrame(particles, [&](const Particle* p) {
        if (next != end) {
            detail::writeQuad(next, *p);
            next += kVerticesPerQuad;
        }
    });
    return static_cast<int>((next - vertices) / kVerticesPerQuad);
}

}  // namespace Motewerk
