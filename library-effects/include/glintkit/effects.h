// glintkit effects: effect files and a player for them.
//
// An effect is one or more emitters, each holding every InitParticle parameter under a name,
// in InitParticle's units, plus an optional TGA or PNG sprite. Effects are read from and written to
// JSON effect files (see docs/effect-files.md). An EffectPlayer owns the emitters and sprite
// textures of one effect and runs its frames; restarting it replays the same frames exactly.
//
// Built only on <glintkit/glintkit.h>. Everything runs on the thread that owns the GL context.
//
// Names: types are nouns (EffectPlayer, EffectError); functions and methods that do something
// begin with a verb (loadEffectFile, formatEffect, checkEmitter, listEffectWarnings); accessors
// are named after what they give (effect(), emitter(i)); constants begin with k.
//
// Errors: nothing here throws (running out of memory included). Every call that can fail
// returns bool and fills an EffectError (when the pointer is not null); its kind tells what
// failed, text() words it as compilers do.
//
// The soname is libglintkit-effects.so.2: version 2 made checkEmitter, buildEmitter and
// saveEffectFile report through EffectError, renamed effectAsCpp to formatEffectAsCpp,
// replaced defaultEmitter() by EffectEmitter's member initialisers, and added the limits, the
// warnings and the key table (<glintkit/effect_schema.h>).
#ifndef GLINTKIT_EFFECTS_H
#define GLINTKIT_EFFECTS_H

#include <glintkit/glintkit.h>

#include <array>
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

namespace detail {
class VertexBatch;
}

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

/// One stop of a curve or a gradient over a particle's life.
struct EffectStop {
    float at = 0.0f;  ///< age over life: 0 at the spawn, 1 at the end of the life
    /// The value at that age: a curve uses value[0], a colour gradient red, green and blue.
    std::array<float, 3> value{};
};

/// The stops of a curve or a gradient, in order of their ages; between two stops the value
/// runs linearly, before the first and after the last it is held. Empty: not used.
using EffectStops = std::vector<EffectStop>;

/// One emitter of an effect: the arguments of one InitParticle call, in the same units. A
/// new emitter holds the documented defaults (docs/effect-files.md).
struct EffectEmitter {
    std::string name;
    std::int32_t particles = 50;        ///< particleCount
    std::int32_t minLife = 40;          ///< frames
    std::int32_t maxLife = 50;          ///< frames
    std::int32_t maxSize = 5;           ///< drawing units
    float gravity = 0.0f;               ///< units per frame taken from y
    particleOrigin origin{0, 0, 0, 1};  ///< w is not part of a file and is passed as 1
    particleColor red{1.0f, 1.0f};
    particleColor green{1.0f, 1.0f};
    particleColor blue{1.0f, 1.0f};
    float alpha = 1.0f;               ///< opacity at spawn
    particleVelocity minSpeed{0, 0};  ///< minVelocity, tenths of a unit per frame
    particleVelocity maxSpeed{0, 0};  ///< maxVelocity, tenths of a unit per frame
    std::int32_t drag = 0;            ///< thousandths of a unit per frame
    bool userFlag = false;
    std::string sprite;  ///< TGA or PNG path relative to the effect file; empty: the effect's

    // Format version 2: what the effects layer does to the core's particles, from outside the
    // core (docs/effect-files.md, "The effects layer"). At these defaults the layer does nothing
    // and the emitter plays through the core alone, exactly as in version 1.

    /// Where spawns appear around the origin: "point", "line", "rectangle", "circle", "ring".
    std::string areaShape = "point";
    float areaWidth = 0.0f;        ///< line and rectangle, units across (a line: x extent)
    float areaHeight = 0.0f;       ///< line and rectangle, units upward (a line: y extent)
    float areaRadius = 0.0f;       ///< circle and ring, units
    float areaInnerRadius = 0.0f;  ///< ring: the other radius, units
    bool areaEdge = false;         ///< spawn on the shape's outline instead of inside it
    float spread = 0.0f;           ///< degrees: the rolled speed turned by up to this either way
    /// Which speed components are flipped at random at each spawn: "none", "x", "y", "both".
    std::string mirror = "none";
    float speedScaleMin = 1.0f;  ///< the rolled speed is scaled by a factor between the two
    float speedScaleMax = 1.0f;
    float accelerationX = 0.0f;  ///< units per frame added to vx each frame
    float accelerationY = 0.0f;  ///< units per frame added to vy each frame
    std::int32_t dragY = 0;      ///< thousandths of a unit per frame, on vy as drag is on vx

