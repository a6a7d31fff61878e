// The studio's frame against the bare effect frame: an effect of 10,000 particles (ten
// emitters of 1,000, all in play, drawn batched) in a 1280 x 720 framebuffer of the headless
// context. The bare frame is glintkit-render's: clear the 640 x 480 area, one frame of the
// player. The studio frame is the whole of it: the window cleared, the effect in the preview
// and kept for pausing, the panel built with Dear ImGui and drawn by its OpenGL 2 backend.
// Both end with glFinish, so the GL's deferred work is inside the figure.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <glintkit/effects.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>
#include <valgrind/callgrind.h>

#include "bench_scene.h"
#include "egl_context.h"
#include "studio.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr int kEmitters = 10;
constexpr int kPerEmitter = 1000;
// One particle joins each emitter per frame; after this many frames all are in play.
constexpr int kWarmUpFrames = kPerEmitter + 10;

std::string g_effectPath;

Motewerk::Effect benchEffect() {
    Motewerk::Effect effect;
    effect.name = "studio bench";
    for (int i = 0; i < kEmitters; ++i) {
        Motewerk::EffectEmitter e = Motewerk::EffectEmitter{};
        e.name = "e" + std::to_string(i);
        e.particles = kPerEmitter;
        e.minLife = 300;
        e.maxLife = 400;
        e.maxSize = 5;
        e.origin = {32 + 64 * i, 40, 0, 1};
        e.red = {1.0f, 1.0f};
        e.green = {1.0f, 0.3f};
        e.blue = {1.0f, 0.0f};
        e.alpha = 1.0f;
        e.minSpeed = {-6, 2};
        e.maxSpeed = {6, 12};
        e.drag = 1;
        effect.emitters.push_back(e);
    }
    return effect;
}

void bareFrame(Motewerk::EffectPlayer& player) {
    glViewport(0, 0, 640, 480);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    player.frame(Motewerk::EffectDraw::Batched);
    glFinish();
}

void benchBareFrame(benchmark::State& state) {
    Motewerk::EffectPlayer player;
    Motewerk::EffectError error;
    {
        glintkit_bench::DiscardedOutput quiet;
        glintkit_support::applyDemoState();
        if (!player.load(benchEffect(), Motewerk::EffectPlayerOptions{}, &error)) {
            state.SkipWithError(error.text().c_str());
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i)
            bareFrame(player);
    }
    for (auto _ : state)
        bareFrame(player);
    state.counters["particles"] = kEmitters * kPerEmitter;
}

void studioFrame(glintkit_studio::Studio& studio) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWindowWidth, kWindowHeight);
    io.DeltaTime = 1.0f / 60.0f;
    studio.frame(kWindowWidth, kWindowHeight);
    glFinish();
}

void benchStudioFrame(benchmark::State& state) {
    std::ostringstream out;
    std::ostringstream err;
    glintkit_studio::Studio studio(out, err);
    {
        glintkit_bench::DiscardedOutput quiet;
        std::string problem;
        const auto lookup = [](const char* name) -> void* {
            return reinterpret_cast<void*>(eglGetProcAddress(name));
        };
        if (!studio.start(g_effectPath, lookup, &problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
        studio.setBatched(true);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            studioFrame(studio);
            out.str("");
        }
    }
    for (auto _ : state)
        studioFrame(studio);
    studio.stop();
    state.counters["particles"] = kEmitters * kPerEmitter;
}

// "--count bare|studio FRAMES": the warm-up, then FRAMES frames of one kind with callgrind's
// instrumentation on, for instruction counts that do not drift with the machine's load.
int countFrames(const std::string& kind, int frames) {
    std::ostringstream out;
    std::ostringstream err;
    glintkit_bench::DiscardedOutput quiet;
    if (kind == "bare") {
        Motewerk::EffectPlayer player;
        Motewerk::EffectError error;
        glintkit_support::applyDemoState();
        if (!player.load(benchEffect(), Motewerk::EffectPlayerOptions{}, &error))
            return 1;
        for (int i = 0; i < kWarmUpFrames; ++i)
            bareFrame(player);
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < frames; ++i)
            bareFrame(player);
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    glintkit_studio::Studio studio(out, err);
    std::string problem;
    const auto lookup = [](const char* name) -> void* {
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    };
    if (kind != "studio" || !studio.start(g_effectPath, lookup, &problem))
        return 1;
    studio.setBatched(true);
    for (int i = 0; i < kWarmUpFrames; ++i)
        studioFrame(studio);
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i)
        studioFrame(studio);
    CALLGRIND_STOP_INSTRUMENTATION;
    studio.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string countKind;
    int countFramesWanted = 0;
    if (argc == 4 && std::string(argv[1]) == "--count") {
        countKind = argv[2];
        countFramesWanted = std::atoi(argv[3]);
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
    }
    // A context drawing into a framebuffer of the studio window's size.
    static glintkit_support::HeadlessContext* const context = new glintkit_support::HeadlessContext;
    const std::string failure = context->open(kWindowWidth, kWindowHeight);
    if (!failure.empty()) {
        std::fprintf(stderr, "no GL context: %s\n", failure.c_str());
        return 3;
    }
    benchmark::AddCustomContext("gl_renderer", glintkit_support::rendererName());

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("glintkit-studio-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    g_effectPath = (folder / "bench.json").string();
    Motewerk::EffectError error;
    if (!Motewerk::saveEffectFile(benchEffect(), g_effectPath, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplOpenGL2_Init();

    if (!countKind.empty()) {
        const int status = countFrames(countKind, countFramesWanted);
        ImGui_ImplOpenGL2_Shutdown();
        ImGui::DestroyContext();
        std::filesystem::remove_all(folder);
        return status;
    }

    benchmark::RegisterBenchmark("BareEffectFrame", benchBareFrame)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StudioFrame", benchStudioFrame)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext();
    std::filesystem::remove_all(folder);
    return 0;
}
