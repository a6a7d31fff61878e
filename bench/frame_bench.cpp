// One frame per iteration: the library's frame calls, the bare GL floor they are measured
// against, and the update alone.
#include <glintkit/glintkit.h>

#include "allocation_counter.h"
#include "bench_scene.h"
#include "frame_bench.h"
#include "frame_variants.h"

namespace glintkit_bench {
namespace {

// Two frames before the timing, in which the batched call grows its scratch buffer (Mesa has
// compiled its shader variants before the first run).
constexpr int kWarmUpFrames = 2;

// How a variant runs its frames.
struct Run {
    // Before each frame, outside the timing, put the particles back on their scattered
    // positions, so that every frame draws a spread of particles however long the run.
    bool scatterEachFrame;
    // Also outside the timing, after the scatter.
    void (*beforeFrame)(Motewerk::Particles*);
    // Once, after the emitter is built.
    void (*setUp)(Motewerk::Particles*);
};

void nothing(Motewerk::Particles*) {}

template <typename Frame>
void runFrames(benchmark::State& state, const Run& run, Frame&& frame) {
    const int count = static_cast<int>(state.range(0));
    unsigned int sprite = demoGlState();
    SpreadEmitter emitter(count);
    run.setUp(&emitter.particles);
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame(&sprite, &emitter.particles);

    glintkit_support::startCountingAllocations();
    for (auto _ : state) {
        if (run.scatterEachFrame) {
            state.PauseTiming();
            emitter.scatter();
            run.beforeFrame(&emitter.particles);
            state.ResumeTiming();
        }
        frame(&sprite, &emitter.particles);
    }
    const glintkit_support::AllocationCount allocated = glintkit_support::stopCountingAllocations();
    setCounters(state, count, allocated.bytes);
}

void updateOnly(unsigned int*, Motewerk::Particles* particles) {
    updateAll(particles);
}

}  // namespace

void benchGenerateParticle(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing}, generateParticleFrame);
}

// The particles are updated outside the timing, so the loop draws them in the very state that
// GenerateParticle draws them in.
void benchFloor(benchmark::State& state) {
    runFrames(state, {true, updateAll, nothing}, floorFrame);
}

void benchUpdate(benchmark::State& state) {
    runFrames(state, {false, nothing, nothing}, updateOnly);
}

void benchUpdateWithoutRespawn(benchmark::State& state) {
    runFrames(state, {false, nothing, makeEndless}, updateOnly);
}

void benchQuads(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing}, quadsFrame);
}

void benchQuadsWalk(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing}, quadsWalkFrame);
}

void benchBatched(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing}, batchedFrame);
}

}  // namespace glintkit_bench
