// The firework preset at its peak, for callgrind's instruction counts per drawn particle:
//   valgrind --tool=callgrind --instr-atstart=no \
//       --toggle-collect='Motewerk::detail::EmitterLayer::frame*' \
//       --toggle-collect='Motewerk::detail::EffectChildren::release*' \
//       glintkit_firework_frames firework EFFECT.json FRAMES
//   valgrind --tool=callgrind --instr-atstart=no glintkit_firework_frames quads 10000 FRAMES
// "firework" finds the frame with the most particles in play over the first 600 frames, then
// restarts and instruments FRAMES frames centred on it; it prints the particles and quads (the
// particles' and their trails' segments) those frames drew. With the toggles, only the layer's
// frames (the core's frame, the modifiers, bounds, triggers, trails, the vertices) and the
// sub-emitters' bursts are counted: drawing is GL's work. "quads" instruments FRAMES bare
// GenerateParticleQuads frames of N particles all in play, and prints N times FRAMES.
#include <glintkit/effects.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "callgrind_marks.h"

namespace {

int inPlay(const Motewerk::EffectPlayer& player) {
    int count = 0;
    for (std::size_t i = 0; i < player.emitterCount(); ++i)
        count += player.activeParticles(i);
    return count;
}

int bareQuads(int particles, int frames) {
    Motewerk::EffectEmitter e;
    e.particles = particles;
    e.minLife = 40;
    e.maxLife = 80;
    e.maxSize = 6;
    e.origin = {320, 100, 0, 1};
    e.minSpeed = {1, 5};
    e.maxSpeed = {20, 30};
    Motewerk::Particles emitter;
    if (!Motewerk::buildEmitter(e, &emitter, nullptr))
        return 1;
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next)
        p->active = true;
    std::vector<Motewerk::ParticleVertex> quads(particles * Motewerk::kVerticesPerQuad);
    for (int i = 0; i < 100; ++i)
        Motewerk::GenerateParticleQuads(quads.data(), particles, &emitter);
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i)
        Motewerk::GenerateParticleQuads(quads.data(), particles, &emitter);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%lld particles drawn\n", static_cast<long long>(particles) * frames);
    return 0;
}

int firework(const char* path, int frames) {
    glintkit_bench::demoGlState();
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = Motewerk::EffectDraw::Batched;
    options.quietStdout = true;
    if (!Motewerk::loadEffectFile(path, &effect, &error) || !player.load(effect, options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    int peak = 0;
    int most = -1;
    for (int f = 0; f < 600; ++f) {
        player.frame(Motewerk::EffectDraw::Batched);
        if (inPlay(player) > most) {
            most = inPlay(player);
            peak = f;
        }
    }
    player.restart();
    const int first = peak - frames / 2 > 0 ? peak - frames / 2 : 0;
    for (int f = 0; f < first; ++f)
        player.frame(Motewerk::EffectDraw::Batched);
    long long particles = 0;
    long long quads = 0;
    for (int f = 0; f < frames; ++f) {
        CALLGRIND_START_INSTRUMENTATION;
        player.frame(Motewerk::EffectDraw::Batched);
        CALLGRIND_STOP_INSTRUMENTATION;
        particles += inPlay(player);
        quads += player.layerQuads();
    }
    std::printf("peak at frame %d with %d particles; %lld particles and %lld quads drawn\n", peak,
                most, particles, quads);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string variant = argc == 4 ? argv[1] : "";
    const int frames = argc == 4 ? std::atoi(argv[3]) : 0;
    if (variant == "firework" && frames > 0)
        return firework(argv[2], frames);
    const int particles = argc == 4 ? std::atoi(argv[2]) : 0;
    if (variant == "quads" && frames > 0 && particles > 0)
        return bareQuads(particles, frames);
    std::fprintf(stderr, "usage: %s firework EFFECT.json FRAMES | quads PARTICLES FRAMES\n",
                 argv[0]);
    return 2;
}
