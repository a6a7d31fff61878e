// The effect as it plays in the preview: the player, play and pause, single frames, restart
// from the seed, and rebuilding one emitter when its parameters change.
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

    // The frames to run before the next picture: one while playing, those asked for one at a
    // time while paused (all of them, so that a screenshot asked for after them shows the
    // last).
    int takeDueFrames();
    // Runs one frame of every emitter.
    void runFrame();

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
    // current effect gives (no emitter was rebuilt or moved in between).
    bool replayable() const { return replayable_; }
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
    int pendingSteps_ = 0;
    bool replayable_ = true;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PLAYBACK_H
