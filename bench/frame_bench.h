// The benchmark bodies; main registers them.
#ifndef GLINTKIT_BENCH_FRAME_BENCH_H
#define GLINTKIT_BENCH_FRAME_BENCH_H

#include <benchmark/benchmark.h>

namespace glintkit_bench {

// GenerateParticle for one frame, then glFinish.
void benchGenerateParticle(benchmark::State& state);
// DrawParticle's GL calls issued by a bare loop over the same particles, then glFinish.
void benchFloor(benchmark::State& state);
// UpdateParticle on every particle of the pool; no GL.
void benchUpdate(benchmark::State& state);
// The same with lives that do not run out during the run, so that no particle respawns.
void benchUpdateWithoutRespawn(benchmark::State& state);
// GenerateBatchedParticle for one frame, then glFinish.
void benchBatched(benchmark::State& state);
// GenerateParticleQuads for one frame, with room for every quad; no GL.
void benchQuads(benchmark::State& state);
// The same frame written nowhere: the update and emission alone.
void benchQuadsWalk(benchmark::State& state);
// InitParticle for the whole pool, then DeleteParticle.
void benchPoolBuild(benchmark::State& state);

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_FRAME_BENCH_H
