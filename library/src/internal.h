// Declarations shared between the library's sources; not installed.
#ifndef GLINTKIT_INTERNAL_H
#define GLINTKIT_INTERNAL_H

#include <glintkit/glintkit.h>

#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// On x86-64 with GCC or Clang, the frame functions have a second copy compiled for AVX2,
// chosen at run time, which writes a particle's colour step and its quad with wide operations.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GLINTKIT_FRAME_AVX2 1
#define GLINTKIT_INLINE_AVX2 __attribute__((target("avx2"), always_inline))
#include <immintrin.h>
#else
#define GLINTKIT_FRAME_AVX2 0
#endif

namespace Motewerk {
namespace detail {

// The corners of the square DrawParticle draws, relative to the particle's position. Odd sizes
// give half units: size 5 spans -2.5 to +2.5. Each half is the size converted and divided by 2
// (in double, negated first for the lower ones, as the drawing has always computed it); halving
// a float in float gives the very same value for every 32-bit size, since halving only changes
// the exponent and rounding commutes with it, and costs far less.
struct SquareCorners {
    float left;
    float right;
    float bottom;
    float top;
};

inline SquareCorners squareCorners(const Particle& p) {
    const float halfWidth = static_cast<float>(p.width) * 0.5f;
    const float halfHeight = static_cast<float>(p.height) * 0.5f;
    return {-halfWidth, halfWidth, -halfHeight, halfHeight};
}

// A sprite corner (s, t) as the 32-bit word the two 16-bit members make together, so that a
// corner's pair is stored as one immediate word rather than loaded from a constant.
constexpr std::uint32_t spriteCornerWord(std::int16_t s, std::int16_t t) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)) << 16 |
           static_cast<std::uint16_t>(t);
#else
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(t)) << 16 |
           static_cast<std::uint16_t>(s);
#endif
}

// One corner of a quad: position, sprite corner, colour.
struct CornerColour {
    float r, g, b, a;
};

template <std::int16_t kS, std::int16_t kT>
inline void writeCorner(ParticleVertex& v, float x, float y, const CornerColour& c) {
    static_assert(offsetof(ParticleVertex, t) == offsetof(ParticleVertex, s) + 2,
                  "s and t make one word");
    constexpr std::uint32_t word = spriteCornerWord(kS, kT);
    v.x = x;
    v.y = y;
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + offsetof(ParticleVertex, s), &word,
                sizeof word);
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
}

// Writes the particle's quad, the square DrawParticle draws moved to its position, as four
// corners going round it from the bottom left.
inline void writeQuad(ParticleVertex* corners, const Particle& p) {
    const SquareCorners square = squareCorners(p);
    // x + (-h) and x - h are the same IEEE operation.
    const float left = p.x + square.left;
    const float right = p.x + square.right;
    const float bottom = p.y + square.bottom;
    const float top = p.y + square.top;
    // Read before the first store: a corner's sprite word is written through bytes, which
    // the compiler must otherwise assume may have changed the particle.
    const CornerColour colour{p.r, p.g, p.b, p.a};
    writeCorner<0, 0>(corners[0], left, bottom, colour);
    writeCorner<0, 1>(corners[1], left, top, colour);
    writeCorner<1, 1>(corners[2], right, top, colour);
    writeCorner<1, 0>(corners[3], right, bottom, colour);
}

// Frees every particle from head on and leaves head, current and newest null.
void releasePool(Particles* particles);

// Raised whenever the library allocates or frees a particle of any pool, so that an index of a
// pool kept from an earlier frame is never followed into freed particles.
extern std::uint64_t poolGeneration;

// Whether subtracting the gravity can change a y: not when it is +0, except under downward
// rounding, where +0 - +0 is -0.
inline bool gravityDrifts(float gravity) {
    std::uint32_t bits;
    std::memcpy(&bits, &gravity, sizeof bits);
    return bits != 0 || std::fegetround() == FE_DOWNWARD;
}

// What a frame's updates read of the emitter, taken once per frame: the configuration does not
// change while a frame runs. The channel differences are the floats UpdateParticle steps by.
struct FrameConstants {
    float gravity;
    float drag;
    float red;
    float green;
    float blue;
};

inline FrameConstants frameConstants(const Particles& e) {
    return {e.gravity, e.drag, e.red.end - e.red.start, e.green.end - e.green.start,
            e.blue.end - e.blue.start};
}