    // Emission (version 2): with any of these set the layer owns every release.
    float rate = 0.0f;            ///< spawns per frame (fractions add up), 0: none
    std::int32_t delay = 0;       ///< frames before the emitter starts
    std::int32_t duration = 0;    ///< frames of emission after the delay; 0: for ever
    bool loop = false;            ///< start over after the duration
    std::int32_t prewarm = 0;     ///< frames run at load, before the first shown frame
    std::int32_t burstFrame = 0;  ///< frame of the first burst, counted from the start
    std::int32_t burstCount = 0;  ///< particles released by each burst; 0: no bursts
    std::int32_t burstEvery = 0;  ///< frames between bursts; 0: one burst
    std::int32_t burstTimes = 1;  ///< bursts in all (with burstEvery); 0: for ever

    // Look (version 2): drawn, not simulated.
    /// How the emitter's quads blend: "alpha" (the caller's blend state, as in version 1),
    /// "additive", "premultiplied", "multiply".
    std::string blend = "alpha";
    float rotationMin = 0.0f;  ///< degrees, the start angle rolled between the two
    float rotationMax = 0.0f;
    float spinMin = 0.0f;  ///< degrees per frame, rolled between the two at each spawn
    float spinMax = 0.0f;
    bool align = false;    ///< turn the sprite's up along the movement (vx, vy - gravity)
    float stretch = 0.0f;  ///< frames of movement added to the quad's length (aligns it too)
    std::int32_t sheetColumns = 1;  ///< the sprite as a sheet of columns x rows frames
    std::int32_t sheetRows = 1;
    /// Which frame of the sheet: "age" (through the sheet over the life), "rate" (sheetRate
    /// frames of the sheet per core frame, round and round), "random" (one per particle).
    std::string sheetMode = "age";
    float sheetRate = 1.0f;

    // Look over life (version 2): drawn from the particle's age over life (0 at the spawn, 1
    // at the end of its life and while the core fades it out). Empty: not used.
    /// Red, green and blue: replaces the drawn colour (the core's colour stays in the records).
    EffectStops colourOverLife;
    /// Opacity: replaces the drawn opacity; the core's fade at the end of a life still scales
    /// it down to nothing.
    EffectStops alphaOverLife;
    /// Drawing units: the quad's size, in place of the size the core rolled.
    EffectStops sizeOverLife;
    /// A factor: scales the size the core rolled (or, with sizeOverLife, that curve's size).
    EffectStops sizeFactorOverLife;
    // Radial and tangential acceleration and orbits (version 2), which imported files use.
    // Each range is rolled once per particle at its spawn. The centre is the origin the
    // particle spawned at (before the area moves it). Positive tangential acceleration and
    // orbit spin turn counter-clockwise (y grows upwards).
    float radialAccelerationMin = 0.0f;  ///< units per frame per frame away from the centre
    float radialAccelerationMax = 0.0f;
    float tangentialAccelerationMin = 0.0f;  ///< units per frame per frame across the radius
    float tangentialAccelerationMax = 0.0f;
    /// The particle circles its centre instead of moving by its speed: it starts at the start
    /// radius in the direction of its spawn speed, turns by the orbit spin each frame and its
    /// radius goes from the start radius to the end radius over its life.
    bool orbit = false;
    float orbitStartRadiusMin = 0.0f;  ///< units
    float orbitStartRadiusMax = 0.0f;
    float orbitEndRadiusMin = 0.0f;  ///< units, reached at the end of the life
    float orbitEndRadiusMax = 0.0f;
    float orbitSpinMin = 0.0f;  ///< degrees per frame around the centre
    float orbitSpinMax = 0.0f;
    // Effects in a game (version 2): the effect's time and where its particles live.
    /// Frames per second of the effect's time, the rate its frame-counted keys were made for:
    /// EffectPlayer::advance runs this many frames a second. One effect runs at one rate, so
    /// every emitter of an effect gives the same.
    float frameRate = 60.0f;
    /// Where the particles live when the effect is moved, turned or scaled
    /// (EffectPlayer::setTransform): "effect" (in the effect's space: they move and turn with
    /// it, a torch's flame) or "world" (born at the transformed spawn point and left behind
    /// there, a rocket's trail).
    std::string space = "effect";
};

