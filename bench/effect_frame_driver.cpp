// Frames of one 10,000-particle emitter for callgrind's instruction counts, three ways:
//   valgrind --tool=callgrind --instr-atstart=no glintkit_effect_frames VARIANT FRAMES
// VARIANT is
//   quads    the bare core frame, GenerateParticleQuads into a buffer of room for every quad;
//   batched  the core's batched frame of the same emitter, called directly (as the player of
//            format version 1 did);
//   plain    the same emitter through EffectPlayer::frame (no version-2 key: the core path);
//   modified an emitter with every spawn, motion and emission modifier of the effects layer,
//            through EffectPlayer::frame;
//   shaped   the same with the look's shape and blend (blend, rotation, spin, stretch, a sheet);
//   layered  the same with the whole look: the shape, and the colour, alpha, size and size
//            factor over life.
// Only the frames are instrumented. For the layer against the bare frame, count the layer's
// own frame (--toggle-collect='Motewerk::detail::EmitterLayer::frame*') against
// GenerateParticleQuads: the draw is GL's work, the same for both.
#include <glintkit/effects.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "callgrind_marks.h"

namespace {

constexpr int kParticles = 10000;

Motewerk::EffectEmitter plainEmitter() {
    Motewerk::EffectEmitter e;
    e.particles = kParticles;
    e.minLife = 40;
    e.maxLife = 80;
    e.maxSize = 6;
    e.origin = {320, 100, 0, 1};
    e.minSpeed = {1, 5};
    e.maxSpeed = {20, 30};
    e.drag = 2;
    return e;
}

// Every spawn, motion and emission modifier, drawn as the core's squares.
Motewerk::EffectEmitter modifiedEmitter() {
    Motewerk::EffectEmitter e = plainEmitter();
    e.areaShape = "ring";
    e.areaRadius = 30.0f;
    e.areaInnerRadius = 10.0f;
    e.spread = 60.0f;
    e.mirror = "x";
    e.speedScaleMin = 0.5f;
    e.speedScaleMax = 1.5f;
    e.accelerationX = 0.01f;
    e.accelerationY = -0.05f;
    e.dragY = 2;
    e.rate = 400.0f;  // more than the pool's respawns: every respawn is kept
    return e;
}

// The same with the look's shape and blend.
Motewerk::EffectEmitter shapedEmitter() {
    Motewerk::EffectEmitter e = modifiedEmitter();
    e.blend = "additive";
    e.rotationMin = -30.0f;
    e.rotationMax = 30.0f;
    e.spinMin = -2.0f;
    e.spinMax = 2.0f;
    e.stretch = 2.0f;
    e.sheetColumns = 2;
    e.sheetRows = 2;
    return e;
}

// The same with the whole look.
Motewerk::EffectEmitter layeredEmitter() {
    Motewerk::EffectEmitter e = shapedEmitter();
    e.colourOverLife = {
        {0.0f, {1.0f, 0.9f, 0.4f}}, {0.5f, {1.0f, 0.4f, 0.1f}}, {1.0f, {0.5f, 0.1f, 0.6f}}};
    e.alphaOverLife = {{0.0f, {0.0f}}, {0.1f, {1.0f}}, {1.0f, {0.2f}}};
    e.sizeOverLife = {{0.0f, {6.0f}}, {0.4f, {20.0f}}, {1.0f, {8.0f}}};
    e.sizeFactorOverLife = {{0.0f, {1.0f}}, {1.0f, {0.5f}}};
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string variant = argc == 3 ? argv[1] : "";
    const int frames = argc == 3 ? std::atoi(argv[2]) : 0;
    if ((variant != "quads" && variant != "batched" && variant != "plain" &&
         variant != "modified" && variant != "shaped" && variant != "layered") ||
        frames < 1) {
        std::fprintf(stderr, "usage: %s quads|batched|plain|modified|shaped|layered FRAMES\n",
                     argv[0]);
        return 2;
    }
    unsigned int sprite = glintkit_bench::demoGlState();
    glintkit_bench::DiscardedOutput quiet;
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = Motewerk::EffectDraw::Batched;
    options.quietStdout = true;
    const Motewerk::EffectEmitter emitter = variant == "layered"    ? layeredEmitter()
                                            : variant == "shaped"   ? shapedEmitter()
                                            : variant == "modified" ? modifiedEmitter()
                                                                    : plainEmitter();
    Motewerk::EffectError error;
    if (!player.load(Motewerk::Effect{"", "", {emitter}}, options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    *player.texture(0) = sprite;
    // Every particle in play from the start, as the other frame benchmarks have them.
    for (Motewerk::Particle* p = player.emitter(0)->head; p != nullptr; p = p->next)
        p->active = true;
    std::vector<Motewerk::ParticleVertex> quads(kParticles * Motewerk::kVerticesPerQuad);
    const auto frame = [&] {
        if (variant == "quads")
            Motewerk::GenerateParticleQuads(quads.data(), kParticles, player.emitter(0));
        else if (variant == "batched")
            Motewerk::GenerateBatchedParticle(player.texture(0), player.emitter(0));
        else
            player.frame(Motewerk::EffectDraw::Batched);
    };
    for (int i = 0; i < 100; ++i)
        frame();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i)
        frame();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d active\n", player.activeParticles(0));
    return 0;
}
