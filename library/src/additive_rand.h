// The GNU C library's default random generator (the one behind srand and rand), in two forms:
// AdditiveRand runs it step by step, as the C library does; SeededDraws computes the values that
// follow a reseed straight from the seed. Header-only, so that the web playground, whose own C
// library has another generator, can put the same one behind its srand and rand.
//
// The generator is an additive feedback generator of 31 words with taps 31 and 3. Seeding fills
// the words with a multiplicative congruential sequence (seed 0 taken as 1, the seed read as a
// signed 32-bit word), then runs 310 steps whose values are thrown away. Numbering every word
// the generator ever holds r[0], r[1], ...:
//   r[0] = seed, r[i] = 16807 * r[i - 1] mod (2^31 - 1) for i = 1 ... 30,
//   r[i] = r[i - 31] for i = 31 ... 33,
//   r[i] = r[i - 31] + r[i - 3] mod 2^32 from i = 34 on,
// and the k-th value drawn after the reseed is r[344 + k] >> 1, between 0 and 2^31 - 1. Every
// word from r[31] on is a sum of the 31 seed words with fixed coefficients, mod 2^32, so the
// first 31 values after a reseed are each one sum of 31 products, and the words after them follow
// from the additions alone.
#ifndef GLINTKIT_ADDITIVE_RAND_H
#define GLINTKIT_ADDITIVE_RAND_H

#include <cstdint>

// On x86-64 with GCC or Clang, the first values after a reseed are computed eight at a time
// when the processor has AVX2 (checked once at run time); otherwise one at a time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GLINTKIT_ADDITIVE_AVX2 1
#include <immintrin.h>
#else
#define GLINTKIT_ADDITIVE_AVX2 0
#endif

namespace Motewerk {
namespace detail {

constexpr int kAdditiveDegree = 31;
constexpr int kAdditiveSeparation = 3;
constexpr int kAdditiveWarmUp = 10 * kAdditiveDegree;
// r[kFirstDrawnWord] is the word behind the first value drawn after a reseed.
constexpr int kFirstDrawnWord = kAdditiveDegree + kAdditiveSeparation + kAdditiveWarmUp;
constexpr std::int64_t kCongruentialModulus = 2147483647;  // 2^31 - 1
constexpr std::int64_t kCongruentialMultiplier = 16807;

// The generator stepped as the C library steps it.
class AdditiveRand {
  public:
    explicit AdditiveRand(unsigned int seed = 1) { reseed(seed); }

    void reseed(unsigned int seed) {
        if (seed == 0)
            seed = 1;
        // The seed as the signed 32-bit word the state holds; the congruential steps divide it
        // with truncation toward zero (Schrage's method, which never overflows 32 bits).
        std::int32_t word = static_cast<std::int32_t>(seed);
        state_[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < kAdditiveDegree; ++i) {
            const std::int64_t hi = word / 127773;
            const std::int64_t lo = word % 127773;
            std::int64_t next = 16807 * lo - 2836 * hi;
            if (next < 0)
                next += kCongruentialModulus;
            word = static_cast<std::int32_t>(next);
            state_[i] = static_cast<std::uint32_t>(word);
        }
        front_ = kAdditiveSeparation;
        rear_ = 0;
        for (int i = 0; i < kAdditiveWarmUp; ++i)
            next();
    }

    // The next value, 0 ... 2^31 - 1.
    int next() {
        state_[front_] += state_[rear_];
        const int result = static_cast<int>(state_[front_] >> 1);
        front_ = (front_ + 1) % kAdditiveDegree;
        rear_ = (rear_ + 1) % kAdditiveDegree;
        return result;
    }