/// A whole effect.
struct Effect {
    std::string name;
    std::string sprite;  ///< TGA or PNG path relative to the effect file; empty: plain squares
    std::vector<EffectEmitter> emitters;
    // Format version 2: the effect's own timeline (docs/effect-files.md, "The effect").
    /// Frames the effect emits for; then every emitter stops releasing and its particles die
    /// out (as EffectPlayer::stop). 0: for ever.
    std::int32_t duration = 0;
    /// With a duration: the effect's timeline starts over after it (each emitter's delay,
    /// bursts and duration count again from there, with new rolls); live particles play on.
    bool loop = false;
};

/// What kind of problem an EffectError reports, for callers that say more about some.
enum class EffectErrorKind {
    Invalid,         ///< the text or the effect is not what the format allows
    Unreadable,      ///< the file (or a sprite) cannot be read, or is larger than allowed
    Unwritable,      ///< the file cannot be written
    ParticleBudget,  ///< the emitters together ask for more particles than the budget
    OutOfMemory,     ///< memory ran out while reading or building the effect
    Warning,         ///< not an error: a value that works but surely not as meant
};

/// A problem found while loading, in the form compilers use; also a warning.
struct EffectError {
    std::string file;  ///< as given to the loader
    int line = 0;      ///< 1-based; 0 when the problem has no place in the text
    int column = 0;    ///< 1-based; 0 when the problem has no place in the text
    std::string message;
    EffectErrorKind kind = EffectErrorKind::Invalid;
    /// "FILE:LINE:COLUMN: error: MESSAGE"; "FILE:LINE: error: MESSAGE" with a line alone
    /// (column 0); "FILE: error: MESSAGE" without a place;
    /// "error: MESSAGE" when file is empty as well. A warning says "warning" instead of
    /// "error".
    GLINTKIT_EFFECTS_API std::string text() const;
};

/// The particle budget by default: the most particles the emitters of one effect may hold
/// together. Every preset holds at most 4000 and the studio's editors go to 100000 per
/// emitter; a million particles are about 76 MiB of pools (see kBytesPerParticle) and a
/// frame of them takes tens of milliseconds, so no file can take a machine's memory.
constexpr std::int64_t kDefaultMaxParticles = 1000000;

/// The memory one particle of a pool stands for: its record, allocated on its own (with the
/// allocator's 16 bytes of bookkeeping).
constexpr std::int64_t kBytesPerParticle = static_cast<std::int64_t>(sizeof(Particle)) + 16;

/// The largest effect file loadEffectFile reads, in bytes: presets are a few KiB, an effect
/// of a thousand emitters about half a MiB.
constexpr std::size_t kMaxEffectFileBytes = std::size_t{4} << 20;

/// The most pixels a PNG sprite may have: 4096 x 4096, 64 MiB of RGBA while it is uploaded.
/// A PNG sprite file is read whole and may be at most kMaxEffectFileBytes long.
constexpr std::int64_t kMaxPngSpritePixels = std::int64_t{4096} * 4096;

/// Limits on what reading an effect may ask for.
struct EffectLimits {
    /// Particles of all emitters together; more is refused (EffectErrorKind::ParticleBudget).
    std::int64_t maxParticles = kDefaultMaxParticles;
};

