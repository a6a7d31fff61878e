// The core-profile renderer's frame, on the core-profile context.
#ifndef GLINTKIT_BENCH_GL3_BENCH_H
#define GLINTKIT_BENCH_GL3_BENCH_H

#include <benchmark/benchmark.h>
#include <glintkit/glintkit.h>

namespace glintkit_bench {

// Makes the core-profile context current with the renderer, the sprite and the demonstration's
// projection set up (once), blending as the demonstration blends.
void coreGlState();

// GenerateGl3Particle for one frame with the sprite, then glFinish.
void gl3Frame(Motewerk::Particles* particles);

// gl3Frame timed like the other frame variants.
void benchGl3(benchmark::State& state);

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_GL3_BENCH_H