// The colour steps (channel difference / lifeSpan, in double) of the lifeSpans a frame meets,
// each divided once per frame instead of once per particle: the same division of the same
// values, so the same doubles. The spans a life roll gives are minLife ... maxLife; a span
// outside the table (a record written by the caller, a range wider than the table) is divided
// where it is met.
class ColourSteps {
  public:
    static constexpr std::int64_t kMostSpans = 256;

    ColourSteps(const Particles& e, const FrameConstants& k) {
        if (e.minLife < 1)
            return;  // the rolls give span 0, and a life of 0 takes no colour step
        const std::int64_t last = e.maxLife < e.minLife ? e.minLife : e.maxLife;
        first_ = e.minLife;
        count_ = static_cast<std::uint32_t>(std::min(last - first_ + 1, kMostSpans));
        for (std::uint32_t i = 0; i < count_; ++i) {
            const std::int32_t span = static_cast<std::int32_t>(first_ + i);
            steps_[i][0] = static_cast<double>(k.red) / span;
            steps_[i][1] = static_cast<double>(k.green) / span;
            steps_[i][2] = static_cast<double>(k.blue) / span;
        }
    }

    // The three steps of this span, or null when the table does not hold it.
    const double* find(std::int32_t span) const {
        const std::uint32_t i =
            static_cast<std::uint32_t>(span) - static_cast<std::uint32_t>(first_);
        return i < count_ ? steps_[i] : nullptr;
    }

  private:
    std::int32_t first_ = 0;
    std::uint32_t count_ = 0;
    // The fourth step of a span is 0 and never used: it pads the row to four doubles.
    alignas(32) double steps_[kMostSpans][4] = {};
};

// No table: every colour step is divided where it is met (a single UpdateParticle call).
struct DividedColourSteps {
    const double* find(std::int32_t) const { return nullptr; }
};

// r, g and b each moved by its step: widened to double, added, rounded back to float. With
// GCC or Clang the three channels (and the opacity, which is put back unchanged) go through
// vector operations, one IEEE operation per channel as before; a frame function compiled for a
// wider instruction set gets them in one instruction each.
inline void addColourSteps(Particle& p, const double* step) {
#if defined(__GNUC__) || defined(__clang__)
    typedef float Floats __attribute__((vector_size(16)));
    typedef double Doubles __attribute__((vector_size(32)));
    static_assert(offsetof(Particle, a) == offsetof(Particle, r) + 3 * sizeof(float),
                  "r, g, b and a are consecutive");
    unsigned char* const colour = reinterpret_cast<unsigned char*>(&p) + offsetof(Particle, r);
    Floats before;
    std::memcpy(&before, colour, sizeof before);
    Doubles steps;
    std::memcpy(&steps, step, sizeof steps);
    const Floats after =
        __builtin_convertvector(__builtin_convertvector(before, Doubles) + steps, Floats);
    const Floats kept = __builtin_shufflevector(after, before, 0, 1, 2, 7);
    std::memcpy(colour, &kept, sizeof kept);
#else
    p.r = static_cast<float>(p.r + step[0]);
    p.g = static_cast<float>(p.g + step[1]);
    p.b = static_cast<float>(p.b + step[2]);
#endif
}

// How a frame writes a particle's colour step and its quad. PortableWrites is the code above,
// for any processor; Avx2Writes, used only inside functions compiled for AVX2, does the same
// IEEE operations on the same values in fewer, wider instructions.
struct PortableWrites {
    static void colourSteps(Particle& p, const double* step) { addColourSteps(p, step); }
    void quad(ParticleVertex* corners, const Particle& p) const { writeQuad(corners, p); }
};

#if GLINTKIT_FRAME_AVX2
class Avx2Writes {
  public:
    // The constants of the quads, in registers for the whole frame: a value the compiler
    // cannot see through is never reloaded from memory in the loop.
    GLINTKIT_INLINE_AVX2 Avx2Writes()
        : row0_(_mm256_setr_epi32(0, 1, 0, 4, 5, 6, 7, 0)),
          row1_(_mm256_setr_epi32(3, 0, 4, 5, 6, 7, 2, 3)),
          row2_(_mm256_setr_epi32(0, 4, 5, 6, 7, 2, 1, 0)),
          half_(_mm_setr_ps(-0.5f, -0.5f, 0.5f, 0.5f)) {
        __asm__("" : "+x"(row0_), "+x"(row1_), "+x"(row2_), "+x"(half_));
    }

