// The effect as it plays in the preview: the player, play and pause, single frames, restart
// from the seed, real time at the effect's frame rate, the whole effect moved, and rebuilding
// one emitter when its parameters change.
#ifndef GLINTKIT_STUDIO_PLAYBACK_H
#define GLINTKIT_STUDIO_PLAYBACK_H

#include <glintkit/effects.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glintkit_studio {

class Playback {
  public:
    // Builds every emitter of effect from the seed and loads its sprites (relative to
    // spriteFolder). \returns false with the error filled: when a sprite did not load, the
    // effect plays with plain squares; when an emitter was refused, the playing effect is
    // kept.
    bool load(const Motewerk::Effect& effect, const std::string& spriteFolder,
              Motewerk::EffectError* error);
    // Folders searched for a sprite that spriteFolder lacks, in order (from the next load on).
    void setSpriteSearchFolders(std::vector<std::string> folders) {
        searchFolders_ = std::move(folders);
    }
    // Builds everything again from the seed with the effect last given to load or edited
    // through rebuildEmitter: the frames that follow replay exactly.
    bool restart(const Motewerk::Effect& effect, Motewerk::EffectError* error);
    // Rebuilds emitter i alone with new parameters, leaving the others running. An emitter
    // InitParticle would refuse is not built: \returns false with the cause in *why and the
    // old emitter still playing.
    bool rebuildEmitter(std::size_t i, const Motewerk::EffectEmitter& emitter, std::string* why);
    // The particles all emitters may hold together, from the next load on.
    void setMaxParticles(std::int64_t maxParticles) { maxParticles_ = maxParticles; }
    // Moves emitter i's spawn point without rebuilding.
    void moveOrigin(std::size_t i, const Motewerk::particleOrigin& origin);

    // The frames to run before the next picture, seconds after the last picture: while
    // playing one, or in real time those whose time has come at the effect's frame rate (the
    // fraction of a frame kept for the next call, at most Motewerk::kMaxAdvanceFrames, the
    // whole frames beyond dropped as EffectPlayer::advance drops them); while paused those
    // asked for one at a time (all of them, so that a screenshot asked for after them shows
    // the last).
    int takeDueFrames(double seconds);
    // Runs one frame of every emitter: in real time through EffectPlayer::advance with one
    // frame's time, so the player's own clock stays in step with the studio's.
    void runFrame();

    // Whether playing follows the clock at the effect's frame rate instead of one frame per
    // studio frame. Frame numbers, and so screenshots, are the same either way.
    bool realTime() const { return realTime_; }
    void setRealTime(bool realTime) {
        realTime_ = realTime;
        owedFrames_ = 0.0;
    }
    double frameRate() const { return player_.frameRate(); }

    // Moves the whole effect by (x, y) from the next frame on (EffectPlayer::setTransform);
    // (0, 0) puts it back where its file draws it. Restarts and loads keep it.
    void setPosition(float x, float y);
    const Motewerk::EffectTransform& transform() const { return player_.transform(); }
    bool moved() const { return transform().x != 0.0f || transform().y != 0.0f; }

    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    // Asks for one more frame while paused.
    void stepOnce() { ++pendingSteps_; }
    bool batched() const { return draw_ == Motewerk::EffectDraw::Batched; }
    void setBatched(bool batched) {
        draw_ = batched ? Motewerk::EffectDraw::Batched : Motewerk::EffectDraw::PerParticle;
    }
    std::int32_t seed() const { return seed_; }
    void setSeed(std::int32_t seed) { seed_ = seed; }

    // Frames since the last load or restart.
    std::int64_t frame() const { return player_.frameNumber(); }
    // Whether the frames since the last restart are exactly those a fresh build of the
    // current effect gives (no emitter was rebuilt or moved in between, the effect not moved
    // as a whole).
    bool replayable() const { return replayable_ && !moved(); }
    std::size_t emitterCount() const { return player_.emitterCount(); }
    int activeParticles(std::size_t i) const { return player_.activeParticles(i); }

  private:
    Motewerk::EffectPlayer player_;
    std::string spriteFolder_;
    std::vector<std::string> searchFolders_;
    Motewerk::EffectDraw draw_ = Motewerk::EffectDraw::PerParticle;
    std::int32_t seed_ = 0;
    std::int64_t maxParticles_ = Motewerk::kDefaultMaxParticles;
    bool paused_ = false;
    bool realTime_ = false;
    // Frames of effect time the clock has given in real time and no frame has run for yet.
    double owedFrames_ = 0.0;
    int pendingSteps_ = 0;
    bool replayable_ = true;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PLAYBACK_H
