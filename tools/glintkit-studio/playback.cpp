#include "playback.h"

#include <glintkit_support/stdout_capture.h>

namespace glintkit_studio {

bool Playback::load(const Motewerk::Effect& effect, const std::string& spriteFolder,
                    Motewerk::EffectError* error) {
    Motewerk::EffectPlayerOptions options;
    options.spriteDir = spriteFolder;
    options.spriteDirs = searchFolders_;
    options.seed = seed_;
    options.maxParticles = maxParticles_;
    // The studio switches between the draws while playing; the emitters the effects layer
    // draws take its vertex arrays in either.
    options.draw = Motewerk::EffectDraw::Batched;
    // The studio's standard output carries what it is asked for (Copy as C++), nothing else.
    options.quietStdout = true;
    bool loaded = player_.load(effect, options, error);
    bool exact = true;
    if (!loaded && error != nullptr && error->kind == Motewerk::EffectErrorKind::Unreadable) {
        // A sprite that does not load should not keep the effect off the screen: it plays with
        // plain squares, and the error still tells why.
        options.loadSprites = false;
        Motewerk::EffectError ignored;
        loaded = player_.load(effect, options, &ignored);
        exact = false;
    }
    if (!loaded)
        return false;
    spriteFolder_ = spriteFolder;
    pendingSteps_ = 0;
    replayable_ = exact;
    return exact;
}

bool Playback::restart(const Motewerk::Effect& effect, Motewerk::EffectError* error) {
    return load(effect, spriteFolder_, error);
}

bool Playback::rebuildEmitter(std::size_t i, const Motewerk::EffectEmitter& emitter,
                              std::string* why) {
    if (i >= player_.emitterCount())
        return false;
    // An emitter InitParticle refuses, the effect over the budget or memory running out leave
    // the old emitter playing.
    Motewerk::EffectError error;
    if (!Motewerk::checkEmitter(emitter, &error) || !player_.rebuildEmitter(i, emitter, &error)) {
        if (why != nullptr)
            *why = error.message;
        return false;
    }
    replayable_ = false;
    return true;
}

void Playback::moveOrigin(std::size_t i, const Motewerk::particleOrigin& origin) {
    if (i >= player_.emitterCount())
        return;
    player_.moveOrigin(i, origin.x, origin.y, origin.z);
    replayable_ = false;
}

int Playback::takeDueFrames() {
    if (!paused_) {
        pendingSteps_ = 0;
        return 1;
    }
    const int due = pendingSteps_;
    pendingSteps_ = 0;
    return due;
}

void Playback::runFrame() {
    player_.frame(draw_);
}

}  // namespace glintkit_studio
