// Many instances of one explosion for callgrind's instruction counts:
//   valgrind --tool=callgrind --instr-atstart=no glintkit_instances INSTANCES FRAMES
// An EffectPool of INSTANCES explosions (a burst of 100 particles through the effects layer,
// drawn with a sprite), all fired at once, each turned its own way about the window's centre
// (so that a particle covers as many pixels, on average, however many instances there are:
// the rasteriser's work per particle is the same), and each fired again as
// soon as it finishes, so that every instance goes through the same frames; the pool advances
// by 1/60 s per frame and draws them all together. Only the FRAMES frames after a warm-up are
// instrumented. Prints the particles drawn in them (the active particles after each frame, summed),
// so that the count divided by it is the instructions per drawn particle: compare 1 instance with
// 200.
#include <glintkit/effects.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_scene.h"
#include "callgrind_marks.h"

namespace {

Motewerk::Effect explosion() {
    Motewerk::EffectEmitter burst;
    burst.origin = {0, 0, 0, 1};
    burst.particles = 100;
    burst.minLife = 30;
    burst.maxLife = 60;
    burst.maxSize = 8;
    burst.minSpeed = {5, 5};
    burst.maxSpeed = {25, 25};
    burst.red = {1.0f, 0.8f};
    burst.green = {0.8f, 0.2f};
    burst.blue = {0.3f, 0.0f};
    burst.spread = 180.0f;
    burst.accelerationY = -0.02f;
    burst.burstCount = 100;
    burst.duration = 1;
    return Motewerk::Effect{"explosion", "", {burst}};
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc == 3 ? std::atoi(argv[1]) : 0;
    const int frames = argc == 3 ? std::atoi(argv[2]) : 0;
    if (count < 1 || count > static_cast<int>(Motewerk::kMaxPoolCapacity) || frames < 1) {
        std::fprintf(stderr, "usage: %s INSTANCES FRAMES\n", argv[0]);
        return 2;
    }
    const unsigned int sprite = glintkit_bench::demoGlState();
    glintkit_bench::DiscardedOutput quiet;
    Motewerk::EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = Motewerk::EffectDraw::Batched;
    options.quietStdout = true;
    Motewerk::EffectPool pool(static_cast<std::size_t>(count));
    Motewerk::EffectError error;
    if (!pool.load(explosion(), options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    std::vector<Motewerk::EffectPlayer*> instances;
    // A new instance gets its place and the sprite; one fired again keeps them.
    // The effect is built around (0, 0); the transform puts it at the centre.
    const auto fire = [&] {
        while (Motewerk::EffectPlayer* player = pool.play()) {
            if (instances.size() == pool.size())
                continue;
            const std::size_t k = instances.size();
            instances.push_back(player);
            *player->texture(0) = sprite;
            player->setTransform({320.0f, 240.0f, static_cast<float>(k * 7 % 360), 1.0f});
        }
    };
    long long drawn = 0;
    const auto frame = [&] {
        fire();
        pool.advance(1.0 / 60, Motewerk::EffectDraw::Batched);
        for (const Motewerk::EffectPlayer* player : instances)
            drawn += player->activeParticles(0);
    };
    for (int i = 0; i < 100; ++i)  // past the first explosions' end: every instance reused
        frame();
    drawn = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i)
        frame();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d instances, %d frames, %lld particles drawn\n", count, frames, drawn);
    return 0;
}