  private:
    std::uint32_t state_[kAdditiveDegree];
    int front_;
    int rear_;
};

// The coefficients of r[kFirstDrawnWord + k], k = 0 ... 30, over the seed words r[0 ... 30],
// and the congruential powers 16807^i mod (2^31 - 1), all computed by the compiler.
struct AdditiveCoefficients {
    std::uint32_t word[kAdditiveDegree][kAdditiveDegree];
    // word transposed, by seed word: column[j][k] = word[k][j], with a 32nd k of zeros, so
    // that eight consecutive words' coefficients of one seed word lie side by side.
    std::uint32_t column[kAdditiveDegree][kAdditiveDegree + 1];
    // 16807^i mod (2^31 - 1), with a 32nd power of 0 to fill the last group of four.
    std::uint32_t power[kAdditiveDegree + 1];
};

constexpr AdditiveCoefficients makeAdditiveCoefficients() {
    AdditiveCoefficients result{};
    // The coefficient vectors of the last 31 words, in a ring: ring[i % 31] is r[i]'s.
    std::uint32_t ring[kAdditiveDegree][kAdditiveDegree]{};
    for (int i = 0; i < kAdditiveDegree; ++i)
        ring[i][i] = 1;
    // r[31 ... 33] copy r[0 ... 2]: the ring already holds them in those slots.
    for (int i = kAdditiveDegree + kAdditiveSeparation; i < kFirstDrawnWord + kAdditiveDegree;
         ++i) {
        const int slot = i % kAdditiveDegree;
        const int tap = (i - kAdditiveSeparation) % kAdditiveDegree;
        for (int j = 0; j < kAdditiveDegree; ++j)
            ring[slot][j] += ring[tap][j];  // r[i - 31] (in this slot) + r[i - 3]
        if (i >= kFirstDrawnWord) {
            for (int j = 0; j < kAdditiveDegree; ++j) {
                result.word[i - kFirstDrawnWord][j] = ring[slot][j];
                result.column[j][i - kFirstDrawnWord] = ring[slot][j];
            }
        }
    }
    std::int64_t power = 1;
    for (int i = 0; i < kAdditiveDegree; ++i) {
        result.power[i] = static_cast<std::uint32_t>(power);
        power = power * kCongruentialMultiplier % kCongruentialModulus;
    }
    return result;
}

inline constexpr AdditiveCoefficients kAdditiveCoefficients = makeAdditiveCoefficients();

// The values drawn after one reseed, computed from the seed: no state shared with the C library,
// so any thread may hold one. The seed words are worked out on the first draw, the first 31
// words each as a sum of products, every later one by the generator's own addition.
class SeededDraws {
  public:
    SeededDraws() = default;
    explicit SeededDraws(unsigned int seed) { reseed(seed); }

    void reseed(unsigned int seed) {
        seed_ = seed;
        drawn_ = 0;
        computed_ = 0;
    }

    unsigned int seed() const { return seed_; }
    // Values drawn since the reseed.
    std::uint64_t drawn() const { return drawn_; }

    int next() {
#if GLINTKIT_ADDITIVE_AVX2
        // Most spawns draw only words that a block has already computed.
        if (drawn_ < computed_)
            return static_cast<int>(words_[drawn_++] >> 1);
#endif
        if (drawn_ == 0)
            fillSeedWords();
        std::uint32_t word;
        const int slot = static_cast<int>(drawn_ % kAdditiveDegree);
        if (drawn_ < kAdditiveDegree) {
#if GLINTKIT_ADDITIVE_AVX2
            if (drawn_ % kBlock == 0 && hasAvx2())
                computeBlockAvx2(static_cast<int>(drawn_));
            if (drawn_ < computed_) {
                word = words_[slot];
                ++drawn_;
                return static_cast<int>(word >> 1);
            }
#endif
            const std::uint32_t* coefficient = kAdditiveCoefficients.word[drawn_];
            word = 0;
            for (int j = 0; j < kAdditiveDegree; ++j)
                word += coefficient[j] * seedWords_[j];
        } else {
            // r[n] = r[n - 31] (the word this slot holds) + r[n - 3].
            const int tap = static_cast<int>((drawn_ - kAdditiveSeparation) % kAdditiveDegree);
            word = words_[slot] + words_[tap];
        }
        words_[slot] = word;
        ++drawn_;
        return static_cast<int>(word >> 1);
    }

