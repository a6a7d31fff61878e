// The glintkit benchmarks, each variant for every particle count, timed in real time since
// Mesa renders on threads of its own.
#include <benchmark/benchmark.h>

#include "bench_scene.h"
#include "egl_context.h"
#include "frame_bench.h"
#if defined(GLINTKIT_BENCH_GL3)
#include "gl3_bench.h"
#endif

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left counts as unrecognised and
    // ends the program with 1 before any GL setup.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Comes before rendererName, as GL can name its renderer only while a context is current.
    glintkit_bench::demoGlState();
    benchmark::AddCustomContext("gl_renderer", glintkit_support::rendererName());

    struct Variant {
        const char* name;
        void (*run)(benchmark::State&);
    };
    const Variant variants[] = {
        {"GenerateParticle", glintkit_bench::benchGenerateParticle},
        {"Floor", glintkit_bench::benchFloor},
        {"UpdateParticle", glintkit_bench::benchUpdate},
        {"UpdateParticleWithoutRespawn", glintkit_bench::benchUpdateWithoutRespawn},
        {"GenerateBatchedParticle", glintkit_bench::benchBatched},
        {"GenerateParticleQuads", glintkit_bench::benchQuads},
        {"GenerateParticleQuadsNoRoom", glintkit_bench::benchQuadsWalk},
#if defined(GLINTKIT_BENCH_GL3)
        {"GenerateGl3Particle", glintkit_bench::benchGl3},
#endif
    };
    // Registering runs nothing yet; particleCounts supplies the arguments, which benchGl3, for
    // one, reads as state.range(0).
    for (const Variant& v : variants) {
        benchmark::RegisterBenchmark(v.name, v.run)
            ->Apply(glintkit_bench::particleCounts)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // Registered apart from the table because only this one takes Complexity, which fits the times
    // to a linear cost using the N that benchPoolBuild passes to SetComplexityN: 2,000 particles
    // should take about twice as long as 1,000.
    benchmark::RegisterBenchmark("PoolBuild", glintkit_bench::benchPoolBuild)
        ->Apply(glintkit_bench::particleCounts)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->Complexity(benchmark::oN);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
