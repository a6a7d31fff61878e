// Runs a fixed number of frames of one loop on one effect, for instruction counts that do not
// drift with the machine's load:
//   valgrind --tool=callgrind --instr-atstart=no glintkit_render_frames tool|bare EFFECT WARM N
// Only the N frames are instrumented: the context, the build and WARM warm-up frames are not.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loop_scene.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

using glintkit_render_bench::Loop;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s tool|bare EFFECT.json WARMUP FRAMES\n", argv[0]);
        return 2;
    }
    const std::string variant = argv[1];
    const int warmup = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]);
    if ((variant != "tool" && variant != "bare") || warmup < 0 || frames < 1) {
        std::fprintf(stderr, "unknown loop or bad frame count\n");
        return 2;
    }
    const Loop loop = variant == "tool" ? Loop::Tool : Loop::Bare;
    glintkit_render_bench::LoopScene scene(argv[2]);
    scene.run(loop, warmup);
    CALLGRIND_START_INSTRUMENTATION;
    scene.run(loop, frames);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%s %s: %d active particles after %d frames\n", argv[1], argv[2],
                scene.activeParticles(loop), warmup + frames);
    return 0;
}