// ---------------------------------------------------------------------------------------------
// Effect files
// ---------------------------------------------------------------------------------------------

/// Parses an effect file's text (every byte of it: a NUL outside a string is an error).
/// fileName is only used in messages. An effect whose emitters together hold more than
/// limits.maxParticles particles is refused at the count that passes the budget.
/// \returns true and fills *effect, and *warnings (when not null) with what works but surely
/// not as meant (speed bounds on both sides of zero); false, fills *error and leaves *effect
/// and *warnings as they were. Memory running out is an error (EffectErrorKind::OutOfMemory).
GLINTKIT_EFFECTS_API bool parseEffect(const std::string& text, const std::string& fileName,
                                      Effect* effect, EffectError* error,
                                      const EffectLimits& limits = EffectLimits(),
                                      std::vector<EffectError>* warnings = nullptr);

/// Reads and parses the effect file at path; as parseEffect, with path as the file name.
/// A file larger than kMaxEffectFileBytes (or one that never ends, such as /dev/zero) is
/// refused with EffectErrorKind::Unreadable.
GLINTKIT_EFFECTS_API bool loadEffectFile(const std::string& path, Effect* effect,
                                         EffectError* error,
                                         const EffectLimits& limits = EffectLimits(),
                                         std::vector<EffectError>* warnings = nullptr);

/// The warnings parseEffect gives for an effect built in code, without places, each naming
/// its emitter ("emitter 0 \"name\": ...").
GLINTKIT_EFFECTS_API std::vector<EffectError> listEffectWarnings(const Effect& effect);

/// The causes of the warnings for one emitter, as listEffectWarnings words them after the name.
GLINTKIT_EFFECTS_API std::vector<std::string> listEmitterWarnings(const EffectEmitter& emitter);

/// The effect as the text of an effect file: every key, in a stable order, floats in the
/// shortest form that reads back to the same float.
GLINTKIT_EFFECTS_API std::string formatEffect(const Effect& effect);

/// Writes formatEffect(effect) to path atomically (a temporary file beside it, then a rename).
/// \returns true; false with *error filled (when not null: the file is path, no place; a float
/// JSON cannot hold is EffectErrorKind::Invalid, the rest Unwritable), the target left as it
/// was.
GLINTKIT_EFFECTS_API bool saveEffectFile(const Effect& effect, const std::string& path,
                                         EffectError* error);

/// Whether InitParticle would accept this emitter.
/// \returns true; false with the cause in error->message (when error is not null; no file
/// and no place).
GLINTKIT_EFFECTS_API bool checkEmitter(const EffectEmitter& emitter, EffectError* error);

/// Configures and builds *particles with this emitter's InitParticle call, on an empty record
/// (a fresh Particles, or one after DeleteParticle with emitCounter at 0).
/// \returns true; false with *error filled, for an emitter InitParticle refuses (nothing is
/// built) or memory running out (EffectErrorKind::OutOfMemory: the part built is freed).
GLINTKIT_EFFECTS_API bool buildEmitter(const EffectEmitter& emitter, Particles* particles,
                                       EffectError* error);

/// C++ source of the InitParticle calls that build the effect's emitters, ready to paste.
GLINTKIT_EFFECTS_API std::string formatEffectAsCpp(const Effect& effect);

// ---------------------------------------------------------------------------------------------
// Player
// ---------------------------------------------------------------------------------------------

/// How EffectPlayer::frame draws.
enum class EffectDraw {
    PerParticle,  ///< GenerateParticle
    Batched,      ///< GenerateBatchedParticle; the layer's vertices with GL 1.1 arrays
    /// The core-profile renderer of libglintkit-gl3, in an OpenGL 3.3 core-profile, OpenGL ES
    /// 3.0 or WebGL 2 context: GenerateGl3Particle for the emitters the effects layer leaves
    /// alone, DrawGl3Vertices (the emitter's blend mode) for the others, under the player's
    /// projection (EffectPlayerOptions::projection). The same pictures as Batched. Only for a
    /// player loaded with this draw, which made its renderer and sprite textures for it.
    CoreProfile,
};

