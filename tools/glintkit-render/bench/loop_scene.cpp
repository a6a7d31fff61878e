/*
 * Sets up one effect twice over in a single GL context, so that two ways of drawing it can be run
 * on the same input. The constructor builds a list of emitters with their textures for one loop
 * and an EffectPlayer for the other. run then draws frames with the chosen one, and
 * activeParticles counts the particles in play on that side. Neither side is reset between runs,
 * so each call goes on from where the last one left its particles.
 */
#include "loop_scene.h"

#include <GL/gl.h>
#include <glintkit_support/demo_state.h>
#include <glintkit_support/stdout_capture.h>

#include <cstdio>
#include <cstdlib>

#include "progress_bar.h"
#include "render_loop.h"

namespace glintkit_render_bench {
namespace {

// Ends the program, so the constructor needs no failed state. The message goes to standard error,
// which the capture of standard output does not take.
[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A bare name gives ".", so that adding "/" and a sprite name still makes a relative path.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

LoopScene::LoopScene(const std::string& path) {
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    if (!Motewerk::loadEffectFile(path, &effect, &error))
        die(error.text());
    // The context has to be open before the demo state is set and the textures are loaded, as both
    // need GL.
    const std::string why = context_.open(640, 480);
    if (!why.empty())
        die("no GL context: " + why);
    glintkit_support::setDemoState(640, 480);

    // Lives to the end of the constructor, so it also covers the sprite and player loading below.
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    for (const Motewerk::EffectEmitter& emitter : effect.emitters) {
        emitters_.push_back(std::make_unique<Motewerk::Particles>());
        if (!Motewerk::buildEmitter(emitter, emitters_.back().get(), nullptr))
            die("an emitter of " + path + " does not build");
    }
    for (const Motewerk::EffectEmitter& emitter : effect.emitters) {
        // Zeroed and stored even without a sprite, so textures_[i] belongs to emitters_[i]. The
        // zero texID and null imageData are harmless to the destructor, since glDeleteTextures
        // ignores 0 and free ignores null.
        Motewerk::TextureImage texture = {};
        // An emitter's own sprite takes precedence over the effect's.
        const std::string sprite = emitter.sprite.empty() ? effect.sprite : emitter.sprite;
        if (!sprite.empty()) {
            const std::string file = folderOf(path) + "/" + sprite;
            if (!Motewerk::loadTGA(&texture, file.c_str()))
                die("the sprite " + file + " does not load");
        }
        textures_.push_back(texture);
    }
    player_ = std::make_unique<Motewerk::EffectPlayer>();
    Motewerk::EffectPlayerOptions options;
    options.spriteDir = folderOf(path);
    options.seed = 0;
    if (!player_->load(effect, options, &error))
        die(error.text());
}

LoopScene::~LoopScene() {
    // Members are destroyed only after this body, so context_ still exists while the textures are
    // deleted.
    player_.reset();
    for (Motewerk::TextureImage& texture : textures_) {
        glDeleteTextures(1, &texture.texID);
        std::free(texture.imageData);
    }
}

void LoopScene::run(Loop loop, int frames) {
    // Both loops draw with their last sprite bound, as loadTGA leaves it and as the tool binds
    // it before its frames.
    if (loop == Loop::Tool) {
        glintkit_render::bindLastSprite(*player_);
        glintkit_render::FramePlan plan;
        plan.frames = frames;
        plan.lastFrame = false;
        // The tool's own bar, which stays silent when standard error is not a terminal.
        glintkit_render::ProgressBar progress(stderr, frames);
        glintkit_render::runFrames(
            *player_, context_, plan, [](int, const glintkit_render::Image&) { return true; },
            &progress);
        return;
    }
    // Searches from the back for an emitter that has a texture: with texIDs 5, 7 and 0, it binds
    // 7.
    for (auto texture = textures_.rbegin(); texture != textures_.rend(); ++texture) {
        if (texture->texID != 0) {
            glBindTexture(GL_TEXTURE_2D, texture->texID);
            break;
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        for (std::size_t i = 0; i < emitters_.size(); ++i)
            Motewerk::GenerateParticle(&textures_[i].texID, emitters_[i].get());
    }
}

int LoopScene::activeParticles(Loop loop) const {
    int active = 0;
    if (loop == Loop::Tool) {
        for (std::size_t i = 0; i < player_->emitterCount(); ++i)
            active += player_->activeParticles(i);
        return active;
    }
    // These emitters are linked lists, and inactive particles stay in them, so each list is walked
    // to its end.
    for (const auto& emitter : emitters_)
        for (const Motewerk::Particle* p = emitter->head; p != nullptr; p = p->next)
            active += p->active ? 1 : 0;
    return active;
}

}  // namespace glintkit_render_bench
