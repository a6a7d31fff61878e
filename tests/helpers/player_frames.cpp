// Plays an effect file through EffectPlayer, drawn with GL 1.1 arrays in a compatibility
// context (EffectDraw::Batched) or through the core-profile renderer in a 3.3 core-profile
// context (EffectDraw::CoreProfile), and writes what it drew to standard output in
// batched_frames' format, for the suites to compare the two draws. A fresh process per
// rendering, so that both start from the same spawn counter.
//
// Usage: player_frames EFFECT SPRITE-DIR batched|core FRAMES
// Output, per frame: "frame 0 <frame number> <active particles of all emitters>", then 640 x
// 480 RGBA8 pixels, bottom row first. After the last frame: each emitter's records.
#include <epoxy/gl.h>
#include <glintkit/effects.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core_context.h"
#include "egl_context.h"
#include "particle_records.h"

int main(int argc, char** argv) {
    const std::string draw = argc == 5 ? argv[3] : "";
    if (draw != "batched" && draw != "core") {
        std::fprintf(stderr, "usage: %s EFFECT SPRITE-DIR batched|core FRAMES\n", argv[0]);
        return 2;
    }
    const bool core = draw == "core";
    const std::string failed =
        core ? glintkit_gl3_test::makeCoreContext() : glintkit_support::makeHeadlessContext();
    if (!failed.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return 1;
    }
    if (!core)
        glintkit_support::applyDemoState();
    // Both begin each frame on the same transparent black.
    glClearColor(0, 0, 0, 0);

    Motewerk::Effect effect;
    Motewerk::EffectError error;
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.draw = core ? Motewerk::EffectDraw::CoreProfile : Motewerk::EffectDraw::Batched;
    options.spriteDir = argv[2];
    options.quietStdout = true;
    if (!Motewerk::loadEffectFile(argv[1], &effect, &error) ||
        !player.load(effect, options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(glintkit_support::kFrameWidth) *
                                     glintkit_support::kFrameHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int frames = std::atoi(argv[4]);
    for (int frame = 0; frame < frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        player.frame(options.draw);
        glReadPixels(0, 0, glintkit_support::kFrameWidth, glintkit_support::kFrameHeight, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        int active = 0;
        for (std::size_t i = 0; i < player.emitterCount(); ++i)
            active += player.activeParticles(i);
        std::printf("frame 0 %lld %d\n", static_cast<long long>(player.frameNumber()), active);
        std::fwrite(pixels.data(), 1, pixels.size(), stdout);
    }
    for (std::size_t i = 0; i < player.emitterCount(); ++i)
        glintkit_test::writeParticles(*player.emitter(i));
    return std::fflush(stdout) == 0 && glGetError() == GL_NO_ERROR ? 0 : 1;
}
