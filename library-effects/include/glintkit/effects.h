// glintkit effects: effect files and a player for them.
//
// An effect is one or more emitters, each holding every InitParticle parameter under a name,
// in InitParticle's units, plus an optional TGA sprite. Effects are read from and written to
// JSON effect files (see docs/effect-files.md). An EffectPlayer owns the emitters and sprite
// textures of one effect and runs its frames; restarting it replays the same frames exactly.
//
// Built only on <glintkit/glintkit.h>. Nothing here throws; failures are reported through
// results and EffectError records. Everything runs on the thread that owns the GL context.
#ifndef GLINTKIT_EFFECTS_H
#define GLINTKIT_EFFECTS_H

#include <glintkit/glintkit.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#if defined(GLINTKIT_EFFECTS_BUILDING)
#define GLINTKIT_EFFECTS_API __declspec(dllexport)
#else
#define GLINTKIT_EFFECTS_API __declspec(dllimport)
#endif
#else
#define GLINTKIT_EFFECTS_API __attribute__((visibility("default")))
#endif

namespace Motewerk {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

/// One emitter of an effect: the arguments of one InitParticle call, in the same units.
struct EffectEmitter {
    std::string name;
    std::int32_t particles;  ///< particleCount
    std::int32_t minLife;    ///< frames
    std::int32_t maxLife;    ///< frames
    std::int32_t maxSize;    ///< drawing units
    float gravity;           ///< units per frame taken from y
    particleOrigin origin;   ///< w is not part of a file and is passed as 1
    particleColor red;
    particleColor green;
    particleColor blue;
    float alpha;                ///< opacity at spawn
    particleVelocity minSpeed;  ///< minVelocity, tenths of a unit per frame
    particleVelocity maxSpeed;  ///< maxVelocity, tenths of a unit per frame
    std::int32_t drag;          ///< thousandths of a unit per frame
    bool userFlag;
    std::string sprite;  ///< TGA path relative to the effect file; empty: the effect's
};

/// A whole effect.
struct Effect {
    std::string name;
    std::string sprite;  ///< TGA path relative to the effect file; empty: plain squares
    std::vector<EffectEmitter> emitters;
};

/// The first problem found while loading, in the form compilers use.
struct EffectError {
    std::string file;  ///< as given to the loader
    int line;          ///< 1-based; 0 when the problem has no place in the text
    int column;        ///< 1-based; 0 when the problem has no place in the text
    std::string message;
    /// "FILE:LINE:COLUMN: error: MESSAGE"; "FILE: error: MESSAGE" without a place;
    /// "error: MESSAGE" when file is empty as well.
    GLINTKIT_EFFECTS_API std::string text() const;
};

// ---------------------------------------------------------------------------------------------
// Effect files
// ---------------------------------------------------------------------------------------------

/// An emitter with every value at its documented default.
GLINTKIT_EFFECTS_API EffectEmitter defaultEmitter();

/// Parses an effect file's text. fileName is only used in error messages.
/// \returns true and fills *effect; false, fills *error and leaves *effect as it was.
GLINTKIT_EFFECTS_API bool parseEffect(const std::string& text, const std::string& fileName,
                                      Effect* effect, EffectError* error);

/// Reads and parses the effect file at path; as parseEffect, with path as the file name.
GLINTKIT_EFFECTS_API bool loadEffectFile(const std::string& path, Effect* effect,
                                         EffectError* error);

/// The effect as the text of an effect file: every key, in a stable order, floats in the
/// shortest form that reads back to the same float.
GLINTKIT_EFFECTS_API std::string formatEffect(const Effect& effect);

/// Writes formatEffect(effect) to path atomically (a temporary file beside it, then a rename).
/// \returns true; false with a message in *error (when not null), the target left as it was.
GLINTKIT_EFFECTS_API bool saveEffectFile(const Effect& effect, const std::string& path,
                                         std::string* error);

/// Whether InitParticle would accept this emitter.
/// \returns kResultDone, or kResultInvalid with the cause in *why (when not null).
GLINTKIT_EFFECTS_API int checkEmitter(const EffectEmitter& emitter, std::string* why);

/// Configures and builds *particles with this emitter's InitParticle call.
/// \returns what InitParticle returns.
GLINTKIT_EFFECTS_API int buildEmitter(const EffectEmitter& emitter, Particles* particles);

/// C++ source of the InitParticle calls that build the effect's emitters, ready to paste.
GLINTKIT_EFFECTS_API std::string effectAsCpp(const Effect& effect);

// ---------------------------------------------------------------------------------------------
// Player
// ---------------------------------------------------------------------------------------------

/// How EffectPlayer::frame draws.
enum class EffectDraw {
    PerParticle,  ///< GenerateParticle
    Batched,      ///< GenerateBatchedParticle
};

/// How EffectPlayer::load builds an effect.
struct EffectPlayerOptions {
    std::string spriteDir;  ///< folder the sprite paths are relative to (the file's folder)
    /// Folders searched, in this order, for a relative sprite path that names nothing in
    /// spriteDir (the tools pass their --sprite-dir folders, the installed presets' folder
    /// last). The first folder where the path names an existing file wins; when none does,
    /// the error names the path in spriteDir and lists the others looked for. An absolute
    /// sprite path is never searched for.
    std::vector<std::string> spriteDirs;
    std::int32_t seed = 0;    ///< spawn counter set before the first emitter is built
    bool loadSprites = true;  ///< load sprites with loadTGA (needs a current GL context)
    /// Threads for EffectDraw::Batched frames (GenerateBatchedParticleThreaded, same frames);
    /// the default runs them on the calling thread. EffectDraw::PerParticle ignores it.
    FrameThreads threads;
    /// Keep the core's status lines ("Memory allocation finished.", one per emitter built) off
    /// standard output during load and restart: a program whose standard output is its own
    /// (a tool writing data there) sets it. They are caught at the descriptor, so while a load
    /// or restart runs, other threads' standard output is caught with them. Sprite loading
    /// never prints: loadTGA's line goes into the error instead.
    bool quietStdout = false;
};

/// Owns the emitters and sprite textures of one effect and runs its frames. Not copyable.
class GLINTKIT_EFFECTS_API EffectPlayer {
  public:
    EffectPlayer();
    /// Frees the emitters; deletes the sprite textures (the GL context must still be current
    /// when sprites were loaded).
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    /// Sets the spawn counter to options.seed and builds every emitter in order, then loads
    /// the sprites. \returns true; false with *error filled (an emitter InitParticle refuses,
    /// or a sprite that does not load: its path and loadTGA's line), the player left as it was.
    bool load(const Effect& effect, const EffectPlayerOptions& options, EffectError* error);

    /// One frame of every emitter, in order, drawn as asked. Needs the GL state GenerateParticle
    /// needs. Does nothing when nothing is loaded.
    void frame(EffectDraw draw);

    /// Builds every emitter again from the same seed: the frames that follow replay exactly.
    void restart();

    /// Frames run since the last load or restart.
    std::int64_t frameNumber() const;

    /// The loaded effect (with origins as moved by moveOrigin).
    const Effect& effect() const;

    std::size_t emitterCount() const;
    /// Emitter i, for frame calls of the caller's own (i < emitterCount()); null otherwise.
    Particles* emitter(std::size_t i);
    /// The texture name emitter i draws with (0: plain squares); null when i is out of range.
    unsigned int* texture(std::size_t i);
    /// Active particles of emitter i (0 when i is out of range).
    int activeParticles(std::size_t i) const;

    /// Moves emitter i's spawn point; respawns from then on (and restarts) use it. Nothing
    /// when i is out of range.
    void moveOrigin(std::size_t i, std::int32_t x, std::int32_t y, std::int32_t z);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_H
