// The frames the benchmarks time, shared by the benchmark program and the frame driver.
#ifndef GLINTKIT_BENCH_FRAME_VARIANTS_H
#define GLINTKIT_BENCH_FRAME_VARIANTS_H

#include <glintkit/glintkit.h>

namespace glintkit_bench {

// GenerateParticle, then glFinish.
void generateParticleFrame(unsigned int* texture, Motewerk::Particles* particles);

// Exactly the GL calls DrawParticle makes, for every active particle, issued by a bare loop
// with no library code between them: what the per-particle design cannot go below. Then
// glFinish.
void floorFrame(const unsigned int* texture, const Motewerk::Particles* particles);

// GenerateBatchedParticle, then glFinish.
void batchedFrame(unsigned int* texture, Motewerk::Particles* particles);

// GenerateParticleQuads into an array with room for the whole pool; no GL.
void quadsFrame(unsigned int* texture, Motewerk::Particles* particles);

// GenerateParticleQuads with no room: the same frame, every update and the emission, without
// writing a quad. What the quads cost is the difference to quadsFrame.
void quadsWalkFrame(unsigned int* texture, Motewerk::Particles* particles);

// UpdateParticle on every active particle, in list order; no GL.
void updateAll(Motewerk::Particles* particles);

// Gives every particle a life too long to run out during a run.
void makeEndless(Motewerk::Particles* particles);

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_FRAME_VARIANTS_H