/// How EffectPlayer::load builds an effect.
struct EffectPlayerOptions {
    /// How the frames will be drawn. An effect that uses a version-2 key (findFormatVersion)
    /// is drawn from the particle records by the effects layer with vertex arrays, which
    /// GenerateParticle's per-particle drawing cannot do: load refuses PerParticle for it.
    /// CoreProfile makes the player's core-profile renderer in the current context at load
    /// (load fails, saying why, when no such context is current or the library was built
    /// without libglintkit-gl3) and makes the sprites textures with decodeTGA and
    /// UploadGl3Texture instead of loadTGA; frames of a player loaded so must be drawn
    /// CoreProfile, and frame(CoreProfile) of a player loaded otherwise runs undrawn.
    EffectDraw draw = EffectDraw::PerParticle;
    /// The projection of CoreProfile frames: 16 floats, column-major, as
    /// WriteGl3OrthoProjection writes them (the fixed-function draws use the caller's
    /// matrices instead). By default the demonstration's glOrtho(0, 640, 0, 480, 0, 5): one
    /// drawing unit per pixel of a 640 x 480 picture, y up, z from 0 (drawn) to -5.
    /// EffectPlayer::setProjection changes it.
    std::array<float, 16> projection = {2.0f / 640.0f, 0.0f,  0.0f,  0.0f, 0.0f,  2.0f / 480.0f,
                                        0.0f,          0.0f,  0.0f,  0.0f, -0.4f, 0.0f,
                                        -1.0f,         -1.0f, -1.0f, 1.0f};
    std::string spriteDir;  ///< folder the sprite paths are relative to (the file's folder)
    /// Folders searched, in this order, for a relative sprite path that names nothing in
    /// spriteDir (the tools pass their --sprite-dir folders, the installed presets' folder
    /// last). The first folder where the path names an existing file wins; when none does,
    /// the error names the path in spriteDir and lists the others looked for. An absolute
    /// sprite path is never searched for.
    std::vector<std::string> spriteDirs;
    std::int32_t seed = 0;  ///< spawn counter set before the first emitter is built
    bool loadSprites =
        true;  ///< load sprites: TGA with loadTGA, PNG through libpng (needs a current GL context)
    /// Particles of all emitters together; a larger effect is refused.
    std::int64_t maxParticles = kDefaultMaxParticles;
    /// Threads for EffectDraw::Batched frames (GenerateBatchedParticleThreaded, same frames);
    /// the default runs them on the calling thread. EffectDraw::PerParticle ignores it.
    FrameThreads threads;
    /// Keep the core's status lines ("Memory allocation finished.", one per emitter built) off
    /// standard output during load, restart and rebuildEmitter: a program whose standard
    /// output is its own (a tool writing data there) sets it. They are caught at the
    /// descriptor, so while one of those runs, other threads' standard output is caught with
    /// them. Sprite loading
    /// never prints: loadTGA's line goes into the error instead.
    bool quietStdout = false;
};

/// Frames per second of an effect's time when its file gives no "frameRate" (EffectEmitter::
/// frameRate): the rate EffectPlayer::advance runs its frames at.
constexpr double kEffectFrameRate = 60.0;

/// The most frames one EffectPlayer::advance call runs: a sixth of a second of effect time.
/// After a long pause (a breakpoint, a window dragged, a slow load) the effect goes on from
/// where it was instead of running hundreds of frames in one display frame.
constexpr int kMaxAdvanceFrames = 10;

/// How close, in frames, the time given to advance must come to a frame's time for the frame
/// to run: steps of 1/144 s are not exact in binary, and 144 of them must run 60 frames, not
/// 59. A frame run early by up to this much is owed back by the next ones.
constexpr double kAdvanceTolerance = 1e-6;