    // r, g, b and a widened to four doubles at once, the steps added (the fourth is 0), rounded
    // back to float; the opacity is put back from its own bits.
    GLINTKIT_INLINE_AVX2 static void colourSteps(Particle& p, const double* step) {
        float* const colour =
            reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + offsetof(Particle, r));
        const __m128 before = _mm_loadu_ps(colour);
        const __m128 after =
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(before), _mm256_load_pd(step)));
        _mm_storeu_ps(colour, _mm_blend_ps(after, before, 0x8));
    }

    // writeQuad's corners, computed as writeQuad computes them, and its 28 words stored as
    // three rows of eight and one of four: each row is picked out of (left, bottom, right, top,
    // r, g, b, a), with the sprite words blended in.
    GLINTKIT_INLINE_AVX2 void quad(ParticleVertex* corners, const Particle& p) const {
        static_assert(sizeof(ParticleVertex) == 7 * sizeof(float), "seven words a corner");
        static_assert(offsetof(Particle, y) == offsetof(Particle, x) + sizeof(float) &&
                          offsetof(Particle, height) == offsetof(Particle, width) + 4,
                      "x, y and width, height are pairs");
        const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(&p);
        // (x, y, x, y) + (w, h, w, h) * (-0.5, -0.5, 0.5, 0.5): x + (-w / 2) is writeQuad's
        // left, and so on (halving an integer size is exact, so the sign can go with the 0.5).
        // Each pair read as one 8-byte word through memcpy, which may read any object's bytes
        // (a load through a double pointer could be served from what the compiler last knew of
        // another type's stores).
        double pair;
        std::memcpy(&pair, bytes + offsetof(Particle, x), sizeof pair);
        const __m128 position = _mm_castpd_ps(_mm_set1_pd(pair));
        std::memcpy(&pair, bytes + offsetof(Particle, width), sizeof pair);
        const __m128i size = _mm_castpd_si128(_mm_set1_pd(pair));
        const __m128 edges = _mm_add_ps(position, _mm_mul_ps(_mm_cvtepi32_ps(size), half_));
        // Lanes: 0 left, 1 bottom, 2 right, 3 top, 4 r, 5 g, 6 b, 7 a.
        const __m256 all = _mm256_insertf128_ps(
            _mm256_castps128_ps256(edges),
            _mm_loadu_ps(reinterpret_cast<const float*>(bytes + offsetof(Particle, r))), 1);
        // The sprite words where each row holds one: corner 2's and 3's in row 2, corner 1's
        // in row 1, corner 0's in row 0.
        const __m256 words = _mm256_castsi256_ps(_mm256_setr_epi32(
            static_cast<int>(spriteCornerWord(1, 1)), static_cast<int>(spriteCornerWord(0, 1)),
            static_cast<int>(spriteCornerWord(0, 0)), 0, 0, 0, 0,
            static_cast<int>(spriteCornerWord(1, 0))));
        float* const out = reinterpret_cast<float*>(corners);
        // Row 0: left, bottom, word 0, r, g, b, a (corner 0), left (corner 1's x).
        _mm256_storeu_ps(out, _mm256_blend_ps(_mm256_permutevar8x32_ps(all, row0_), words, 0x04));
        // Row 1: top, word 1, r, g, b, a (the rest of corner 1), right, top (corner 2).
        _mm256_storeu_ps(out + 8,
                         _mm256_blend_ps(_mm256_permutevar8x32_ps(all, row1_), words, 0x02));
        // Row 2: word 2, r, g, b, a (the rest of corner 2), right, bottom, word 3 (corner 3).
        _mm256_storeu_ps(out + 16,
                         _mm256_blend_ps(_mm256_permutevar8x32_ps(all, row2_), words, 0x81));
        _mm_storeu_ps(out + 24, _mm256_extractf128_ps(all, 1));  // corner 3's r, g, b, a
    }

  private:
    __m256i row0_;
    __m256i row1_;
    __m256i row2_;
    __m128 half_;
};
#endif

// Whether a float is +0 or -0, from its bits.
inline bool isZero(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7fffffffu) == 0;
}

// Where a frame's walk found the end of the pool and the first particle not in play.
struct EmissionScan {
    Particle* last;
    Particle* firstInactive;
};

// A particle whose respawn a frame has put off, and where its quad goes.
struct HeldRespawn {
    Particle* particle;
    ParticleVertex* quad;
};

// How many respawns a frame written as quads holds at most before it makes them (on the
// stack: 16 bytes each).
constexpr int kHeldRespawns = 64;

// The emission half of a frame: while the last particle is still inactive, counts this frame
// and, once emitCounter has reached emitInterval, activates the first inactive particle and
// leaves current at it.
void emitNext(Particles* particles, const EmissionScan& scan);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_INTERNAL_H
