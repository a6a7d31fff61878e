/*
 * Draws particle frames with the core-profile renderer from one scene, built on first use and kept
 * for the rest of the process. coreGlState makes the context current and builds the scene ahead of
 * timing; gl3Frame draws with it and ends in glFinish, so a timing around it includes the
 * rendering.
 */
#include "gl3_bench.h"

#include <epoxy/gl.h>
#include <glintkit/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_scene.h"
#include "contexts.h"
#include "sprite_texture.h"

namespace glintkit_bench {
namespace {

struct CoreScene {
    Motewerk::Gl3Renderer* renderer = nullptr;
    Motewerk::TextureImage sprite = {};
    float projection[16] = {};
};

CoreScene& coreScene() {
    // The initialiser runs once, so later calls neither switch context nor repeat the warm-up;
    // coreGlState does the switch itself.
    static CoreScene scene = [] {
        makeCoreCurrent();
        CoreScene s;
        // Static because the sprite keeps a bare pointer to these pixels, which must outlive the
        // lambda.
        static std::vector<std::uint8_t> pixels = glintkit_support::spritePixels();
        s.sprite = {pixels.data(), 32, glintkit_support::kSpriteSize, glintkit_support::kSpriteSize,
                    0};
        if (Motewerk::CreateGl3Renderer(&s.renderer, nullptr) != Motewerk::kResultDone ||
            Motewerk::UploadGl3Texture(&s.sprite, nullptr) != Motewerk::kResultDone) {
            std::fprintf(stderr, "cannot set up the core-profile renderer\n");
            std::exit(1);
        }
        Motewerk::WriteGl3OrthoProjection(0, 640, 0, 480, s.projection);
        // Mesa compiles its shader variants on the first draws.
        SpreadEmitter warmUp(50);
        for (int frame = 0; frame < 3; ++frame)
            Motewerk::GenerateGl3Particle(s.renderer, s.projection, s.sprite.texID,
                                          &warmUp.particles);
        glFinish();
        return s;
    }();
    return scene;
}

}  // namespace

void coreGlState() {
    makeCoreCurrent();
    coreScene();
}

void gl3Frame(Motewerk::Particles* particles) {
    CoreScene& scene = coreScene();
    Motewerk::GenerateGl3Particle(scene.renderer, scene.projection, scene.sprite.texID, particles);
    glFinish();
}

}  // namespace glintkit_bench
