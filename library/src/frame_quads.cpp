// A frame of an emitter written out as quads for any renderer: no GL.
#include "frame_walk.h"

namespace Motewerk {
namespace {

#if GLINTKIT_FRAME_AVX2
__attribute__((target("avx2"))) int quadsFrameAvx2(ParticleVertex* vertices, int maxQuads,
                                                   Particles* particles) {
    return detail::avx2::frameAsQuads(vertices, maxQuads, particles);
}
#endif

}  // namespace

int GenerateParticleQuads(ParticleVertex* vertices, int maxQuads, Particles* particles) {
    if (particles->head == nullptr)
        return 0;
#if GLINTKIT_FRAME_AVX2
    if (__builtin_cpu_supports("avx2"))
        return quadsFrameAvx2(vertices, maxQuads, particles);
#endif
    return detail::frameAsQuads(vertices, maxQuads, particles);
}

}  // namespace Motewerk