/// Where a whole effect is drawn: its own space (the coordinates of its file) scaled by scale,
/// turned by rotation about its (0, 0) and moved so that its (0, 0) lands on (x, y) of the
/// caller's. The identity leaves the effect where its file puts it.
struct EffectTransform {
    float x = 0.0f;  ///< where the effect's (0, 0) goes, in the caller's units
    float y = 0.0f;
    float rotation = 0.0f;  ///< degrees, counter-clockwise when y points up
    float scale = 1.0f;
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
    /// the sprites. From then on the player keeps its own spawn counter and generator position
    /// (SpawnPosition) and puts them in place around each of its frames and rebuilds, so other
    /// players' frames and the caller's rand() between its frames change none of its frames:
    /// several players play each as it plays alone. \returns true; false with *error filled
    /// (emitters with different frame rates, an emitter InitParticle refuses,
    /// options.draw PerParticle for an effect that uses a version-2 key, which is named,
    /// options.draw CoreProfile without a core-profile renderer (see there),
    /// more particles than options.maxParticles, memory running out, or a sprite that does not
    /// load: its path and loadTGA's line, or why it is not a regular file), the player left as
    /// it was.
    bool load(const Effect& effect, const EffectPlayerOptions& options, EffectError* error);

    /// Builds emitter i again with new parameters from the player's spawn counter, leaving the
    /// others running; restart() then uses them. \returns true; false with *error filled (i
    /// out of range, an emitter InitParticle refuses, a frame rate not the other emitters', the
    /// effect over the budget of the last load, memory running out), emitter i left as it was.
    bool rebuildEmitter(std::size_t i, const EffectEmitter& emitter, EffectError* error);

    /// One frame of every emitter, in order, drawn as asked. Needs the GL state GenerateParticle
    /// needs (CoreProfile: the context the player was loaded in, current). Does nothing when
    /// nothing is loaded. An emitter that uses a version-2 key runs through the effects layer:
    /// the core's frame without drawing (GenerateParticleQuads with no room), the layer's
    /// modifiers on the records, then one draw of the layer's own vertices (glDrawArrays, or
    /// DrawGl3Vertices when draw is CoreProfile), batched whatever else draw says; the others
    /// run as draw says, exactly as in version 1.
    /// An effect with a duration (Effect::duration) is stopped as by stop() before its frame
    /// number duration runs; one that loops has every emitter's timeline started over then,
    /// and at every multiple of the duration.
    void frame(EffectDraw draw);

    /// Lets `seconds` of time pass: runs, drawn as frame(draw) draws, every frame whose time
    /// has come at frameRate() frames per second, and keeps what is left of a frame's
    /// time for the next call. So the same effect time gives the same frames, whatever the
    /// steps: 30 steps of 1/30 s, 60 of 1/60 s and 144 of 1/144 s all run 60 frames (time is
    /// added up in frames as a double and a frame runs within kAdvanceTolerance of its time).
    /// At most kMaxAdvanceFrames frames run in one call; the whole frames beyond are dropped
    /// (the fraction of a frame is kept), so the effect is that much behind the caller's
    /// clock from then on. A negative, zero or NaN time passes nothing.
    /// \returns the frames run (0 when nothing is loaded). Only the frames run draw: a call that
    /// runs none draws nothing. A caller that clears its picture at every display frame and
    /// shows more of them than the effect has (above 60 Hz) keeps the effect's last picture
    /// itself, e.g. drawing the frames into a texture of its own when this returns more than 0
    /// and showing that texture at every display frame.
    int advance(double seconds, EffectDraw draw);

    /// The frames per second advance runs: the effect's "frameRate" (every emitter gives the
    /// same; load refuses an effect whose emitters differ), kEffectFrameRate when nothing is
    /// loaded or the effect has no emitters.
    double frameRate() const;

    /// Ends emission: from the next frame on nothing is released or respawned (a particle
    /// the core respawns is made inactive at once and not drawn) and the live particles go on
    /// to the end of their life and fade. Every emitter runs through the effects layer from
    /// then on, so a stopped effect draws its particles with the layer's vertex arrays even
    /// when frames are drawn EffectDraw::PerParticle. Nothing when nothing is loaded or it
    /// was stopped already. restart() undoes it; an emitter rebuilt with rebuildEmitter after
    /// the stop emits again.
    void stop();

