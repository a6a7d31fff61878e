#include "playback.h"

#include <glintkit_support/stdout_capture.h>

#include <algorithm>
#include <cmath>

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
    owedFrames_ = 0.0;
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

void Playback::setPosition(float x, float y) {
    Motewerk::EffectTransform transform = player_.transform();
    transform.x = x;
    transform.y = y;
    player_.setTransform(transform);
}

int Playback::takeDueFrames(double seconds) {
    if (!paused_) {
        pendingSteps_ = 0;
        if (!realTime_)
            return 1;
        // Counted here rather than left to advance so that every frame run is drawn on a
        // picture of its own, as glintkit-render draws it, and a studio frame with no effect
        // frame due keeps the last picture. A long stall (the window dragged, a breakpoint)
        // counts as the most frames one call runs; the fraction of a frame is kept either way.
        const double most = Motewerk::kMaxAdvanceFrames / player_.frameRate();
        if (seconds > 0.0)
            owedFrames_ += std::min(seconds, most) * player_.frameRate();
        const double whole = std::floor(owedFrames_ + Motewerk::kAdvanceTolerance);
        owedFrames_ -= whole;
        return std::min(static_cast<int>(whole), Motewerk::kMaxAdvanceFrames);
    }
    const int due = pendingSteps_;
    pendingSteps_ = 0;
    return due;
}

void Playback::runFrame() {
    if (realTime_ && !paused_)
        player_.advance(1.0 / player_.frameRate(), draw_);
    else
        player_.frame(draw_);
}

}  // namespace glintkit_studio
