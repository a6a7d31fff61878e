// Loading and building effects/demo.json against the InitParticle call it stands for. The two
// run interleaved, repetition by repetition, so that the machine's load falls on both alike;
// compare the ratio of their medians from one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <glintkit_support/stdout_capture.h>

#include "effect_load_work.h"

namespace {

const std::string kDemo = GLINTKIT_DEMO_EFFECT;

void benchInitParticle(benchmark::State& state) {
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    for (auto _ : state)
        benchmark::DoNotOptimize(glintkit_bench::buildDemoByCall());
}

void benchLoadAndBuild(benchmark::State& state) {
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    for (auto _ : state)
        benchmark::DoNotOptimize(glintkit_bench::buildDemoFromFile(kDemo));
}

void benchLoadOnly(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(glintkit_bench::loadDemoFile(kDemo));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (glintkit_bench::loadDemoFile(kDemo) != 1) {
        std::fprintf(stderr, "%s does not load\n", kDemo.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("DemoInitParticle", benchInitParticle)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DemoLoadAndBuild", benchLoadAndBuild)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DemoLoadOnly", benchLoadOnly)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
