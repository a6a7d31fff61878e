// Runs a fixed number of frames of one benchmark variant, for instruction counts that do not
// drift with the machine's load:
//   valgrind --tool=callgrind --instr-atstart=no glintkit_frames VARIANT N FRAMES
// VARIANT is generate, floor, batched, update, quads, quads-no-room or gl3 (the core-profile
// renderer, on a core-profile context). Only the frames are instrumented: the context,
// the emitter, two warm-up frames and the scatter before each frame are not.
#include <glintkit/glintkit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_scene.h"
#include "frame_variants.h"
#if defined(GLINTKIT_BENCH_GL3)
#include "gl3_bench.h"
#endif

#include "callgrind_marks.h"

namespace {

void updateOnly(unsigned int*, Motewerk::Particles* particles) {
    glintkit_bench::updateAll(particles);
}

#if defined(GLINTKIT_BENCH_GL3)
void gl3Only(unsigned int*, Motewerk::Particles* particles) {
    glintkit_bench::gl3Frame(particles);
}
#endif

void floorOnly(unsigned int* texture, Motewerk::Particles* particles) {
    glintkit_bench::floorFrame(texture, particles);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s generate|floor|batched|update|quads|quads-no-room|gl3 N FRAMES\n",
                     argv[0]);
        return 2;
    }
    const std::string variant = argv[1];
    const int count = std::atoi(argv[2]);
    const int frames = std::atoi(argv[3]);
    void (*frame)(unsigned int*, Motewerk::Particles*) = nullptr;
    if (variant == "generate")
        frame = glintkit_bench::generateParticleFrame;
    else if (variant == "floor")
        frame = floorOnly;
    else if (variant == "batched")
        frame = glintkit_bench::batchedFrame;
    else if (variant == "update")
        frame = updateOnly;
    else if (variant == "quads")
        frame = glintkit_bench::quadsFrame;
    else if (variant == "quads-no-room")
        frame = glintkit_bench::quadsWalkFrame;
#if defined(GLINTKIT_BENCH_GL3)
    else if (variant == "gl3")
        frame = gl3Only;
#endif
    if (frame == nullptr || count < 1 || frames < 1) {
        std::fprintf(stderr, "unknown variant or bad count: %s %s %s\n", argv[1], argv[2], argv[3]);
        return 2;
    }

    unsigned int sprite = 0;
#if defined(GLINTKIT_BENCH_GL3)
    if (variant == "gl3")
        glintkit_bench::coreGlState();
    else
#endif
        sprite = glintkit_bench::demoGlState();
    glintkit_bench::SpreadEmitter emitter(count);
    for (int i = 0; i < 2; ++i)
        frame(&sprite, &emitter.particles);
    for (int i = 0; i < frames; ++i) {
        emitter.scatter();
        // The floor draws the particles in the state the frame call would draw them in.
        if (variant == "floor")
            glintkit_bench::updateAll(&emitter.particles);
        CALLGRIND_START_INSTRUMENTATION;
        frame(&sprite, &emitter.particles);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    return 0;
}
