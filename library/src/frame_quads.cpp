// A frame of an emitter written out as quads for any renderer: no GL.
#include <cstddef>

#include "frame_walk.h"

namespace Motewerk {
namespace {

// A frame with more particles than room still updates all of them; the quads that do not fit
// are dropped.
GLINTKIT_FRAME_INLINE int quadsFrame(ParticleVertex* vertices, int maxQuads, Particles* particles) {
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

#if GLINTKIT_ADDITIVE_AVX2
__attribute__((target("avx2"))) int quadsFrameAvx2(ParticleVertex* vertices, int maxQuads,
                                                   Particles* particles) {
    return quadsFrame(vertices, maxQuads, particles);
}
#endif

}  // namespace

int GenerateParticleQuads(ParticleVertex* vertices, int maxQuads, Particles* particles) {
    if (particles->head == nullptr)
        return 0;
#if GLINTKIT_ADDITIVE_AVX2
    if (__builtin_cpu_supports("avx2"))
        return quadsFrameAvx2(vertices, maxQuads, particles);
#endif
    return quadsFrame(vertices, maxQuads, particles);
}

}  // namespace Motewerk
