// glintkit: a small frame-driven 2-D particle-effect library.
//
// An emitter (Particles) is configured once with InitParticle and then owns a fixed pool of
// particles in a singly linked list. Each call of GenerateParticle is one frame: it advances
// and draws every active particle with fixed-function OpenGL 1.1 and releases one more pooled
// particle every emitInterval frames. loadTGA turns an uncompressed 24- or 32-bit TGA file into
// a GL texture to draw the particles with; decodeTGA reads the same file into pixels, with no
// GL, for textures the caller makes itself.
//
// All records are owned by the caller and passed by pointer; the library owns only the
// particles hanging from an emitter. Every pointer argument must be non-null, except where a
// call says otherwise. Everything runs on the thread that owns the GL context, except the
// decoders, which touch no state of the library's and may run on any thread, and the parts of
// a threaded frame when the caller asks for one.
//
// Two additions go beyond the library's original contract, on purpose, for speed at a million
// particles; neither changes a value the library produces (records, quads, emission, the
// caller's rand() sequence). Frames and builds compute the random values behind each spawn's
// reseed from the seed instead of calling srand once per spawn (see ReseedPath; the reference
// path, one srand per spawn, stays selectable). And GenerateParticleQuads and
// GenerateBatchedParticle have threaded forms (see FrameThreads), off unless asked for: by
// default the library starts no thread.
#ifndef GLINTKIT_GLINTKIT_H
#define GLINTKIT_GLINTKIT_H

#include <cstdint>
#include <cstdio>

#if defined(_WIN32)
#if defined(GLINTKIT_BUILDING)
#define GLINTKIT_API __declspec(dllexport)
#else
#define GLINTKIT_API __declspec(dllimport)
#endif
#else
#define GLINTKIT_API __attribute__((visibility("default")))
#endif

namespace Motewerk {

// ---------------------------------------------------------------------------------------------
// Result codes and mode numbers
// ---------------------------------------------------------------------------------------------

/// The operation did what was asked.
constexpr int kResultDone = 0;
/// The pool is not in the required state: already built (InitParticle, ReInitParticle) or
/// empty (GenerateParticle, GenerateBatchedParticle).
constexpr int kResultRefused = 1;
/// InitParticle was given a configuration it cannot run, or one whose rolls would take too
/// long. Nothing was stored, nothing was printed, the pool is untouched. Refused are:
/// - a particleCount below 1;
/// - a maxSize below 1;
/// - a negative upper speed bound of INT32_MIN;
/// - a roll that can never end, or that needs on average more than 2^20 rand() draws per spawn.
///   A roll with lower bound L >= 1 and upper bound U draws rand() % U + 1 until the value
///   reaches L, which takes U / (U - L + 1) draws on average; it is refused when L > U or
///   U > 2^20 * (U - L + 1). With L <= 0 nothing is drawn and any U is accepted. The rolls are:
///   - life: L = minLife, U = maxLife;
///   - a speed axis with U = maxVelocity > 0: L = minVelocity;
///   - a speed axis with maxVelocity < 0: the negations, U = -maxVelocity, L = -minVelocity, so
///     the axis is refused when minVelocity < maxVelocity or
///     -maxVelocity > 2^20 * (minVelocity - maxVelocity + 1), and minVelocity >= 0 draws nothing;
///   - a speed axis with maxVelocity 0 draws nothing and is always accepted.
///   Examples: minLife = maxLife = 1048576 (2^20 draws) is accepted, 1048577 refused;
///   maxVelocity.y = -10 with minVelocity.y = -8 (about 3.3 draws) is accepted, with -11
///   refused; maxLife 2147483647 with minLife 1073741824 (about 2 draws) is accepted.
constexpr int kResultInvalid = 2;

/// reset(): respawn every particle from head up to, but not including, the last one.
constexpr int kResetFromHead = 7;
/// reset(): respawn the particle at current.
constexpr int kResetCurrent = 8;
/// initialise(): first spawn that leaves the particle's active flag as it is.
constexpr int kSpawnKeepActive = 9;
/// initialise(): first spawn that also marks the particle inactive.
constexpr int kSpawnInactive = 10;

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

/// Spawn position, in the caller's drawing units. w is accepted and ignored.
struct particleOrigin {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::int32_t w;
};

/// One colour channel: the value at spawn and the value reached when the life runs out.
struct particleColor {
    float start;
    float end;
};

/// Speed bounds per axis, in tenths of a drawing unit per frame; the sign of the upper bound
/// gives the one direction the axis moves in (see InitParticle for how a speed is rolled).
struct particleVelocity {
    std::int32_t x;
    std::int32_t y;
};

/// One pooled particle. Allocated and freed by the library; owned by the emitter's list.
struct Particle {
    float x;
    float y;
    float z;
    float vx;
    float vy;
    std::int32_t life;      ///< frames left; keeps counting below zero while fading
    std::int32_t lifeSpan;  ///< life rolled at spawn; divisor of the colour step
    std::int32_t width;     ///< rolled at first spawn only
    std::int32_t height;    ///< always equal to width
    float r;
    float g;
    float b;
    float a;
    bool active;
    Particle* next;  ///< null at the end of the list
};

/// An emitter: configuration, a pool of particles in a singly linked list, the state of
/// gradual emission and a cursor. The caller owns the record; the record owns its particles.
class GLINTKIT_API Particles {
  public:
    /// Sets every member to zero and every pointer to null: an empty emitter.
    Particles();
    /// Makes an independent copy: the same configuration and a duplicate of the pool, with the
    /// same per-particle state in the same order; current and newest point at the copies of
    /// the particles they pointed at in other.
    Particles(const Particles& other);
    /// Releases this record's pool, then copies other as the copy constructor does.
    /// Self-assignment leaves the record as it was.
    Particles& operator=(const Particles& other);
    /// Releases the whole pool and leaves head, current and newest null.
    ~Particles();

