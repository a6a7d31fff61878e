// glintkit-render's frame loop against bare GenerateParticle frames of the same emitters, in
// one process and one context, the cases interleaved so that the machine's load hits both.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "loop_scene.h"

namespace {

using glintkit_render_bench::Loop;
using glintkit_render_bench::LoopScene;

// One scene per effect for the whole run (and so one context), warmed up until every pool is
// in play.
LoopScene& scene(const std::string& name) {
    static std::map<std::string, std::unique_ptr<LoopScene>> scenes;
    auto& slot = scenes[name];
    if (!slot) {
        slot = std::make_unique<LoopScene>(std::string(GLINTKIT_PRESET_DIR) + "/" + name + ".json");
        slot->run(Loop::Bare, 300);
        slot->run(Loop::Tool, 300);
    }
    return *slot;
}

void frames(benchmark::State& state, const std::string& name, Loop loop) {
    LoopScene& s = scene(name);
    for (auto _ : state)
        s.run(loop, 1);
    state.counters["particles"] = s.activeParticles(loop);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void registerCases() {
    for (const char* name : {"demo", "dust"}) {
        benchmark::RegisterBenchmark((std::string("BareFrames/") + name).c_str(),
                                     [name](benchmark::State& s) { frames(s, name, Loop::Bare); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("RenderLoop/") + name).c_str(),
                                     [name](benchmark::State& s) { frames(s, name, Loop::Tool); })
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
