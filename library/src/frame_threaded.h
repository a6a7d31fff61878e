// A frame shared out over several threads, with exactly the sequential frame's outcome.
#ifndef GLINTKIT_FRAME_THREADED_H
#define GLINTKIT_FRAME_THREADED_H

#include <cstddef>
#include <type_traits>
#include <vector>

#include "internal.h"

namespace Motewerk {
namespace detail {

// Where a threaded frame writes its quads: quad i of the frame (the i-th particle in play, in
// list order) goes to vertices + 4 i while i < room.
struct QuadTarget {
    ParticleVertex* vertices;
    std::size_t room;
};

// The particles in play of the last threaded frame, in list order, kept for the caller
// (GenerateBatchedParticleThreaded reads their depths).
const std::vector<Particle*>& threadedFrameParticles();

// Fewer particles in play than this run sequentially.
constexpr std::size_t kSmallestThreadedFrame = 4096;

// Runs one frame of a non-empty emitter on the given threads. prepare(n) is called on the
// calling thread once the number n of particles in play is known, before anything is updated,
// and returns where the quads go.
// \returns the number of particles updated.
template <typename Prepare>
std::size_t runThreadedFrame(Particles* particles, const FrameThreads& threads, Prepare&& prepare);

// The implementation behind runThreadedFrame, with prepare as a plain function.
std::size_t runThreadedFrameWith(Particles* particles, const FrameThreads& threads,
                                 QuadTarget (*prepare)(void* context, std::size_t inPlay),
                                 void* context);

template <typename Prepare>
std::size_t runThreadedFrame(Particles* particles, const FrameThreads& threads, Prepare&& prepare) {
    using Callable = std::remove_reference_t<Prepare>;
    Callable* callable = &prepare;
    return runThreadedFrameWith(
        particles, threads,
        [](void* context, std::size_t inPlay) {
            return (*static_cast<Callable*>(context))(inPlay);
        },
        callable);
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_FRAME_THREADED_H
