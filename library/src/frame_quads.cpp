// A frame of an emitter written out as quads for any renderer: no GL.
#include <algorithm>
#include <cstddef>

#include "internal.h"

namespace Motewerk {

int GenerateParticleQuads(ParticleVertex* vertices, int maxQuads, Particles* particles) {
    if (particles->head == nullptr)
        return 0;
    const int room = std::max(maxQuads, 0);
    int written = 0;
    // A frame with more particles than room still updates all of them; the quads that do not
    // fit are dropped.
    detail::updateActive(particles, [&] {
        if (written < room) {
            detail::writeQuad(vertices + static_cast<std::ptrdiff_t>(written) * kVerticesPerQuad,
                              *particles->current);
            ++written;
        }
    });
    detail::emitNext(particles);
    return written;
}

}  // namespace Motewerk
