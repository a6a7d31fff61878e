// glintkit: a small frame-driven 2-D particle-effect library.
//
// An emitter (Particles) is configured once with InitParticle and then owns a fixed pool of
// particles in a singly linked list. Each call of GenerateParticle is one frame: it advances
// and draws every active particle with fixed-function OpenGL 1.1 and releases one more pooled
// particle every emitInterval frames. loadTGA turns an uncompressed 24- or 32-bit TGA file into
// a GL texture to draw the particles with.
//
// All records are owned by the caller and passed by pointer; the library owns only the
// particles hanging from an emitter. Everything runs on the thread that owns the GL context.
#ifndef GLINTKIT_GLINTKIT_H
#define GLINTKIT_GLINTKIT_H

#include <cstdint>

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
/// InitParticle was given a configuration it cannot run: a particleCount of 0, a life range
/// with minLife >= 1 and maxLife < minLife, a maxSize below 1, a speed axis whose lower bound
/// lies beyond its upper bound (U > 0 with L > U, or U < 0 with L < U), or a negative upper
/// speed bound of INT32_MIN. Nothing was stored, nothing was printed, the pool is untouched.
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

/// Speed bounds per axis, in tenths of a drawing unit per frame; the sign gives the direction.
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

// ---------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------

/// First spawn of the particle at particles->current: position at the origin, a new seed,
/// random speed (x then y), random life and random size, start colour and opacity alpha.
/// mode kSpawnInactive also clears active; any other mode leaves it as it is.
/// Does nothing when current is null.
GLINTKIT_API void initialise(Particles* particles, int mode);

/// Respawn of the particle at particles->current: position at the origin, random life, start
/// colour and opacity, a new seed, random speed. Keeps width, height and active.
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

// ---------------------------------------------------------------------------------------------
// Set-up and pool
// ---------------------------------------------------------------------------------------------

/// Stores the configuration (drag in thousandths: drag / 1000.0), computes
/// emitInterval = max(1, (maxLife + minLife / 2) / particleCount) in integer arithmetic, and,
/// when the emitter has no pool, allocates particleCount inactive particles, spawns each once
/// and prints "Memory allocation finished.". Needs no GL context.
/// \returns kResultDone when the pool was built (or particleCount < 1 built none);
///          kResultRefused when the emitter already had a pool (the configuration is stored
///          all the same, the pool and emitCounter are left as they are);
///          kResultInvalid for a configuration that cannot run (see kResultInvalid).
GLINTKIT_API int InitParticle(int maxLife, int minLife, int particleCount, float gravity,
                              int maxSize, particleOrigin origin, particleColor red,
                              particleColor green, particleColor blue, float alpha,
                              particleVelocity maxVelocity, particleVelocity minVelocity, int drag,
                              bool userFlag, Particles* particles);

/// Frees every particle of the pool and leaves head, current and newest null. The
/// configuration, emitInterval and emitCounter are kept. \returns kResultDone.
GLINTKIT_API int DeleteParticle(Particles* particles);

/// Builds a new pool of particleCount inactive particles from the stored configuration and
/// prints "Memory allocation finished."; current is left null.
/// \returns kResultDone, or kResultRefused (nothing printed) when the emitter still has a pool.
GLINTKIT_API int ReInitParticle(Particles* particles);

// ---------------------------------------------------------------------------------------------
// Frame step and drawing (need a current GL context)
// ---------------------------------------------------------------------------------------------

/// One frame: updates and draws every active particle in list order with DrawParticle, then,
/// while some particle is still inactive, counts the frame and activates the next inactive
/// particle once emitCounter has reached emitInterval. *texture is read at every draw; 0 draws
/// untextured squares. Leaves current null or at the particle it activated.
/// \returns kResultDone, or kResultRefused (no GL call) when the emitter has no pool.
GLINTKIT_API int GenerateParticle(unsigned int* texture, Particles* particles);

/// Same frame as GenerateParticle (same updates in the same order, hence the same random
/// values, the same emission, current left in the same place), drawn differently: every
/// particle updated this frame becomes a quad in a scratch buffer, and the quads go to GL in
/// one glDrawArrays(GL_QUADS) of client vertex arrays (position, texture coordinate, colour)
/// with one bind of *texture, read once per frame. Draws under the caller's model-view matrix
/// and leaves it as it was (GenerateParticle leaves the identity); restores the texture
/// binding, the current colour and texture coordinate and the client array state; makes no GL
/// call in a frame in which no particle was updated. The scratch buffer is shared by all
/// emitters, grows to the largest frame and is never shrunk, so steady frames allocate
/// nothing. The picture matches GenerateParticle's but for rounding: corners are placed on the
/// CPU rather than by a translation, which can change the odd blended pixel by a level or two.
/// \returns kResultDone, or kResultRefused (no GL call) when the emitter has no pool.
GLINTKIT_API int GenerateBatchedParticle(unsigned int* texture, Particles* particles);

/// Advances the particle at current by one frame: motion, gravity drift, horizontal drag,
/// colour step, life count-down, fade, and respawn when the fade is over. Does not look at
/// active. Does nothing when current is null.
GLINTKIT_API void UpdateParticle(Particles* particles);

/// Draws the particle at current as a width x height square centred on its position, in its
/// colour, textured with *texture. Expects the model-view matrix current; leaves it the
/// identity and restores the caller's texture binding. Does nothing when current is null.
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
/// \param texture caller-owned record. On success every member is written; the caller owns
///        imageData (free it with free) and texID (glDeleteTextures), and a second load into
///        the same record does not release them. On failure texID keeps the caller's value
///        and no GL state changes; "Unsupported image size." writes width and height;
///        "Unable to allocate image data." (also a file shorter than its header claims,
///        refused before anything is reserved) writes width, height and bpp and leaves
///        imageData null; "Unable to create texture." (the GL refused the upload, e.g. a side
///        above GL_MAX_TEXTURE_SIZE) writes width, height and bpp, releases the pixels and
///        leaves imageData null. The other failures write nothing.
/// \param filename path of the file, opened with fopen(filename, "rb") and always closed.
/// \returns true when the texture was created.
GLINTKIT_API bool loadTGA(TextureImage* texture, const char* const filename);

}  // namespace Motewerk

#endif  // GLINTKIT_GLINTKIT_H
