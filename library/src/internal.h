// Declarations shared between the library's sources; not installed.
#ifndef GLINTKIT_INTERNAL_H
#define GLINTKIT_INTERNAL_H

#include <glintkit/glintkit.h>

namespace Motewerk {
namespace detail {

// Frees every particle from head on and leaves head, current and newest null.
void releasePool(Particles* particles);

// The update half of a frame: walks the pool in list order and, for every active particle,
// calls UpdateParticle with current at it and then visit(). Leaves current null.
template <typename Visit>
void updateActive(Particles* particles, Visit&& visit) {
    for (particles->current = particles->head; particles->current != nullptr;
         particles->current = particles->current->next) {
        if (particles->current->active) {
            UpdateParticle(particles);
            visit();
        }
    }
}

// The emission half of a frame: while the last particle is still inactive, counts this frame
// and, once emitCounter has reached emitInterval, activates the first inactive particle and
// leaves current at it.
void emitNext(Particles* particles);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_INTERNAL_H