    std::int32_t maxLife;        ///< upper bound of the life roll, frames
    std::int32_t minLife;        ///< lower bound of the life roll, frames
    std::int32_t particleCount;  ///< number of particles a build allocates
    std::int32_t maxSize;        ///< upper bound of the size roll, drawing units
    float gravity;               ///< subtracted from every active particle's y each frame
    particleColor red;
    particleColor green;
    particleColor blue;
    particleVelocity maxVelocity;
    particleVelocity minVelocity;
    float drag;  ///< horizontal speed lost per frame
    particleOrigin origin;
    float alpha;               ///< opacity at spawn
    bool userFlag;             ///< stored by InitParticle and otherwise unused
    float emitInterval;        ///< frames between two activations
    std::int32_t emitCounter;  ///< frames counted toward the next activation
    Particle* head;            ///< first particle, or null when the pool is empty
    Particle* current;         ///< cursor of the per-particle operations
    Particle* newest;          ///< particle allocated last by a build
};

/// A loaded image and the GL texture made from it. Owned by the caller.
struct TextureImage {
    std::uint8_t* imageData;  ///< RGB(A) pixels from malloc, rows tightly packed; caller frees
    std::uint32_t bpp;        ///< bits per pixel: 24 or 32
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t texID;  ///< GL texture name; caller deletes it with glDeleteTextures
};

/// One corner of a particle's quad, as GenerateParticleQuads writes it: 28 bytes, no padding,
/// in types that GL 1.1 vertex arrays, core-profile attributes and WebGL 2 all take.
/// - x, y (offsets 0, 4): position in the caller's drawing units (GL_FLOAT). Quads are flat:
///   a particle's z is not carried.
/// - s, t (offsets 8, 10): texture coordinate, the integer 0 or 1 (GL_SHORT, not normalized).
/// - r, g, b, a (offsets 12 to 24): the particle's colour and opacity as it holds them
///   (GL_FLOAT), unclamped, as DrawParticle passes them to glColor4f. Colour in 8 or 16 bits
///   would make a smaller vertex, but blended pictures then drift by more than a level from
///   those of a float colour; convert (clamp to [0, 1], scale, round) if your renderer wants
///   bytes.
struct ParticleVertex {
    float x;
    float y;
    std::int16_t s;
    std::int16_t t;
    float r;
    float g;
    float b;
    float a;
};
static_assert(sizeof(ParticleVertex) == 28, "ParticleVertex is seven 4-byte words");

/// Corners per quad written by GenerateParticleQuads.
constexpr int kVerticesPerQuad = 4;
/// Indices of a quad's two triangles, relative to its first corner: (0, 2, 1) and (0, 3, 2),
/// both counter-clockwise when y points up (front faces under GL's default winding), split
/// along the same diagonal as a GL_QUADS quad.
inline constexpr int kQuadTriangleIndices[6] = {0, 2, 1, 0, 3, 2};

// ---------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------

/// First spawn of the particle at particles->current: position at the origin, a new seed,
/// random speed (x then y), random life and random size, start colour and opacity alpha.
/// mode kSpawnInactive also clears active; any other mode leaves it as it is.
/// Every spawn adds 1 to a library-wide counter (shared by all emitters, 0 at load) and calls
/// srand with it, which also restarts the caller's own rand() sequence; a program that needs
/// its own random numbers should draw them from a generator of its own.
/// Does nothing when current is null.
GLINTKIT_API void initialise(Particles* particles, int mode);

/// Respawn of the particle at particles->current: position at the origin, random life (drawn
/// before the reseed, continuing the generator's sequence), start colour and opacity, a new
/// seed (srand, as in initialise), random speed. Keeps width, height and active.
/// Does nothing when current is null.
GLINTKIT_API void resetMainCode(Particles* particles);

/// mode kResetCurrent: resetMainCode on current (nothing when current is null).
/// mode kResetFromHead: respawns every particle from head except the last one and leaves
/// current at the last one (nothing when the pool is empty). Any other mode: nothing.
GLINTKIT_API void reset(Particles* particles, int mode);

/// The library-wide spawn counter: 0 when the library is loaded, raised by 1 by every spawn of
/// every emitter, which then seeds srand with the raised value (after INT32_MAX comes
/// INT32_MIN). \returns the value the last spawn seeded with (0 before the first spawn).
GLINTKIT_API std::int32_t spawnSeed();

/// Sets the spawn counter: the next spawn seeds srand with seed + 1 (wrapping as above).
/// Replay: read the counter, build an emitter and run frames; set the counter back to the value
/// read, build the same configuration again on an emitter whose emitCounter is back at 0 (a
/// fresh one, or DeleteParticle then emitCounter = 0 and InitParticle; DeleteParticle and
/// ReInitParticle keep emitCounter), and the same number of frames repeats every particle
/// record and every pixel. With several emitters, rebuild them all in the same order.
GLINTKIT_API void setSpawnSeed(std::int32_t seed);

/// Where the library's random numbers stand: its spawn counter, and where it left the C
/// library's generator (the seed of its last srand, and the rand() values it drew since). The
/// caller's own rand() calls are not counted: they are what restoring undoes.
struct SpawnPosition {
    std::int32_t counter = 0;  ///< the spawn counter, as spawnSeed() returns it
    /// The seed of the library's last srand (1 before any: the sequence rand() starts with).
    std::uint32_t seed = 1;
    std::uint64_t drawn = 0;  ///< rand() values the library drew after that srand
};

/// \returns the spawn counter and the generator's position as the library left them.
GLINTKIT_API SpawnPosition spawnPosition();

/// Puts the spawn counter and the generator back where spawnPosition() read them: sets the
/// counter, calls srand with position.seed and rand() position.drawn times. Whatever rand()
/// values the caller drew since, and whatever other emitters spawned, the next frame or spawn
/// then rolls exactly as it would have right after the read. Several players of effects each
/// keep their own position and restore it before their frames, so each plays as if alone.
/// Costs one srand and position.drawn rand() calls (a frame's last spawn draws a few).
GLINTKIT_API void restoreSpawnPosition(const SpawnPosition& position);

/// How frames and builds reseed the generator. Every value they produce (records, quads, and
/// what the caller's rand() returns afterwards) is the same either way; only the number of
/// srand calls differs.
enum class ReseedPath {
    /// The default. Within one frame call (GenerateParticle, GenerateBatchedParticle,
    /// GenerateParticleQuads and their threaded forms) or one build (InitParticle,
    /// ReInitParticle), the values a spawn draws after its reseed are computed from its seed,
    /// without srand, from the C library's published definition of its default generator; at
    /// the end of the call srand is called once with the last spawn's seed and rand() as often
    /// as that spawn drew, so the caller's rand() continues exactly as after one srand per
    /// spawn. A frame's first respawn draws its life, which continues the sequence from before
    /// the call, from rand() itself. Used only when, at first use, the computed values equal
    /// those of srand and rand on a table of seeds and draw counts (in that process); on any
    /// difference (another C library, another RAND_MAX) the library takes the reference path
    /// for good. The check reseeds the C library's generator once, at the first spawn of a
    /// frame or build, where that spawn's srand would have reseeded it anyway. A caller that
    /// switches the generator's state with initstate or setstate is outside what the computed
    /// path sees: select the reference path then.
    Computed,
    /// One srand per spawn and every value from rand(), in order, on the calling thread, as
    /// initialise and resetMainCode do. Also selected by the environment variable
    /// GLINTKIT_RESEED=reference, read at every frame and build until setReseedPath is called.
    Reference,
};

/// Selects how the following frames and builds reseed. Direct calls of initialise,
/// resetMainCode, reset and UpdateParticle always take the reference path. Not to be called
/// while a frame or build runs on another thread.
GLINTKIT_API void setReseedPath(ReseedPath path);

/// The path the next frame or build takes: ReseedPath::Computed only when it is selected and
/// the first-use check found the computation equal to srand and rand. Runs that check when it
/// has not run yet, which reseeds the C library's generator: ask before drawing rand() values of
/// your own, not between them.
GLINTKIT_API ReseedPath reseedPathInUse();

// ---------------------------------------------------------------------------------------------
// Set-up and pool
// ---------------------------------------------------------------------------------------------

/// Stores the configuration (drag in thousandths: drag / 1000.0), computes
/// emitInterval = max(1, (maxLife + minLife / 2) / particleCount) in integer arithmetic, and,
/// when the emitter has no pool, allocates particleCount inactive particles, spawns each once
/// (initialise with kSpawnInactive: one srand per particle) and prints "Memory allocation
/// finished.". Needs no GL context. Example: maxLife 100, minLife 50, particleCount 10 gives
/// emitInterval (100 + 25) / 10 = 12.
///
/// Rolls, drawn at every spawn with rand():
/// - life: with minLife <= 0 the life is 0 and nothing is drawn; otherwise one of minLife ...
///   maxLife frames;
/// - size: one draw, width = height = one of 1 ... maxSize (first spawn only);
/// - speed, per axis, from U = maxVelocity and L = minVelocity of that axis, in tenths: an axis
///   moves in one direction only, the sign of U. U = 0 gives 0 without a draw. U > 0 gives one
///   of L/10 ... U/10 when L >= 1, and 0 without a draw when L <= 0. U < 0 is the mirror image:
///   one of U/10 ... L/10 when L <= -1, and 0 without a draw when L >= 0. Bounds of opposite
///   signs therefore give 0, not a spread about zero. Examples: U 10, L 8 gives 0.8, 0.9 or
///   1.0; U -10, L -8 gives -0.8, -0.9 or -1.0; U 10, L -10 gives 0 every time. A spray
///   symmetric about an axis takes two emitters that mirror each other (U 10, L 1 and
///   U -10, L -1 give 0.1 ... 1.0 to one side and -0.1 ... -1.0 to the other).
///
/// Particles are allocated with new, one at a time; std::bad_alloc is not caught and leaves
/// the call with the particles linked so far in the pool (current and newest at the last of
/// them, nothing printed).
/// \returns kResultDone when the pool was built;
///          kResultRefused when the emitter already had a pool (the configuration is stored
///          all the same, the pool and emitCounter are left as they are);
///          kResultInvalid for a configuration that cannot run or whose rolls take too long,
///          including any particleCount below 1 (see kResultInvalid).
GLINTKIT_API int InitParticle(int maxLife, int minLife, int particleCount, float gravity,
                              int maxSize, particleOrigin origin, particleColor red,
                              particleColor green, particleColor blue, float alpha,
                              particleVelocity maxVelocity, particleVelocity minVelocity, int drag,
                              bool userFlag, Particles* particles);

/// Frees every particle of the pool and leaves head, current and newest null. The
/// configuration, emitInterval and emitCounter are kept. \returns kResultDone.
GLINTKIT_API int DeleteParticle(Particles* particles);

/// Builds a new pool of particleCount inactive particles from the stored configuration and
/// prints "Memory allocation finished."; current is left null. Each particle is spawned once
/// as InitParticle spawns it (one srand per particle, new rolls); none is active until the
/// frame step releases it. A stored particleCount below 1 builds nothing and still prints.
/// Allocation fails as in InitParticle. The configuration is not checked again: a caller that
/// writes the members directly must keep them within the rules of kResultInvalid.
/// \returns kResultDone, or kResultRefused (nothing printed) when the emitter still has a pool.
GLINTKIT_API int ReInitParticle(Particles* particles);

// ---------------------------------------------------------------------------------------------
// Frame step and drawing (need a current GL context)
//
// Before a frame call the caller sets up the GL state the particles are drawn in:
//   glMatrixMode(GL_PROJECTION); glLoadIdentity();
//   glOrtho(0, 640, 0, 480, 0, 5);                      // the units of origin and maxSize
//   glMatrixMode(GL_MODELVIEW); glLoadIdentity();       // current, and the identity
//   glEnable(GL_TEXTURE_2D);                            // else untextured squares
//   glEnable(GL_BLEND);                                 // else the sprite's transparent
//   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // corners draw as solid squares
// No call turns a capability on or off with glEnable or glDisable.
// ---------------------------------------------------------------------------------------------

/// One frame: updates and draws every active particle in list order with DrawParticle, then,
/// while some particle is still inactive, counts the frame and activates the next inactive
/// particle once emitCounter has reached emitInterval. *texture is read at every draw; 0 draws
/// untextured squares. Leaves current null or at the particle it activated. A particle
/// activated in this frame is first moved and drawn in the next one. Respawns call srand.
/// GL state: as DrawParticle, once per drawn particle. Since DrawParticle leaves the identity,
/// the caller's model-view matrix reaches only the first particle drawn; to move the effect,
/// move origin, or draw with GenerateBatchedParticle, which keeps the caller's matrix. The
/// current colour and texture coordinate are left as the last particle drawn set them.
/// \returns kResultDone, or kResultRefused (no GL call) when the emitter has no pool.
GLINTKIT_API int GenerateParticle(unsigned int* texture, Particles* particles);

/// Same frame as GenerateParticle (same updates in the same order, hence the same random
/// values, the same emission, current left in the same place), drawn differently: the frame is
/// GenerateParticleQuads into a scratch buffer, and the quads go to GL in one
/// glDrawArrays(GL_QUADS) of client vertex arrays (ParticleVertex's types) with one bind of
/// *texture, read once per frame; a particle of another z than the one before it starts a new
/// draw, translated by that z. Draws under the caller's model-view matrix and leaves it as it
/// was (GenerateParticle leaves the identity); restores the texture binding, the current colour
/// and texture coordinate and the client array state; makes no GL call in a frame in which no
/// particle was updated. The scratch buffer is shared by all emitters, grows to the largest
/// pool and is never shrunk, so steady frames allocate nothing. The picture matches
/// GenerateParticle's but for rounding: corners are placed on the CPU rather than by a
/// translation, which can change the odd blended pixel by a level or two.
/// \returns kResultDone, or kResultRefused (no GL call) when the emitter has no pool.
GLINTKIT_API int GenerateBatchedParticle(unsigned int* texture, Particles* particles);

/// Same frame as GenerateParticle (same updates in the same order, hence the same random
/// values, the same emission, current left in the same place), with no GL call: every particle
/// updated this frame becomes one quad of kVerticesPerQuad ParticleVertex corners, written in
/// list order. A quad is the square DrawParticle draws, moved to the particle's position:
/// corners (x - width / 2, y - height / 2) with texture coordinate (0, 0), then (left, top)
/// (0, 1), (right, top) (1, 1), (right, bottom) (1, 0); clockwise when y points up (as in the
/// demonstration's projection), counter-clockwise when it points down. Draw each quad as a
/// GL_QUADS or fan primitive, or as the two triangles of kQuadTriangleIndices. All four corners
/// carry the particle's colour and opacity.
/// Example: a particle at (320, 100) of size 5 gives corners at x 317.5 and 322.5, y 97.5 and
/// 102.5.
/// \param vertices caller-owned array of at least 4 * maxQuads corners; only written.
///        May be null when maxQuads is 0.
/// \param maxQuads how many quads the array holds. One per particle of the pool is always
///        enough (particleCount, unless a refused InitParticle changed it after the build). When
///        the frame updates more particles than that, the frame still runs completely (every
///        active particle is updated, emission happens as usual) and only the first maxQuads
///        quads are written; nothing is ever written past the array. A value below 0 counts
///        as 0.
/// \returns the number of quads written, between 0 and maxQuads: 0 when no particle was
///          updated, and 0 (nothing happens) when the emitter has no pool.
GLINTKIT_API int GenerateParticleQuads(ParticleVertex* vertices, int maxQuads,
                                       Particles* particles);

// ---------------------------------------------------------------------------------------------
// Threaded frames (opt-in)
//
// An addition to the library's original single-threaded design, made on purpose: a frame can
// be shared out over several threads, giving exactly the records, quads, emission, current and
// rand() sequence of the sequential frame call. Nothing here runs unless the caller asks for it:
// the plain frame calls stay on the calling thread, and the library starts no thread until a
// threaded call asks for more than one without a task runner of the caller's own.
//
// What is thread-safe: the threaded calls themselves do their parallel work on the emitter's own
// particles and the caller's output only, and take every respawn's seed on the calling thread.
// What is not: like every other call of the library, a threaded call must not run at the same
// time as any other call that spawns (a frame or build of any emitter, initialise,
// resetMainCode, reset, UpdateParticle) or as the caller's own srand or rand, since the spawn
// counter and the C library's generator are shared by all. Run emitters one after the other,
// each on several threads, rather than emitters side by side. The emitter's records are written
// by the threads during the call: do not read or write them until it returns.
// ---------------------------------------------------------------------------------------------

/// A caller's task system: must call task(data, i) exactly once for every i in 0 ... count - 1,
/// on any of its threads (the calling thread included), in any order and as concurrently as it
/// likes, and return only after every call has returned. The tasks neither lock nor throw and
/// must not call into the library themselves.
using FrameTaskRunner = void (*)(void* runnerContext, int count,
                                 void (*task)(void* data, int index), void* data);

/// How a threaded frame call shares out its work. The default value runs it on the calling
/// thread alone, like the plain call.
struct FrameThreads {
    /// Parts to split each phase of the frame into; 1 or less runs the sequential frame. Small
    /// frames (fewer than a few thousand particles in play) also run sequentially, since
    /// threads would cost more than they save.
    int threads = 1;
    /// The caller's own task system, or null for the library's pool: threads - 1 worker threads
    /// (at most 63) started by the first call that needs them (grown when a later call asks
    /// for more), kept waiting between frames (watching for about 50 microseconds after a part,
    /// then asleep) and stopped when the library is unloaded.
    FrameTaskRunner runner = nullptr;
    /// Passed to runner as it is.
    void* runnerContext = nullptr;
};

/// GenerateParticleQuads on several threads: the same frame, the same quads in the same places,
/// the same result, the same records and rand() sequence afterwards. The list is walked once to
/// find the particles in play: on the calling thread, or, when the last threaded frame found this
/// same pool all in play, in parts on the threads, each from where a part of that frame began,
/// the parts checked to meet end to start over particles in play before any particle changes
/// (a pool built, released, relinked or no longer all in play since is walked on the calling
/// thread). Particles freed by hand rather than by the library's calls are outside what this
/// sees: a pool's particles belong to its emitter. The updates and quads then run in parts; the
/// respawns take their seeds in list order, the first respawn draws its life from rand() on the
/// calling thread (it continues the sequence from before the call), and the others, computed
/// from their seeds (see ReseedPath), run in parts too. With the reference reseed path, or when
/// the computed path is unusable, every respawn runs on the calling thread, in order. Every
/// part runs under the calling thread's floating-point environment (its rounding direction, and
/// on x86 the SSE flush-to-zero modes), whichever thread runs it, and the exceptions the parts
/// raise are raised on the calling thread before the call returns, as the sequential call would
/// have left them.
/// Keeps a scratch index between calls, shared by all emitters and never shrunk: two words per
/// particle in play of the largest frame (its address, and room for its place in the list
/// should it respawn), and where the last frame's parts began. A frame of n particles in play
/// also reads each record once more than the sequential call (the walk that finds them), so on
/// one thread it is slower than GenerateParticleQuads; it pays off when the threads have cores
/// and memory bandwidth to spare.
/// \param threads how to share the work; see FrameThreads.
/// \returns as GenerateParticleQuads.
GLINTKIT_API int GenerateParticleQuadsThreaded(ParticleVertex* vertices, int maxQuads,
                                               Particles* particles, const FrameThreads& threads);

/// GenerateBatchedParticle with its quads written on several threads as in
/// GenerateParticleQuadsThreaded: the same frame, records, rand() sequence and GL calls; the GL
/// calls themselves are made on the calling thread, which must have the context current.
/// \returns as GenerateBatchedParticle.
GLINTKIT_API int GenerateBatchedParticleThreaded(unsigned int* texture, Particles* particles,
                                                 const FrameThreads& threads);

/// Advances the particle at current by one frame, in this order:
/// - x += vx; y += vy, then y -= gravity (a constant drift; vy never changes);
/// - drag, on vx only: if vx > 0, vx -= drag; then, on the new value, if vx < 0, vx += drag.
///   A speed moves toward zero by drag per frame, but one that comes within drag of zero
///   crosses it and settles at a small positive leftover instead of stopping (up to float
///   rounding). With drag 0.001: 0.5 becomes 0.499, -0.5 becomes -0.499; 0.0025 goes 0.0015,
///   0.0005 and then stays at 0.0005; -0.0005 becomes +0.0005 and stays there;
/// - while life > 0, each colour channel steps by (end - start) / lifeSpan, so the colour
///   reaches the end values in lifeSpan frames; then life -= 1;
/// - once life <= 0 (from the frame on which life reaches 0), the fade: a -= 0.1 (a double,
///   stored as float) per frame, and when a <= 0 the particle respawns (resetMainCode) in the
///   same frame. The fade takes, from an opacity alpha of 1.0: 10 frames; 0.9: 9; 0.8: 8;
///   0.7: 7; 0.6: 7; 0.5: 6; 0.4: 5; 0.3: 4; 0.2: 3; 0.1: 2; alpha <= 0: 1. A particle of life
///   L and alpha 1.0 thus respawns on its (L + 9)-th update.
/// Does not look at active. Makes no GL call. Does nothing when current is null.
GLINTKIT_API void UpdateParticle(Particles* particles);

/// Draws the particle at current as a width x height square centred on its position, in its
/// colour, textured with *texture (0: untextured). Example: at (320, 100) with width 5 it
/// covers 317.5 ... 322.5 by 97.5 ... 102.5. Expects the state above, the model-view matrix
/// current. Changes: binds *texture (restored, with glPushAttrib(GL_TEXTURE_BIT)); translates
/// the current matrix to the particle and then loads the identity, so the caller's matrix is
/// not restored; sets the current colour to the particle's and the texture coordinate to
/// (1, 1), both left so. Does nothing when current is null.
/// \returns kResultDone.
GLINTKIT_API int DrawParticle(unsigned int* texture, Particles* particles);

// ---------------------------------------------------------------------------------------------
// Textures (need a current GL context)
// ---------------------------------------------------------------------------------------------

/// Loads an uncompressed true-colour 24- or 32-bit TGA file into a new GL texture with linear
/// filtering, left bound to GL_TEXTURE_2D, and fills *texture. Prints exactly one line:
/// "loadTGA succeeded." on success, else "File does not exist.", "Could not read file.",
/// "Unsupported image size.", "Unable to allocate image data." or "Unable to create texture.".
/// The image descriptor byte is ignored: rows stay in file order. Pixels come out as RGB(A).
/// The caller's pixel-store (unpack) state is put back; besides the binding, the only GL state
/// changed is the error flags: errors pending before the call are cleared.
///
/// The first 12 bytes must be exactly 0 0 2 0 0 0 0 0 0 0 0 0: no image ID field, no colour
/// map, type 2 (uncompressed true-colour), x and y origin 0. Anything else, also a valid
/// file with an image ID (a comment) or a non-zero origin, or a compressed one, prints "Could
/// not read file.". Bytes 12-15 are width and height (little-endian, neither 0), byte 16 the
/// bits per pixel (24 or 32, else "Unsupported image size."), byte 17 the descriptor; the
/// width x height x bpp / 8 pixel bytes follow (blue, green, red, alpha). To export a file that
/// loads, choose an uncompressed 24- or 32-bit TGA without image ID, with origin (0, 0).
/// \param texture caller-owned record. On success every member is written; the caller owns
///        imageData (free it with free) and texID (glDeleteTextures), and a second load into
///        the same record does not release them. On failure texID keeps the caller's value
///        and no GL state changes; "Unsupported image size." writes width and height;
///        "Unable to allocate image data." (also a file shorter than its header claims: a
///        regular file is refused before anything is reserved, a pipe or other stream that
///        cannot seek after at most twice what it delivered was reserved) writes width,
///        height and bpp and leaves imageData null; "Unable to create texture." (no current
///        GL context, so no texture name, or the GL refused the upload, e.g. a side above
///        GL_MAX_TEXTURE_SIZE) writes width, height and bpp, releases the pixels and leaves
///        imageData null. The other failures write nothing.
/// \param filename path of the file, opened with fopen(filename, "rb") and always closed.
/// \returns true when the texture was created.
GLINTKIT_API bool loadTGA(TextureImage* texture, const char* const filename);

// ---------------------------------------------------------------------------------------------
// Decoding without GL (any thread, no context)
// ---------------------------------------------------------------------------------------------

/// Reads a TGA file into pixels, as loadTGA reads it, and makes no GL call: for a program that
/// creates its textures itself (a core-profile or ES context, where loadTGA cannot run, e.g.
/// with UploadGl3Texture), or that wants the pixels alone. The same files are accepted and
/// refused with the same rules (see loadTGA), the pixels come out the same: RGB(A), rows in
/// file order and tightly packed. Prints nothing: the line loadTGA would print for the same
/// file is handed back in *message instead.
/// \param texture caller-owned record. On success imageData, bpp, width and height are written
///        and the caller owns imageData (from malloc: free it with free); nothing is released
///        first, so decoding again into the same record leaks the old pixels unless the caller
///        freed them. texID is never written. On failure the record is written as loadTGA's
///        failures write it: "Unsupported image size." writes width and height; "Unable to
///        allocate image data." writes width, height and bpp and leaves imageData null; the
///        other failures write nothing.
/// \param filename path of the file, opened with fopen(filename, "rb") and always closed.
/// \param message when not null, receives null on success and on failure loadTGA's line
///        without its end of line: "File does not exist." (the file cannot be opened, for
///        whatever reason), "Could not read file.", "Unsupported image size." or "Unable to
///        allocate image data." (also pixel data shorter than the header claims). The text is
///        a string constant of the library: never free it; it stays valid while the library is
///        loaded.
/// \returns true when the pixels were read.
GLINTKIT_API bool decodeTGA(TextureImage* texture, const char* const filename,
                            const char** message);

/// decodeTGA from a stream the caller opened (a file, a pipe, or bytes in memory through
/// fmemopen), read from its current position; the stream is left open, positioned after what
/// was read. A stream that can seek and holds fewer pixel bytes than the header claims is
/// refused before any pixel memory is reserved; on a stream that cannot seek the buffer grows
/// with the bytes that arrive, to at most twice what came (or one first piece of 64 KiB).
/// Records, messages (there is no "File does not exist." here) and results as decodeTGA.
GLINTKIT_API bool decodeTGAStream(TextureImage* texture, std::FILE* stream, const char** message);

}  // namespace Motewerk

#endif  // GLINTKIT_GLINTKIT_H
