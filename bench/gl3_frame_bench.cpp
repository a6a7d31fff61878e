// The core-profile renderer's frame, timed.
#include "allocation_counter.h"
#include "bench_scene.h"
#include "gl3_bench.h"

namespace glintkit_bench {

// As the other frame variants run: two warm-up frames, the particles put back on their
// scattered places before every frame outside the timing.
void benchGl3(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    coreGlState();
    SpreadEmitter emitter(count);
    for (int i = 0; i < 2; ++i)
        gl3Frame(&emitter.particles);
    glintkit_support::startCountingAllocations();
    for (auto _ : state) {
        state.PauseTiming();
        emitter.scatter();
        state.ResumeTiming();
        gl3Frame(&emitter.particles);
    }
    const glintkit_support::AllocationCount allocated = glintkit_support::stopCountingAllocations();
    setCounters(state, count, allocated.bytes);
}

}  // namespace glintkit_bench