    /// Whether stop() was called since the last load or restart.
    bool stopped() const;

    /// Whether nothing is left to draw and nothing will be released: every emitter has ended
    /// (the effect was stopped, or each emitter is past a duration that does not loop) and no
    /// particle of any emitter is active. An emitter with neither a stop nor such a duration
    /// never finishes (an effect's own duration that does not loop stops every emitter).
    /// False when nothing is loaded.
    bool finished() const;

    /// Builds every emitter again from the same seed: the frames that follow replay exactly.
    /// Also clears a stop and the time advance kept.
    void restart();

    /// Frames run since the last load or restart (by frame() and advance() alike).
    std::int64_t frameNumber() const;

    /// The loaded effect (with origins as moved by moveOrigin and emitters as rebuilt). The
    /// reference stays valid, and its contents as they are, until the next successful load or
    /// the player's end; a failed load changes nothing.
    const Effect& effect() const;

    std::size_t emitterCount() const;
    /// Emitter i, for frame calls of the caller's own (i < emitterCount()); null otherwise.
    /// The pointer is the player's and stays valid until the next successful load,
    /// rebuildEmitter(i) or the player's end: after those it dangles, so ask again.
    Particles* emitter(std::size_t i);
    /// The texture name emitter i draws with (0: plain squares); null when i is out of range.
    /// The pointer stays valid, pointing at the same name, until the next successful load or
    /// the player's end (a rebuild keeps it); the texture itself is deleted by the next load
    /// and by the player's end.
    unsigned int* texture(std::size_t i);
    /// Active particles of emitter i (0 when i is out of range).
    int activeParticles(std::size_t i) const;

    /// Makes emitter i draw with texture, a GL name of the caller's (0: plain squares), for
    /// sprites the caller made itself (the page's, decoded by the browser): the player never
    /// deletes it, and the next load replaces it. Nothing when i is out of range.
    void setTexture(std::size_t i, unsigned int texture);

    /// Sets the projection of CoreProfile frames (16 floats, column-major, copied; see
    /// EffectPlayerOptions::projection) until the next load, which takes its options'. Nothing
    /// when matrix is null or nothing is loaded.
    void setProjection(const float* matrix);

    /// Moves emitter i's spawn point; respawns from then on (and restarts) use it. Nothing
    /// when i is out of range.
    void moveOrigin(std::size_t i, std::int32_t x, std::int32_t y, std::int32_t z);

    /// Plays the effect source plays, from spawn counter seed: shares source's effect (its
    /// parsed description, copied only when this player edits it with rebuildEmitter or
    /// moveOrigin) and its sprite textures (not loaded again; deleted when the last player
    /// that plays them ends), takes source's other options, and builds emitters of its own,
    /// playing from the start. source keeps playing untouched and may end before this one.
    /// \returns true; false with *error filled (source has nothing loaded, memory running
    /// out), the player left as it was.
    bool loadFrom(const EffectPlayer& source, std::int32_t seed, EffectError* error);

    /// Moves, turns and scales the whole effect from the next frame on. An emitter whose
    /// "space" is "effect" plays in the effect's space as before and is drawn transformed: its
    /// particles move, turn and scale with the effect (gravity turns with it too). A "world"
    /// emitter's particles are born at the transformed spawn point (the core's integer origin
    /// set to its whole part, the fraction kept by the effects layer), with their area offset
    /// and speed turned and scaled, and then live in the caller's space: later transforms
    /// leave them where they are (their size is not scaled). While the transform is not the
    /// identity every emitter is drawn through the effects layer, as after stop(). load,
    /// restart and the pool's reuse keep the transform; the identity plays exactly as a
    /// player never transformed.
    void setTransform(const EffectTransform& transform);

    /// The transform set last (the identity at first).
    const EffectTransform& transform() const;

