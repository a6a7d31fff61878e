// Building and tearing down a pool: InitParticle allocates and spawns N particles one by one,
// DeleteParticle frees them.
#include <glintkit/glintkit.h>

#include "allocation_counter.h"
#include "bench_scene.h"
#include "frame_bench.h"

namespace glintkit_bench {
namespace {

int build(Motewerk::Particles* emitter, int count) {
    return Motewerk::InitParticle(50, 40, count, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f},
                                  {1.0f, 1.0f}, {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false,
                                  emitter);
}

}  // namespace

void benchPoolBuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DiscardedOutput quiet;

    // What malloc holds for one built pool, its block headers included.
    std::int64_t heapBytes = 0;
    {
        Motewerk::Particles emitter;
        const std::int64_t before = heapInUse();
        build(&emitter, count);
        heapBytes = heapInUse() - before;
    }

    glintkit_support::startCountingAllocations();
    for (auto _ : state) {
        Motewerk::Particles emitter;
        benchmark::DoNotOptimize(build(&emitter, count));
        Motewerk::DeleteParticle(&emitter);
    }
    const glintkit_support::AllocationCount allocated = glintkit_support::stopCountingAllocations();
    setCounters(state, count, allocated.bytes);
    state.counters["heap_bytes_per_particle"] =
        benchmark::Counter(static_cast<double>(heapBytes) / count);
    state.SetComplexityN(count);
}

}  // namespace glintkit_bench
