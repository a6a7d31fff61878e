// The two frame loops the benchmarks compare, on one effect file in the tool's own headless
// context: glintkit-render's loop (the effect player, no picture read back), and bare frames of
// the same emitters (clear, identity, GenerateParticle per emitter), as the demonstration runs.
#ifndef GLINTKIT_RENDER_BENCH_LOOP_SCENE_H
#define GLINTKIT_RENDER_BENCH_LOOP_SCENE_H

#include <glintkit/effects.h>
#include <glintkit/glintkit.h>

#include <memory>
#include <string>
#include <vector>

#include <glintkit_support/headless_context.h>

namespace glintkit_render_bench {

enum class Loop { Tool, Bare };

class LoopScene {
  public:
    /// Opens a 640 x 480 context with the demonstration's state and builds the effect at path
    /// twice, with its sprites: as bare emitters, then in a player, which sets the spawn counter
    /// back to 0 first, so that both start from the same particles in a fresh process. Ends the
    /// program on failure.
    explicit LoopScene(const std::string& path);
    ~LoopScene();
    LoopScene(const LoopScene&) = delete;
    LoopScene& operator=(const LoopScene&) = delete;

    /// Runs frames frames of one loop.
    void run(Loop loop, int frames);

    /// Active particles of one loop's emitters.
    int activeParticles(Loop loop) const;

  private:
    glintkit_support::HeadlessContext context_;
    // The tool's loop.
    std::unique_ptr<Motewerk::EffectPlayer> player_;
    // The bare loop.
    std::vector<std::unique_ptr<Motewerk::Particles>> emitters_;
    std::vector<Motewerk::TextureImage> textures_;
};

}  // namespace glintkit_render_bench

#endif  // GLINTKIT_RENDER_BENCH_LOOP_SCENE_H