  private:
    friend class EffectPool;
    struct State;

    bool loadChecked(const Effect& effect, const EffectPlayerOptions& options, EffectError* error);
    static void buildAll(State& state);
    std::int32_t loadedSeed() const;
    // restart() without allocating: every particle of the pools the load built is spawned
    // again in place, in list order, as the build spawned it, so the frames that follow are
    // restart()'s; the core prints nothing. Falls back to restart() for an emitter whose pool
    // is not the one its effect builds (rebuilt or emptied).
    void replay();
    // Sets the world emitters' spawn points and gives the others a layer when the transform
    // needs one, before a frame; transforms the drawn corners of an effect-space emitter after.
    void placeEmitter(std::size_t i);

    std::unique_ptr<State> state_;
    EffectTransform transform_;
    // Set by an EffectPool around its advance: the frames add their corners to the pool's
    // batch instead of drawing them, every emitter through the effects layer.
    detail::VertexBatch* batch_ = nullptr;
};

// Effects in a game: many instances of one effect.

/// Instances an EffectPool holds at most unless told otherwise.
constexpr std::size_t kDefaultPoolCapacity = 64;

/// The most instances any EffectPool holds, whatever it is asked for.
constexpr std::size_t kMaxPoolCapacity = 4096;

/// Spawn counters between two instances of an EffectPool: instance k plays from seed
/// options.seed + k * kPoolSeedStride (wrapping), so instances look different from each other
/// and each plays the same every time it is reused.
constexpr std::int32_t kPoolSeedStride = 65536;

/// Many instances of one effect, for effects fired again and again (an explosion at every
/// hit): the effect is loaded once (its description parsed once, its sprites loaded once) and
/// every instance shares it. play() takes an instance that has finished and plays it again from
/// the start, in place, allocating nothing; only when none has finished is a new one made, up
/// to the pool's capacity. Instances are the pool's: the caller frees nothing. Not copyable.
class GLINTKIT_EFFECTS_API EffectPool {
  public:
    /// capacity: the most instances the pool makes (kDefaultPoolCapacity; 0 counts as 1, more
    /// than kMaxPoolCapacity as kMaxPoolCapacity).
    explicit EffectPool(std::size_t capacity = kDefaultPoolCapacity);
    /// Frees every instance and the sprites (the GL context must still be current).
    ~EffectPool();
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    /// Loads the effect as EffectPlayer::load does, into the pool's first instance, which is
    /// idle (not playing) until play(); instances played before are dropped. Also reserves room
    /// for capacity() instances. \returns true; false with *error filled as
    /// EffectPlayer::load fills it, the pool left as it was.
    bool load(const Effect& effect, const EffectPlayerOptions& options, EffectError* error);

    /// Starts an instance from the start: the idle or finished one made first, or a new one
    /// while fewer than capacity() exist. The instance is the pool's; the pointer stays valid
    /// until the next load or the pool's end (set its transform, stop it, read it). \returns
    /// null when nothing is loaded, when every instance is playing and the pool is at its
    /// capacity, or when memory runs out for a new one.
    EffectPlayer* play();

    /// advance(seconds, draw) of every playing instance, in the order they were made, drawn
    /// together: the corners of all their frames are gathered and drawn in that order with
    /// one draw per run of the same sprite and blend (one draw for all the instances of an
    /// effect of one emitter), every emitter through the effects layer whatever draw says.
    /// An instance that has finished draws nothing more and is free for play(). \returns the
    /// instances still playing.
    std::size_t advance(double seconds, EffectDraw draw);

    /// Instances playing: started by play() and not finished.
    std::size_t playing() const;
    /// Instances made so far (playing, finished or idle), at most capacity().
    std::size_t size() const;
    std::size_t capacity() const;

  private:
    struct Instance {
        std::unique_ptr<EffectPlayer> player;
        bool playing = false;
    };
    std::vector<Instance> instances_;
    std::size_t capacity_;
    std::unique_ptr<detail::VertexBatch> batch_;
};

}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_H