  private:
    // r[0] is the seed's own bits; r[i] = 16807^i * r[0] mod (2^31 - 1), with r[0] read as a
    // signed word and taken to 0 ... 2^31 - 2 first, which is what the step-by-step division
    // gives for negative words too.
    void fillSeedWords() {
        const std::uint32_t bits = seed_ == 0 ? 1u : seed_;
        std::int64_t residue = static_cast<std::int32_t>(bits) % kCongruentialModulus;
        if (residue < 0)
            residue += kCongruentialModulus;
        const std::uint64_t base = static_cast<std::uint64_t>(residue);
#if GLINTKIT_ADDITIVE_AVX2
        if (hasAvx2()) {
            fillSeedWordsAvx2(base);
        } else
#endif
        {
            for (int i = 1; i < kAdditiveDegree; ++i)
                seedWords_[i] = reduce(base * kAdditiveCoefficients.power[i]);
        }
        seedWords_[0] = bits;
    }

    // x mod (2^31 - 1) for x < 2^62, by folding the bits above 31 back in.
    static std::uint32_t reduce(std::uint64_t x) {
        constexpr std::uint64_t m = static_cast<std::uint64_t>(kCongruentialModulus);
        x = (x & m) + (x >> 31);
        x = (x & m) + (x >> 31);
        return static_cast<std::uint32_t>(x >= m ? x - m : x);
    }

#if GLINTKIT_ADDITIVE_AVX2
    // Sixteen words at once, first ... first + 15 (those past 30 are not used), each the sum of
    // the seed words times their coefficients: eight 32-bit products per instruction.
    static constexpr int kBlock = 16;

    static bool hasAvx2() {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }

    __attribute__((target("avx2"))) void computeBlockAvx2(int first) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (int j = 0; j < kAdditiveDegree; ++j) {
            const __m256i seedWord = _mm256_set1_epi32(static_cast<int>(seedWords_[j]));
            const std::uint32_t* column = &kAdditiveCoefficients.column[j][first];
            low = _mm256_add_epi32(
                low, _mm256_mullo_epi32(
                         seedWord, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column))));
            high = _mm256_add_epi32(
                high,
                _mm256_mullo_epi32(seedWord, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                 column + kBlock / 2))));
        }
        // Straight into the ring: word k of the first 31 lives in slot k (slot 31 is spare).
        _mm256_store_si256(reinterpret_cast<__m256i*>(words_ + first), low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(words_ + first + kBlock / 2), high);
        computed_ = static_cast<std::uint64_t>(first + kBlock < kAdditiveDegree ? first + kBlock
                                                                                : kAdditiveDegree);
    }

    // The seed words four at a time: the products in 64-bit lanes, folded as reduce() folds
    // them. Writes seedWords_[0 ... 30] (fillSeedWords then puts the seed itself in word 0).
    __attribute__((target("avx2"))) void fillSeedWordsAvx2(std::uint64_t base) {
        const __m256i multiplier = _mm256_set1_epi64x(static_cast<long long>(base));
        const __m256i m = _mm256_set1_epi64x(kCongruentialModulus);
        const __m256i mMinusOne = _mm256_set1_epi64x(kCongruentialModulus - 1);
        const __m256i lowWords = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        alignas(16) std::uint32_t words[kAdditiveDegree + 1];
        for (int i = 0; i < kAdditiveDegree + 1; i += 4) {
            const __m256i power = _mm256_cvtepu32_epi64(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kAdditiveCoefficients.power[i])));
            __m256i x = _mm256_mul_epu32(multiplier, power);
            x = _mm256_add_epi64(_mm256_and_si256(x, m), _mm256_srli_epi64(x, 31));
            x = _mm256_add_epi64(_mm256_and_si256(x, m), _mm256_srli_epi64(x, 31));
            x = _mm256_sub_epi64(x, _mm256_and_si256(_mm256_cmpgt_epi64(x, mMinusOne), m));
            _mm_store_si128(reinterpret_cast<__m128i*>(&words[i]),
                            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(x, lowWords)));
        }
        for (int i = 0; i < kAdditiveDegree; ++i)
            seedWords_[i] = words[i];
    }
#endif

    unsigned int seed_ = 1;
    std::uint64_t drawn_ = 0;
    // Words r[kFirstDrawnWord ... + computed_ - 1] already in words_ (the block path).
    std::uint64_t computed_ = 0;
    std::uint32_t seedWords_[kAdditiveDegree] = {};
    // The last 31 words drawn, word n in slot n % 31, and one spare slot for the block path.
    alignas(32) std::uint32_t words_[kAdditiveDegree + 1] = {};
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_ADDITIVE_RAND_H
